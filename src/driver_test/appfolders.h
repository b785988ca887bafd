// Where the program keeps its files: its own folder and the per-user data folder.
#pragma once

#include <QString>

// The per-user folder of the program's files (driver settings, command history), with a native
// separator at the end. Created, with any missing parents, on every call when it is missing.
QString dataFolder();

// The path of `fileName` inside the data folder.
QString dataFilePath(const QString& fileName);

// The folder of the program file, with a native separator at the end.
QString applicationFolder();
