// Texts of single result values, shared by every page that shows what the register answered:
// dates, amounts, flags, format versions, FN phases and raw codes.
#pragma once

#include "labels.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// "<не определено>" for the epoch (the register's "no date"), "yyyy.MM.dd HH:mm:ss" otherwise;
// empty for a value that is no valid calendar date-time.
QString dateTimeText(const QDateTime& value);
// Fixed point, two decimals, dot separator, no grouping: 1234.50.
QString amountText(double value);
// "Да" / "Нет".
QString yesNoText(bool value);
// "✓" / "×".
QString markText(bool value);
// "1.0", "1.05", "1.1", or "неизвестная версия [N]".
QString ffdVersionText(int version);
// The FN's life phase, or "Неизвестное состояние [N]".
QString fnStateText(int state);
// "отладочная версия" / "боевая версия", or "неизвестная версия [N]".
QString fnTypeText(int type);
// Upper-case hexadecimal, at least two digits: 10 gives "0A". Negative codes show their 32 bits.
QString hexCodeText(int code);
// Lower-case hexadecimal, at least two digits: 10 gives "0a".
QString lowerHexCodeText(int code);
// One line "  - <label>" per bit set in `bits`, in ascending bit order; a bit without a label in
// `labels` gives a line with an empty label.
QStringList flagListLines(int bits, const LabelList& labels);
