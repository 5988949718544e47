#pragma once
// The open under ReadRegularFile and ReadFileInPieces, one per system: Name in the open
// folder Folder (-1: a path as it is), for reading, when it is a regular file (a link
// followed to one). Otherwise the answer is invalid and Out says why (Result, Errno,
// Kind). Size is the file's length; Sequential says it will be read once, front to back.
#include <cstdint>
#include <string>

#include "platform/FileDescriptor.h"
#include "platform/FileRead.h"

TFd OpenToRead(int Folder, const std::string& Name, TFileRead& Out, int64_t& Size, bool Sequential);
