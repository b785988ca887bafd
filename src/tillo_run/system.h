// What tillo_run needs of the system, the same on Windows and Linux: UTF-8 arguments and paths
// (Unicode paths on Windows), the program's own folder, and a console that shows UTF-8.
#pragma once

#include <string>
#include <vector>

// The command line's arguments as UTF-8, without the program's name.
std::vector<std::string> utf8Arguments(int argc, char** argv);

// The folder of this program's file, with a trailing separator.
std::string programFolder();

// The folder of `path` (made absolute first), with a trailing separator.
std::string folderOf(const std::string& path);

// The file name of our library: tillo10.dll on Windows, libtillo10.so elsewhere.
extern const char* const ourLibraryName;

// The whole file as bytes; false when it cannot be read.
bool readWholeFile(const std::string& path, std::string& content);

// Standard output and standard error carry UTF-8 (the console shows it as such on Windows).
void useUtf8Console();
