#include "archive/ZCExtractPath.h"

#include <vector>

#include "platform/FileServices.h"

namespace {

bool IsAsciiLetter(char C) { return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z'); }

std::vector<std::string> Components(const std::string& Path) {
  std::vector<std::string> Parts;
  size_t Start = 0;
  for (;;) {
    size_t Slash = Path.find('/', Start);
    Parts.push_back(Path.substr(Start, Slash == std::string::npos ? std::string::npos : Slash - Start));
    if (Slash == std::string::npos) return Parts;
    Start = Slash + 1;
  }
}

enum class TFolderState { Real, Missing, Refused };

TFolderState Examine(const std::string& Path) {
  switch (EntryKindOf(Path)) {
    case TEntryKind::None: return TFolderState::Missing;
    case TEntryKind::Folder: return TFolderState::Real;
    default: return TFolderState::Refused;  // a link is no folder here
  }
}

// Walks the folders of Relative below Root; Make creates the missing ones.
bool WalkFolders(const std::string& Root, const std::string& Relative, bool Make) {
  std::string Path = Root;
  for (const std::string& Part : Components(ZCFolderPart(Relative))) {
    if (Part.empty()) continue;
    Path += Part;
    TFolderState State = Examine(Path);
    if (State == TFolderState::Missing && Make) {
      if (!MakeFolder(Path)) return false;
      State = Examine(Path);
    }
    if (State != TFolderState::Real) return false;
    Path += '/';
  }
  return true;
}

}  // namespace

std::string ZCSafeRelativePath(const std::string& Path) {
  size_t Start = 0;
  if (Path.size() >= 2 && IsAsciiLetter(Path[0]) && Path[1] == ':') Start = 2;
  while (Start < Path.size() && Path[Start] == '/') ++Start;
  std::vector<std::string> Parts = Components(Path.substr(Start));
  std::string Out;
  for (size_t I = 0; I < Parts.size(); ++I) {
    bool Last = I + 1 == Parts.size();
    if (Parts[I] == ".." || (Parts[I].empty() && !Last)) continue;
    if (Last && Parts[I].empty()) {
      if (!Out.empty()) Out += '/';  // a folder name keeps its trailing "/"
    } else {
      if (!Out.empty()) Out += '/';
      Out += Parts[I];
    }
  }
  return Out;
}

std::string ZCFileNamePart(const std::string& Path) {
  size_t Slash = Path.rfind('/');
  return Slash == std::string::npos ? Path : Path.substr(Slash + 1);
}

std::string ZCFolderPart(const std::string& Path) {
  size_t Slash = Path.rfind('/');
  return Slash == std::string::npos ? std::string() : Path.substr(0, Slash + 1);
}

bool ZCMakeFoldersUnder(const std::string& Root, const std::string& Relative) {
  // The destination itself is the caller's choice and may be reached through links.
  if (!DirectoryExists(Root) && !ForceDirectories(Root)) return false;
  return WalkFolders(Root, Relative, true);
}

bool ZCFoldersUnderAreReal(const std::string& Root, const std::string& Relative) {
  return WalkFolders(Root, Relative, false);
}
