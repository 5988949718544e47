#include "app/serve/served_tree.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "app/jad/jar_name.h"
#include "platform/FileStatus.h"
#include "platform/FolderWalk.h"

namespace {

bool IsFolderName(const std::string& Name) { return !Name.empty() && Name != "." && Name != ".."; }

std::string Joined(const std::vector<std::string>& Names, const std::string& Last) {
  std::string Out;
  for (const std::string& N : Names) Out += N + "/";
  return Out + Last;
}

// Opens a regular file at Name of Folder, following a link only below Root.
TFd OpenRegular(int Root, int Folder, const std::vector<std::string>& Names, const std::string& Name) {
  if (Name.empty() || Name.find('/') != std::string::npos) return TFd();
  const TItemKind Kind = KindAt(Folder, Name, false);
  TFd File;
  if (Kind == TItemKind::ikLink)
    File = OpenFileBeneath(Root, Joined(Names, Name));
  else if (Kind == TItemKind::ikFile)
    File = OpenFileIn(Folder, Name);
  TFileStatus St;
  if (!File.Valid() || !StatusOfOpen(File.Get(), St) || !St.IsRegular()) return TFd();
  return File;
}

bool NameBefore(const TServedEntry& A, const TServedEntry& B) {
  if (A.IsFolder != B.IsFolder) return A.IsFolder;
  const size_t N = std::min(A.Name.size(), B.Name.size());
  for (size_t I = 0; I < N; ++I) {
    unsigned char X = static_cast<unsigned char>(A.Name[I]), Y = static_cast<unsigned char>(B.Name[I]);
    if (X >= 'A' && X <= 'Z') X += 'a' - 'A';
    if (Y >= 'A' && Y <= 'Z') Y += 'a' - 'A';
    if (X != Y) return X < Y;
  }
  if (A.Name.size() != B.Name.size()) return A.Name.size() < B.Name.size();
  return A.Name < B.Name;
}

}  // namespace

bool SplitRequestPath(const std::string& Path, std::vector<std::string>& Names, bool& Folder) {
  Names.clear();
  if (Path.empty() || Path[0] != '/') return false;  // "*", "http://host/...": no path of ours
  if (Path.find('\0') != std::string::npos || Path.find('\\') != std::string::npos) return false;
  Folder = Path.back() == '/';
  size_t Start = 1;
  while (Start < Path.size()) {
    const size_t Slash = Path.find('/', Start);
    const size_t End = Slash == std::string::npos ? Path.size() : Slash;
    std::string Name = Path.substr(Start, End - Start);
    if (!IsFolderName(Name)) return false;
    Names.push_back(std::move(Name));
    if (Slash == std::string::npos) break;
    Start = Slash + 1;
  }
  return true;
}

bool TServedTree::Open(const std::string& Root, bool Recursive, std::string& Error) {
  Root_ = ::OpenFolder(Root);
  if (!Root_.Valid()) {
    Error = std::strerror(errno);
    return false;
  }
  Recursive_ = Recursive;
  return true;
}

TFd TServedTree::OpenFolder(const std::vector<std::string>& Names) const {
  if (!Recursive_ && !Names.empty()) return TFd();
  TFd Folder = SameFolderAgain(Root_.Get());
  for (const std::string& Name : Names) {
    if (!Folder.Valid() || !IsFolderName(Name) || Name.find('/') != std::string::npos) return TFd();
    Folder = OpenFolderBelow(Folder.Get(), Name);
  }
  return Folder;
}

std::vector<TServedEntry> TServedTree::List(int Folder, const std::vector<std::string>& Names) const {
  std::vector<TServedEntry> Out;
  std::vector<TFolderItem> Items;
  std::string Error;  // a listing cut short serves what it read
  ListOpenFolder(Folder, Items, Error);
  for (TFolderItem& E : Items) {
    const std::string& Name = E.Name;
    if (Name == "." || Name == "..") continue;
    if (E.Kind == TItemKind::ikUnknown) E.Kind = KindAt(Folder, Name, false);
    if (E.Kind == TItemKind::ikFolder) {
      if (Recursive_) Out.push_back({Name, true});
    } else if ((E.Kind == TItemKind::ikFile || E.Kind == TItemKind::ikLink) && IsJarName(Name)) {
      // A link counts only when it leads to a file below the top.
      if (E.Kind == TItemKind::ikFile || OpenRegular(Root_.Get(), Folder, Names, Name).Valid())
        Out.push_back({Name, false});
    }
  }
  std::sort(Out.begin(), Out.end(), NameBefore);
  return Out;
}

TFd TServedTree::OpenJar(int Folder, const std::vector<std::string>& Names, const std::string& Name) const {
  if (!IsJarName(Name)) return TFd();
  return OpenRegular(Root_.Get(), Folder, Names, Name);
}

TFd TServedTree::OpenFile(int Folder, const std::vector<std::string>& Names, const std::string& Name) const {
  return OpenRegular(Root_.Get(), Folder, Names, Name);
}

int64_t OpenFileSize(int Fd) {
  TFileStatus St;
  return StatusOfOpen(Fd, St) ? St.Size : -1;
}

bool ReadOpenFile(int Fd, int64_t Limit, std::string& Bytes) {
  const int64_t Size = OpenFileSize(Fd);
  if (Size < 0 || Size > Limit) return false;
  Bytes.assign(static_cast<size_t>(Size), '\0');
  if (PReadAll(Fd, Bytes.data(), Size, 0) != Size) return false;
  char Extra;  // grown meanwhile
  return PReadAll(Fd, &Extra, 1, Size) == 0;
}

std::string OpenedFilePath(int Fd) { return PathOfOpenFile(Fd); }
