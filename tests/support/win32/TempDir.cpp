// The Windows twin of support/TempDir.cpp: a folder under the user's temporary folder,
// through the wide API (paths UTF-8 here, long ones in the \\?\ form).
#include "support/TempDir.h"

#include <windows.h>

#include <algorithm>
#include <random>
#include <stdexcept>

#include "platform/win32/WideText.h"

namespace {

std::string ErrText(const std::string& What, const std::string& Path) {
  return What + " \"" + Path + "\": " + WindowsErrorText(::GetLastError());
}

bool IsSeparator(char C) { return C == '/' || C == '\\'; }

void MakeParents(const std::string& Path) {
  for (size_t I = 1; I < Path.size(); ++I) {
    if (!IsSeparator(Path[I]) || Path[I - 1] == ':') continue;
    const std::string Part = Path.substr(0, I);
    if (!::CreateDirectoryW(WidePath(Part).c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS)
      throw std::runtime_error(ErrText("CreateDirectoryW", Part));
  }
}

class THandle {
public:
  explicit THandle(HANDLE H) : H_(H) {}
  ~THandle() {
    if (H_ != INVALID_HANDLE_VALUE) ::CloseHandle(H_);
  }
  THandle(const THandle&) = delete;
  THandle& operator=(const THandle&) = delete;
  HANDLE Get() const { return H_; }
  bool Valid() const { return H_ != INVALID_HANDLE_VALUE; }

private:
  HANDLE H_;
};

}  // namespace

TTempDir::TTempDir() {
  wchar_t Base[MAX_PATH + 1];
  const DWORD N = ::GetTempPathW(MAX_PATH + 1, Base);
  if (N == 0 || N > MAX_PATH) throw std::runtime_error("GetTempPathW failed");
  std::string Root = WideToUtf8(std::wstring(Base, N));
  while (Root.size() > 3 && IsSeparator(Root.back())) Root.pop_back();
  std::random_device Seed;
  std::mt19937 Random(Seed());
  const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  for (int Try = 0; Try < 100; ++Try) {
    std::string Name = "quillet-test-";
    for (int I = 0; I < 8; ++I) Name += kLetters[Random() % 36];
    const std::string Candidate = Root + "\\" + Name;
    if (::CreateDirectoryW(WidePath(Candidate).c_str(), nullptr)) {
      Path_ = Candidate;
      return;
    }
    if (::GetLastError() != ERROR_ALREADY_EXISTS) throw std::runtime_error(ErrText("CreateDirectoryW", Candidate));
  }
  throw std::runtime_error("no fresh folder under " + Root);
}

TTempDir::~TTempDir() { RemoveTree(Path_); }

std::string TTempDir::File(const std::string& Relative) const { return Path_ + "/" + Relative; }

std::string TTempDir::Write(const std::string& Relative, const std::string& Content) const {
  std::string Full = File(Relative);
  MakeParents(Full);
  WriteWholeFile(Full, Content);
  return Full;
}

std::string TTempDir::Read(const std::string& Relative) const { return ReadWholeFile(File(Relative)); }

std::string TTempDir::MakeDir(const std::string& Relative) const {
  std::string Full = File(Relative);
  MakeParents(Full + "/");
  return Full;
}

void WriteWholeFile(const std::string& Path, const std::string& Content) {
  const THandle H(::CreateFileW(WidePath(Path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!H.Valid()) throw std::runtime_error(ErrText("CreateFileW", Path));
  size_t Done = 0;
  while (Done < Content.size()) {
    DWORD N = 0;
    const auto Chunk = static_cast<DWORD>(std::min<size_t>(Content.size() - Done, 1 << 20));
    if (!::WriteFile(H.Get(), Content.data() + Done, Chunk, &N, nullptr) || N == 0)
      throw std::runtime_error(ErrText("WriteFile", Path));
    Done += N;
  }
}

std::string ReadWholeFile(const std::string& Path) {
  const THandle H(::CreateFileW(WidePath(Path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!H.Valid()) throw std::runtime_error(ErrText("CreateFileW", Path));
  std::string R;
  char Buf[65536];
  for (;;) {
    DWORD N = 0;
    if (!::ReadFile(H.Get(), Buf, sizeof Buf, &N, nullptr)) throw std::runtime_error(ErrText("ReadFile", Path));
    if (N == 0) break;
    R.append(Buf, N);
  }
  return R;
}

// A link or junction is removed itself, never what it leads to; read-only entries lose
// the attribute first.
bool RemoveTree(const std::string& Path) {
  if (Path.empty()) return true;
  const std::wstring W = WidePath(Path);
  const DWORD Attr = ::GetFileAttributesW(W.c_str());
  if (Attr == INVALID_FILE_ATTRIBUTES) return ::GetLastError() == ERROR_FILE_NOT_FOUND || ::GetLastError() == ERROR_PATH_NOT_FOUND;
  if (Attr & FILE_ATTRIBUTE_READONLY) ::SetFileAttributesW(W.c_str(), Attr & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
  if (!(Attr & FILE_ATTRIBUTE_DIRECTORY)) return ::DeleteFileW(W.c_str()) != 0;
  if (!(Attr & FILE_ATTRIBUTE_REPARSE_POINT))
    for (const std::string& Name : Names(Path)) RemoveTree(Path + "\\" + Name);
  return ::RemoveDirectoryW(W.c_str()) != 0;
}

std::vector<std::string> Names(const std::string& Folder) {
  std::vector<std::string> Out;
  WIN32_FIND_DATAW Found;
  const HANDLE Find = ::FindFirstFileW((WidePath(Folder) + L"\\*").c_str(), &Found);
  if (Find == INVALID_HANDLE_VALUE) return Out;
  do {
    const std::wstring Name = Found.cFileName;
    if (Name != L"." && Name != L"..") Out.push_back(WideToUtf8(Name));
  } while (::FindNextFileW(Find, &Found));
  ::FindClose(Find);
  std::sort(Out.begin(), Out.end());
  return Out;
}
