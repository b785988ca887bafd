/*
 * Formats single result values as display text, each function standing alone. The texts go through
 * the "TilloMainWindow" translation context, and the two hexadecimal forms share one padding
 * helper that views the code as unsigned.
 */
#include "value_texts.h"

#include <QCoreApplication>

namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("TilloMainWindow", text);
}

QString paddedHex(int code) {
    // Unsigned view: -1 gives "ffffffff". rightJustified only pads, so 5 gives "05" and 300 gives
    // "12c".
    return QString::number(static_cast<quint32>(code), 16).rightJustified(2, QLatin1Char('0'));
}

} // namespace

QString dateTimeText(const QDateTime& value) {
    if (!value.isValid() || !value.date().isValid() || !value.time().isValid())
        return QString();
    // Checked after validity, so only a valid timestamp of exactly zero milliseconds since the
    // epoch gets the no-date text.
    if (value.toMSecsSinceEpoch() == 0)
        return tr("<не определено>");
    return value.toString(QStringLiteral("yyyy.MM.dd HH:mm:ss"));
}

QString amountText(double value) {
    return QString::number(value, 'f', 2);
}

QString yesNoText(bool value) {
    return value ? tr("Да") : tr("Нет");
}

QString markText(bool value) {
    return value ? tr("✓") : tr("×");
}

QString ffdVersionText(int version) {
    switch (version) {
    case 100:
        return tr("1.0");
    case 105:
        return tr("1.05");
    case 110:
        return tr("1.1");
    default:
        return tr("неизвестная версия [%1]").arg(version);
    }
}

QString fnStateText(int state) {
    switch (state) {
    case 0:
        return tr("Настройка ФН");
    case 1:
        return tr("Готовность к активации");
    case 3:
        return tr("Фискальный режим");
    case 7:
        return tr("Постфискальный режим");
    case 15:
        return tr("Доступ к архиву ФН");
    default:
        return tr("Неизвестное состояние [%1]").arg(state);
    }
}

QString fnTypeText(int type) {
    switch (type) {
    case 0:
        return tr("отладочная версия");
    case 1:
        return tr("боевая версия");
    default:
        return tr("неизвестная версия [%1]").arg(type);
    }
}

QString hexCodeText(int code) {
    return paddedHex(code).toUpper();
}

QString lowerHexCodeText(int code) {
    return paddedHex(code);
}

QStringList flagListLines(int bits, const LabelList& labels) {
    QStringList lines;
    // All 32 bits are scanned. A bits value of 5 gives the labels of 1 and 4, and bit 31 looks up
    // the label of the negative int that bit makes.
    const quint32 set = static_cast<quint32>(bits);
    for (int bit = 0; bit < 32; ++bit) {
        const quint32 value = quint32(1) << bit;
        if (set & value)
            lines << QStringLiteral("  - ") + labelForValue(labels, static_cast<int>(value));
    }
    return lines;
}
