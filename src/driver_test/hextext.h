#pragma once

#include <QByteArray>
#include <QString>

// Bytes as upper-case hexadecimal pairs separated by single blanks: 0x0A, 0xFF give "0A FF".
QString bytesToHexText(const QByteArray& bytes);
