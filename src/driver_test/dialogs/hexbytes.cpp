/*
 * Parses blank-separated hexadecimal numbers into bytes; the first bad piece fails the whole text.
 */
#include "hexbytes.h"

#include <QStringList>

QByteArray parseHexBytes(const QString& text, bool* ok) {
    if (ok)
        *ok = true;
    QByteArray bytes;
    for (const QString& piece : text.split(QLatin1Char(' '))) {
        // Splitting on a single blank yields empty pieces for runs, so "0a  ff" gives "0a", "",
        // "ff".
        if (piece.isEmpty()) // runs of blanks
            continue;
        bool converted = false;
        const int value = piece.toInt(&converted, 16);
        // A negative value catches "-1", which toInt accepts; "1FF" gives 511 and is rejected too.
        if (!converted || value < 0 || value > 255) {
            if (ok)
                *ok = false;
            return QByteArray();
        }
        bytes.append(static_cast<char>(value));
    }
    return bytes;
}
