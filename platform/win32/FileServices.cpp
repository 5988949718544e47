#include "platform/FileServices.h"

#include <windows.h>
#undef DeleteFile  // windows.h's macro for DeleteFileW; ours is the function below

#include <vector>

#include "platform/win32/WideText.h"

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// A handle on the entry at Path (a folder too): on itself when Follow is false, else on
// what a link leads to.
HANDLE OpenEntry(const std::wstring& W, DWORD Access, bool Follow) {
  const DWORD Flags = FILE_FLAG_BACKUP_SEMANTICS | (Follow ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
  return ::CreateFileW(W.c_str(), Access, kShareAll, nullptr, OPEN_EXISTING, Flags, nullptr);
}

class THandle {
public:
  explicit THandle(HANDLE H) : H_(H) {}
  ~THandle() {
    if (Valid()) ::CloseHandle(H_);
  }
  THandle(const THandle&) = delete;
  THandle& operator=(const THandle&) = delete;
  bool Valid() const { return H_ != INVALID_HANDLE_VALUE; }
  HANDLE Get() const { return H_; }

private:
  HANDLE H_;
};

// Links are the name-surrogate reparse points (symbolic links, junctions); others, such
// as cloud placeholders or deduplicated files, are the files and folders they stand for.
bool IsLinkHandle(HANDLE H) {
  FILE_ATTRIBUTE_TAG_INFO Info{};
  if (!::GetFileInformationByHandleEx(H, FileAttributeTagInfo, &Info, sizeof Info)) return false;
  return (Info.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) && IsReparseTagNameSurrogate(Info.ReparseTag);
}

bool IsLinkPath(const std::wstring& W) {
  const THandle H(OpenEntry(W, FILE_READ_ATTRIBUTES, false));
  return H.Valid() && IsLinkHandle(H.Get());
}

// The attributes of what Path leads to, a link followed; INVALID_FILE_ATTRIBUTES when
// nothing is there.
DWORD TargetAttributes(const std::wstring& W) {
  const DWORD Attr = ::GetFileAttributesW(W.c_str());
  if (Attr == INVALID_FILE_ATTRIBUTES || !(Attr & FILE_ATTRIBUTE_REPARSE_POINT)) return Attr;
  const THandle H(OpenEntry(W, FILE_READ_ATTRIBUTES, true));
  BY_HANDLE_FILE_INFORMATION Info;
  if (!H.Valid() || !::GetFileInformationByHandle(H.Get(), &Info)) return INVALID_FILE_ATTRIBUTES;
  return Info.dwFileAttributes;
}

FILETIME FileTimeOfDos(int32_t DosDateTime, bool& Ok) {
  const auto V = static_cast<uint32_t>(DosDateTime);
  FILETIME Local{}, Utc{};
  Ok = ::DosDateTimeToFileTime(static_cast<WORD>(V >> 16), static_cast<WORD>(V & 0xFFFF), &Local) &&
       ::LocalFileTimeToFileTime(&Local, &Utc);
  return Utc;
}

bool IsSeparator(char C) { return C == '\\' || C == '/'; }

void DropTrailingSeparators(std::string& P) {
  while (P.size() > 1 && IsSeparator(P.back()) && P[P.size() - 2] != ':') P.pop_back();
}

// A drive such as C: (with its separator or without, also in the long form): no one makes it.
bool IsDrive(const std::string& P) {
  const size_t Colon = P.rfind(':');
  return Colon != std::string::npos && (Colon + 1 == P.size() || (Colon + 2 == P.size() && IsSeparator(P.back())));
}

}  // namespace

bool FileExists(const std::string& Path) {
  if (Path.empty()) return false;
  const DWORD Attr = TargetAttributes(WidePath(Path));
  return Attr != INVALID_FILE_ATTRIBUTES && !(Attr & FILE_ATTRIBUTE_DIRECTORY);
}

bool DirectoryExists(const std::string& Path) {
  if (Path.empty()) return false;
  const DWORD Attr = TargetAttributes(WidePath(Path));
  return Attr != INVALID_FILE_ATTRIBUTES && (Attr & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsSymlink(const std::string& Path) {
  if (Path.empty()) return false;
  const std::wstring W = WidePath(Path);
  const DWORD Attr = ::GetFileAttributesW(W.c_str());
  return Attr != INVALID_FILE_ATTRIBUTES && (Attr & FILE_ATTRIBUTE_REPARSE_POINT) && IsLinkPath(W);
}

// The stat mode's kinds, by their traditional values (Windows' sys/stat.h has only some).
std::string FileKindText(unsigned Mode) {
  switch (Mode & 0170000) {
    case 0100000: return "a file";
    case 0040000: return "a folder";
    case 0120000: return "a symbolic link";
    case 0010000: return "a FIFO";
    case 0140000: return "a socket";
    case 0060000: return "a block device";
    case 0020000: return "a character device";
    default: return "no file";
  }
}

TEntryKind EntryKindOf(const std::string& Path) {
  if (Path.empty()) return TEntryKind::None;
  const std::wstring W = WidePath(Path);
  const DWORD Attr = ::GetFileAttributesW(W.c_str());
  if (Attr == INVALID_FILE_ATTRIBUTES) {
    const DWORD Error = ::GetLastError();
    return Error == ERROR_FILE_NOT_FOUND || Error == ERROR_PATH_NOT_FOUND ? TEntryKind::None : TEntryKind::Unknown;
  }
  if ((Attr & FILE_ATTRIBUTE_REPARSE_POINT) && IsLinkPath(W)) return TEntryKind::Link;
  return (Attr & FILE_ATTRIBUTE_DIRECTORY) ? TEntryKind::Folder : TEntryKind::Other;
}

bool FileNameFits(const std::string& Name) { return Utf8ToWide(Name).size() <= 255; }

bool MakeFolder(const std::string& Path) {
  return ::CreateDirectoryW(WidePath(Path).c_str(), nullptr) || ::GetLastError() == ERROR_ALREADY_EXISTS;
}

int32_t FileGetAttr(const std::string& Path) {
  if (Path.empty()) return -1;
  const DWORD Attr = ::GetFileAttributesW(WidePath(Path).c_str());
  return Attr == INVALID_FILE_ATTRIBUTES ? -1 : static_cast<int32_t>(Attr);
}

bool FileSetAttr(const std::string& Path, int32_t Attr) {
  if (Path.empty()) return false;
  // Checked and changed through one handle on the entry itself: a link that replaces the
  // file meanwhile is refused, not acted through.
  const THandle H(OpenEntry(WidePath(Path), FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES, false));
  if (!H.Valid() || IsLinkHandle(H.Get())) return false;
  constexpr DWORD kSettable = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                              FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_OFFLINE |
                              FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  FILE_BASIC_INFO Info{};  // times 0: left as they are
  Info.FileAttributes = static_cast<DWORD>(Attr) & kSettable;
  if (Info.FileAttributes == 0) Info.FileAttributes = FILE_ATTRIBUTE_NORMAL;
  return ::SetFileInformationByHandle(H.Get(), FileBasicInfo, &Info, sizeof Info) != 0;
}

int32_t FileAge(const std::string& Path) {
  WIN32_FILE_ATTRIBUTE_DATA Data;
  if (Path.empty() || !::GetFileAttributesExW(WidePath(Path).c_str(), GetFileExInfoStandard, &Data)) return -1;
  FILETIME Local;
  WORD Date, Time;
  if (!::FileTimeToLocalFileTime(&Data.ftLastWriteTime, &Local) || !::FileTimeToDosDateTime(&Local, &Date, &Time))
    return -1;
  return static_cast<int32_t>(static_cast<uint32_t>(Date) << 16 | Time);
}

bool FileSetDate(int Fd, int32_t DosDateTime) {
  bool Ok;
  const FILETIME Written = FileTimeOfDos(DosDateTime, Ok);
  return Ok && Fd >= 0 && ::SetFileTime(LongToHandle(Fd), nullptr, nullptr, &Written);
}

bool FileSetDate(const std::string& Path, int32_t DosDateTime) {
  bool Ok;
  const FILETIME Written = FileTimeOfDos(DosDateTime, Ok);
  if (!Ok || Path.empty()) return false;
  const THandle H(OpenEntry(WidePath(Path), FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES, false));
  return H.Valid() && !IsLinkHandle(H.Get()) && ::SetFileTime(H.Get(), nullptr, nullptr, &Written);
}

int64_t FileSize(const std::string& Path) {
  if (Path.empty()) return -1;
  const std::wstring W = WidePath(Path);
  WIN32_FILE_ATTRIBUTE_DATA Data;
  if (!::GetFileAttributesExW(W.c_str(), GetFileExInfoStandard, &Data)) return -1;
  if (!(Data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
    return static_cast<int64_t>(static_cast<uint64_t>(Data.nFileSizeHigh) << 32 | Data.nFileSizeLow);
  const THandle H(OpenEntry(W, FILE_READ_ATTRIBUTES, true));
  LARGE_INTEGER Size;
  return H.Valid() && ::GetFileSizeEx(H.Get(), &Size) ? static_cast<int64_t>(Size.QuadPart) : -1;
}

// A link to a folder is removed as a folder is, which removes the link alone.
bool DeleteFile(const std::string& Path) {
  if (Path.empty()) return false;
  const std::wstring W = WidePath(Path);
  if (::DeleteFileW(W.c_str())) return true;
  const DWORD Attr = ::GetFileAttributesW(W.c_str());
  return Attr != INVALID_FILE_ATTRIBUTES && (Attr & FILE_ATTRIBUTE_DIRECTORY) && IsLinkPath(W) &&
         ::RemoveDirectoryW(W.c_str());
}

bool RemoveDir(const std::string& Path) { return !Path.empty() && ::RemoveDirectoryW(WidePath(Path).c_str()); }

bool ForceDirectories(const std::string& Path) {
  if (Path.empty()) return false;
  std::string P = Path;
  DropTrailingSeparators(P);
  // Up to the first folder that exists (or a root), then down again making each one.
  std::vector<std::string> Missing;
  for (std::string Up = P; !Up.empty() && !IsDrive(Up) && !DirectoryExists(Up);) {
    Missing.push_back(Up);
    const size_t Cut = Up.find_last_of("\\/");
    if (Cut == std::string::npos || Cut == 0) break;
    Up.resize(Cut);
    DropTrailingSeparators(Up);
  }
  for (auto It = Missing.rbegin(); It != Missing.rend(); ++It)
    if (!::CreateDirectoryW(WidePath(*It).c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS) return false;
  return DirectoryExists(P);
}

bool FlushFileBuffers(int Fd) { return Fd >= 0 && ::FlushFileBuffers(LongToHandle(Fd)); }

std::string ProgramPath() {
  std::wstring Buf(MAX_PATH, L'\0');
  for (;;) {
    const DWORD N = ::GetModuleFileNameW(nullptr, Buf.data(), static_cast<DWORD>(Buf.size()));
    if (N == 0) return std::string();
    if (N < Buf.size()) {
      Buf.resize(N);
      return WideToUtf8(Buf);
    }
    Buf.resize(Buf.size() * 2);
  }
}

std::string GetCurrentDir() {
  const DWORD N = ::GetCurrentDirectoryW(0, nullptr);
  if (N == 0) return std::string();
  std::wstring Buf(N, L'\0');
  const DWORD Got = ::GetCurrentDirectoryW(N, Buf.data());
  if (Got == 0 || Got >= N) return std::string();
  Buf.resize(Got);
  std::string Dir = WideToUtf8(Buf);
  DropTrailingSeparators(Dir);
  return Dir;
}

bool ListFolder(const std::string& Path, std::vector<TFolderEntry>& Entries) {
  Entries.clear();
  if (Path.empty()) return false;
  std::wstring Pattern = WidePath(Path);
  if (Pattern.back() != L'\\' && Pattern.back() != L'/') Pattern += L'\\';
  Pattern += L'*';
  WIN32_FIND_DATAW Found;
  const HANDLE Find =
      ::FindFirstFileExW(Pattern.c_str(), FindExInfoBasic, &Found, FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (Find == INVALID_HANDLE_VALUE) return ::GetLastError() == ERROR_FILE_NOT_FOUND;  // a drive root with nothing in it
  bool Ok = true;
  do {
    TFolderEntry Entry;
    Entry.Name = WideToUtf8(Found.cFileName);
    // dwReserved0 holds the reparse tag of a reparse point.
    Entry.IsLink = (Found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) && IsReparseTagNameSurrogate(Found.dwReserved0);
    Entry.IsDir = (Found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !Entry.IsLink;
    Entries.push_back(std::move(Entry));
  } while (::FindNextFileW(Find, &Found));
  if (::GetLastError() != ERROR_NO_MORE_FILES) Ok = false;
  ::FindClose(Find);
  return Ok;
}
