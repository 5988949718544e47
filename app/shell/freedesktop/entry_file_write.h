#pragma once
// Writing one of the file manager's entry files: the whole file or none of it (the
// platform's atomic writer), since a half-written command could run anything.
#include <string>

// What an entry file that needs no execute permission is given: rw-r--r--.
constexpr unsigned kEntryFileReadable = 0644;
// What a service menu or a script is given: rwxr-xr-x.
constexpr unsigned kEntryFileExecutable = 0755;

// Makes the parent folders, writes Content and gives the file exactly Permissions. A
// symbolic link at Path has its target written, as the file managers' own saves do. False
// when any step fails; the old file then stays as it was.
bool SaveEntryFile(const std::string& Path, const std::string& Content, unsigned Permissions);
