/*
 * Checks a picture file step by step before relying on its size: that it exists, that it can be
 * read, that it is within the byte limit, what format its content has, the size in its header, and
 * finally a full decode. Each failure throws InvalidParameter with a message naming the file. On
 * success the result holds the bare file name and the dimensions scaled by the percentage.
 */
#include "register/printing/picture_file.h"

#include "core/errors.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

#include <algorithm>

namespace tillo10 {

namespace {

[[noreturn]] void refuse(const QString& details) {
    throw DeviceError(InvalidParameter, details);
}

QString notAPicture(const QString& path, const QString& why) {
    return QStringLiteral("файл «%1» не читается как картинка PNG или BMP (%2)")
        .arg(quotedInput(path), why);
}

int scaled(int dots, int scalePercent) {
    // Scales by the percentage in 64 bits and never goes below one dot: 384 dots at 50% give 192,
    // and 1 dot at 10% gives 0, which is raised to 1.
    return static_cast<int>(std::max<qint64>(1, qint64(dots) * scalePercent / 100));
}

} // namespace

PictureFile readPictureFile(const QString& path, int scalePercent) {
    const QFileInfo info(path);
    // An empty path, a folder or a missing file is refused as not found.
    if (path.isEmpty() || !info.isFile())
        refuse(QStringLiteral("файл картинки «%1» не найден").arg(quotedInput(path)));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        refuse(QStringLiteral("файл картинки «%1» не читается: %2")
                   .arg(quotedInput(path), file.errorString()));
    // Read no further than the limit: a file that grows meanwhile is still refused.
    QByteArray content = file.read(MaxPictureFileBytes + 1);
    if (content.size() > MaxPictureFileBytes)
        refuse(QStringLiteral("файл картинки «%1» слишком велик: допустимо до %2 байт")
                   .arg(quotedInput(path))
                   .arg(MaxPictureFileBytes));

    QBuffer buffer(&content);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The format is judged from the bytes, not from the file's extension, so a renamed file of
    // another kind is still refused.
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format();
    if (format != "png" && format != "bmp")
        refuse(notAPicture(
            path, format.isEmpty() ? QStringLiteral("формат не распознан")
                                   : QStringLiteral("формат %1").arg(QString::fromLatin1(format))));
    const QString damaged = QStringLiteral("данные картинки повреждены");
    const QSize size = reader.size();
    if (!size.isValid())
        refuse(notAPicture(path, damaged));
    // The size from the header is checked before the decode, so an oversized picture is refused
    // without being decoded.
    if (size.width() > MaxPictureSide || size.height() > MaxPictureSide)
        refuse(QStringLiteral("картинка «%1» %2×%3 точек больше допустимой: до %4 точек в ширину "
                              "и в высоту")
                   .arg(quotedInput(path))
                   .arg(size.width())
                   .arg(size.height())
                   .arg(MaxPictureSide));
    // Decoded whole: a damaged file whose header is sound is refused too.
    const QImage image = reader.read();
    if (image.isNull())
        refuse(notAPicture(path, damaged));

    return {info.fileName(), scaled(image.width(), scalePercent),
            scaled(image.height(), scalePercent)};
}

} // namespace tillo10
