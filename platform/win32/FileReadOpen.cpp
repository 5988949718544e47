#include "platform/FileReadOpen.h"

#include <windows.h>

#include <cerrno>

#include "platform/FileServices.h"
#include "platform/win32/OpenIn.h"
#include "platform/win32/WideText.h"

// Shared for reading and writing with others, as the JAR is; a folder, device or pipe is
// no file to read.
TFd OpenToRead(int Folder, const std::string& Path, TFileRead& Out, int64_t& Size, bool Sequential) {
  DWORD Error;
  const HANDLE H = OpenIn(Folder, Path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING,
                          FILE_FLAG_BACKUP_SEMANTICS | (Sequential ? FILE_FLAG_SEQUENTIAL_SCAN : 0), Error);
  if (H == INVALID_HANDLE_VALUE) {
    Out.Errno = ErrnoOf(Error);
    Out.Result = Out.Errno == ENOENT ? TReadResult::rrMissing : TReadResult::rrFailed;
    return TFd();
  }
  TFd Fd(HandleToLong(H));
  BY_HANDLE_FILE_INFORMATION Info;
  const DWORD Type = ::GetFileType(H);
  if (Type != FILE_TYPE_DISK || !::GetFileInformationByHandle(H, &Info) ||
      (Info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    if (Type == FILE_TYPE_DISK && !::GetFileInformationByHandle(H, &Info)) {
      Out.Errno = ErrnoOf(::GetLastError());
      Out.Result = TReadResult::rrFailed;
      return TFd();
    }
    Out.Kind = FileKindText(Type == FILE_TYPE_CHAR ? 0020000 : Type == FILE_TYPE_PIPE ? 0010000 : 0040000);
    Out.Result = TReadResult::rrNotAFile;
    return TFd();
  }
  Size = static_cast<int64_t>(static_cast<uint64_t>(Info.nFileSizeHigh) << 32 | Info.nFileSizeLow);
  return Fd;
}
