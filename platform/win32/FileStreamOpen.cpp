// How TFileStream's 16-bit modes open a file on Windows: the access bits and the share
// modes as the Windows API has them, always binary (CreateFileW knows no text mode).
#include <windows.h>

#include "platform/Exceptions.h"
#include "platform/FileServices.h"
#include "platform/Stream.h"
#include "platform/win32/OpenIn.h"
#include "platform/win32/WideText.h"

namespace {

std::string OpenErrorText(const std::string& Path, const std::string& Reason) {
  return "Cannot open file \"" + Path + "\". " + Reason;
}

// 0x00 (compatibility) and 0x10 deny both, as Windows' own file functions take them.
bool ShareOf(uint16_t Mode, DWORD& Share) {
  switch (Mode & 0xF0) {
    case fmShareCompat:
    case fmShareExclusive: Share = 0; return true;
    case fmShareDenyWrite: Share = FILE_SHARE_READ; return true;
    case fmShareDenyRead: Share = FILE_SHARE_WRITE; return true;
    case fmShareDenyNone: Share = FILE_SHARE_READ | FILE_SHARE_WRITE; return true;
    default: return false;
  }
}

// What a handle that is no disk file stands for, in FileKindText's words.
std::string KindOfHandle(HANDLE H) {
  switch (::GetFileType(H)) {
    case FILE_TYPE_CHAR: return FileKindText(0020000);
    case FILE_TYPE_PIPE: return FileKindText(0010000);
    default: return FileKindText(0);
  }
}

bool IsFolderIn(int Folder, const std::string& Name) {
  DWORD Error;
  const HANDLE H = OpenIn(Folder, Name, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                          OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, Error);
  if (H == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION Info;
  const bool IsFolder = ::GetFileInformationByHandle(H, &Info) && (Info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
  ::CloseHandle(H);
  return IsFolder;
}

}  // namespace

TFileStream::TFileStream(const std::string& FileName, uint16_t Mode) : TFileStream(-1, FileName, FileName, Mode) {}

TFileStream::TFileStream(int Folder, const std::string& Name, const std::string& FileName, uint16_t Mode)
    : FileName_(FileName) {
  DWORD Error;
  if (Mode == fmCreate) {
    const HANDLE H = OpenIn(Folder, Name, GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, Error);
    if (H == INVALID_HANDLE_VALUE)
      throw EFCreateError("Cannot create file \"" + FileName + "\". " + WindowsErrorText(Error));
    Fd_ = TFd(HandleToLong(H));
    Size_ = 0;
    return;
  }
  DWORD Access, Share;
  switch (Mode & 3) {
    case 0: Access = GENERIC_READ; break;
    case 1: Access = GENERIC_WRITE; break;
    case 2: Access = GENERIC_READ | GENERIC_WRITE; break;
    default: throw EFOpenError(OpenErrorText(FileName, WindowsErrorText(ERROR_INVALID_PARAMETER)));
  }
  if (!ShareOf(Mode, Share)) throw EFOpenError(OpenErrorText(FileName, WindowsErrorText(ERROR_INVALID_PARAMETER)));
  const HANDLE H = OpenIn(Folder, Name, Access, Share, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, Error);
  if (H == INVALID_HANDLE_VALUE) {
    // Windows answers "access denied" for a folder: say what it is.
    if (Error == ERROR_ACCESS_DENIED && IsFolderIn(Folder, Name))
      throw EFOpenError(OpenErrorText(FileName, "It is a folder, not a file"));
    throw EFOpenError(OpenErrorText(FileName, WindowsErrorText(Error)));
  }
  Fd_ = TFd(HandleToLong(H));
  if (Access != GENERIC_READ) return;
  // Only a file is read as one: a device (CON, NUL, COM1) or a pipe is refused.
  if (::GetFileType(H) != FILE_TYPE_DISK) {
    const std::string Kind = KindOfHandle(H);
    Fd_.Close();
    throw EFOpenError(OpenErrorText(FileName, "It is " + Kind + ", not a file"));
  }
  LARGE_INTEGER Length;
  if (::GetFileSizeEx(H, &Length)) Size_ = static_cast<int64_t>(Length.QuadPart);
}
