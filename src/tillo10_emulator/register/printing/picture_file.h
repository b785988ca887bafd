// A picture file the printer prints or keeps in its picture memory: a PNG or BMP file, read whole
// and decoded to make sure it is one, and its size in dots at a scale.
#pragma once

#include <QString>

namespace tillo10 {

// The largest picture file the register takes, and the largest side of its picture in dots.
constexpr qint64 MaxPictureFileBytes = 8 * 1024 * 1024;
constexpr int MaxPictureSide = 4096;

struct PictureFile {
    QString fileName; // without its folder
    int width = 0;    // in dots, at the scale asked for (at least 1)
    int height = 0;
};

// Throws DeviceError(InvalidParameter) for a file that is missing, cannot be read, is larger than
// MaxPictureFileBytes, is no PNG or BMP picture or is damaged, or whose picture has a side
// longer than MaxPictureSide.
PictureFile readPictureFile(const QString& path, int scalePercent);

} // namespace tillo10
