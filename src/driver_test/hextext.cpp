/*
 * Turns raw bytes into readable hexadecimal text for display.
 */
#include "hextext.h"

QString bytesToHexText(const QByteArray& bytes) {
    // toHex gives lower-case pairs and toUpper raises them; empty input gives an empty string.
    return QString::fromLatin1(bytes.toHex(' ')).toUpper();
}
