#pragma once
// Room and rights in a folder, asked after a write into it failed: a full or read-only
// file system is no fault of the input.
#include <string>

struct TFolderRoom {
  bool ReadOnly = false;     // the file system is mounted read-only
  long double FreeBytes = 0;  // what an ordinary user may still write
};

// False when the folder's file system cannot be asked.
bool RoomOf(const std::string& Folder, TFolderRoom& Room);
// 0 when this process may make files in Folder (write into it and enter it), else the
// system's error number.
int FolderAccessError(const std::string& Folder);
