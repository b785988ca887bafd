// Where the program keeps its files: its own folder and the per-user data folder.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The per-user folder of the program's files (driver settings, command history), with a native
// separator at the end. Created, with any missing parents, on every call when it is missing.
QString dataFolder();

// The path of `fileName` inside the data folder.
QString dataFilePath(const QString& fileName);

// The whole content of `fileName` in the data folder; none when it cannot be opened.
std::optional<QByteArray> readDataFile(const QString& fileName);

// Replaces `fileName` in the data folder with `content`, whole or not at all, so that a failed
// write never leaves a cut file. A file that cannot be written is skipped silently.
void replaceDataFile(const QString& fileName, const QByteArray& content);

// The folder of the program file, with a native separator at the end.
QString applicationFolder();
