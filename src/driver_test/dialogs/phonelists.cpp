/*
 * Converts between a comma-separated phone field and the list the records keep.
 */
#include "phonelists.h"

QStringList splitPhones(const QString& text) {
    QStringList phones = text.split(QLatin1Char(','));
    for (QString& phone : phones)
        phone = phone.trimmed();
    return phones;
}

QString joinPhones(const QStringList& phones) {
    return phones.join(QLatin1Char(','));
}
