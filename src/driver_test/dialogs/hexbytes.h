#pragma once

#include <QByteArray>
#include <QString>

// The bytes a text of blank-separated hexadecimal numbers stands for ("0a FF 7"). Runs of blanks
// are allowed; a piece that is no hexadecimal number from 0 to 255 makes the whole text invalid:
// the result is then empty and `ok`, when given, is set to false. An empty text is valid.
QByteArray parseHexBytes(const QString& text, bool* ok = nullptr);
