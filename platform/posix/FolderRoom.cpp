#include "platform/FolderRoom.h"

#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>

bool RoomOf(const std::string& Folder, TFolderRoom& Room) {
  struct statvfs Fs;
  if (::statvfs(Folder.c_str(), &Fs) != 0) return false;
  Room.ReadOnly = (Fs.f_flag & ST_RDONLY) != 0;
  Room.FreeBytes = static_cast<long double>(Fs.f_bavail) * Fs.f_frsize;
  return true;
}

int FolderAccessError(const std::string& Folder) {
  return ::access(Folder.c_str(), W_OK | X_OK) == 0 ? 0 : errno;
}
