#pragma once
// Writing one of the file manager's entry files: the whole file or none of it (temporary
// file, rename), since a half-written command could run anything.
#include <QFileDevice>
#include <string>

// rw-r--r--: what an entry file that needs no execute permission is given.
constexpr QFileDevice::Permissions kEntryFileReadable =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;

// Makes the parent folders, writes Content and gives the file Permissions. False when any
// step fails; the old file then stays as it was.
bool WriteFileAtomically(const std::string& Path, const std::string& Content, QFileDevice::Permissions Permissions);
