#include "app/folder_mode/report_target.h"

#include <cerrno>
#include <cstring>
#include <optional>

#include "app/jad/jad_compose.h"
#include "app/jad/visible_text.h"
#include "platform/FileStatus.h"

namespace {

struct TFileId {
  uint64_t Device;
  uint64_t Inode;
  bool operator==(const TFileId&) const = default;
};

std::optional<TFileId> IdOf(const std::string& Path) {
  TFileStatus St;
  if (!StatusOf(Path, St)) return std::nullopt;
  return TFileId{St.Device, St.Inode};
}

std::string FolderOf(const std::string& Path) {
  const std::string Folder = JarFolderPart(Path);
  return Folder.empty() ? "." : Folder;
}

std::string Quoted(const std::string& Path) { return "\"" + VisibleText(Path) + "\""; }

}  // namespace

std::string ReportKindProblem(const std::string& Report, const std::string& Kind) {
  TFileStatus St;
  if (!StatusOf(Report, St)) {
    if (errno == ENOENT) return "";  // nothing there (or a link that leads nowhere)
    return "the " + Kind + " " + Quoted(Report) + " cannot be looked at: " + std::strerror(errno);
  }
  if (St.IsFolder()) return "the " + Kind + " " + Quoted(Report) + " is a folder";
  if (!St.IsRegular()) return "the " + Kind + " " + Quoted(Report) + " is not a regular file";
  return "";
}

std::string ReportClashProblem(const std::string& Report, const std::vector<TFoundJar>& Jars, const std::string& Kind) {
  const std::optional<TFileId> Self = IdOf(Report);
  const std::string Name = JarFileName(Report);
  const std::optional<TFileId> Folder = Name.empty() ? std::nullopt : IdOf(FolderOf(Report));
  if (!Self && !Folder) return "";  // the report cannot be made at all; its own open says why

  std::string LastFolder;  // JARs of one folder come together: one look at it
  std::optional<TFileId> LastId;
  const auto SameFolder = [&](const std::string& Path) {
    const std::string F = FolderOf(Path);
    if (F != LastFolder || !LastId) {
      LastFolder = F;
      LastId = IdOf(F);
    }
    return LastId && LastId == Folder;
  };
  const auto Clash = [&](const std::string& What, const std::string& Path) {
    return "the " + Kind + " " + Quoted(Report) + " is the " + What + " " + Quoted(Path) + " of the run";
  };
  for (const TFoundJar& Jar : Jars) {
    if (Jar.Path.empty() || Jar.Path.back() == '/') continue;  // a folder's problem
    const std::string Jad = JadPathFor(Jar.Path);
    if (Self && IdOf(Jar.Path) == Self) return Clash("JAR", Jar.Path);
    if (Self && IdOf(Jad) == Self) return Clash("JAD", Jad);
    if (Folder && JarFileName(Jar.Path) == Name && SameFolder(Jar.Path)) return Clash("JAR", Jar.Path);
    if (Folder && JarFileName(Jad) == Name && SameFolder(Jad)) return Clash("JAD", Jad);
  }
  return "";
}
