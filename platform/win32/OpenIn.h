#pragma once
// Opening a file by a name in an open folder (the folder's HANDLE in an int, as TFd holds
// it; -1: Name is a path as it is), the twin of openat. Internal to platform/win32/.
#include <windows.h>

#include <string>

// Name must then be one name or a relative path without "." or "..". Disposition is
// OPEN_EXISTING, CREATE_ALWAYS or CREATE_NEW; Flags as CreateFileW's (BACKUP_SEMANTICS
// also takes a folder). INVALID_HANDLE_VALUE on failure, with the Windows error in Error.
HANDLE OpenIn(int Folder, const std::string& Name, DWORD Access, DWORD Share, DWORD Disposition, DWORD Flags,
              DWORD& Error);
