#include "app/folder_mode/folder_check.h"

#include <unordered_set>

#include "app/folder_mode/jad_check.h"
#include "app/folder_mode/report_path.h"
#include "app/jad/jad_compose.h"
#include "app/jad/jad_descriptor.h"
#include "app/jad/visible_text.h"
#include "platform/FileRead.h"
#include "platform/FileServices.h"
#include "platform/Locale.h"

namespace {

std::string Trimmed(const std::string& V) {
  const size_t B = V.find_first_not_of(" \t");
  if (B == std::string::npos) return "";
  return V.substr(B, V.find_last_not_of(" \t") - B + 1);
}

bool IsJadName(const std::string& Name) {
  return Name.size() >= 4 && SameAsciiIgnoreCase(std::string_view(Name).substr(Name.size() - 4), ".jad");
}

}  // namespace

TJarRow CheckJarRow(const TFoundJar& Jar, int Folder, const TStepRunner& Run) {
  TJadRequest Request;
  Request.JarPath = Jar.Path;
  Request.ComposeOnly = true;
  Request.ManifestInMemory = true;
  TStepContext Context;
  const TJadOutcome Outcome = Run(Request, Context);
  if (Outcome.Kind != TJadOutcomeKind::jkWritten) return MapOutcome(Jar, Outcome, Context);

  std::vector<TPairProblem> Problems;
  const std::string JadPath = JadPathFor(Jar.Path);
  const std::string JadName = JarFileName(JadPath);
  std::string Bytes;
  const TFileRead Read = ReadRegularFile(Folder, Folder >= 0 ? JadPathFor(Jar.Name) : JadPath, kMaxJadBytes, Bytes);
  switch (Read.Result) {
    case TReadResult::rrRead: {
      TPairFacts Facts;
      Facts.Manifest = ParseMainAttributes(Outcome.Jad);
      for (TMainAttribute& A : Facts.Manifest) A.Value = Trimmed(A.Value);
      Facts.JarBytes = Outcome.JarBytes;
      Facts.JarPath = Jar.Path;
      Facts.Damage = Outcome.Damage;
      Problems = CheckPair(TJadDescriptor(Bytes), Facts);
      break;
    }
    case TReadResult::rrMissing: Problems.push_back({"no-jad", "no " + JadName + " beside it"}); break;
    case TReadResult::rrNotAFile: Problems.push_back({"no-jad", JadName + " is " + Read.Kind + ", not a JAD"}); break;
    case TReadResult::rrTooBig:
      Problems.push_back({"invalid-descriptor", JadName + " holds " + std::to_string(Read.Size) +
                                                    " bytes, more than a JAD may (a manifest's 16 MiB and its lines)"});
      break;
    case TReadResult::rrFailed:
      return ModeRow(Jar, Outcome, TJarState::jsFailed, "failed",
                     JadName + " cannot be read: " + SystemErrorText(Read.Errno));
  }
  if (Read.Result != TReadResult::rrRead && !Outcome.Damage.empty()) Problems.push_back({"damaged", Outcome.Damage});

  std::string Message;
  for (const TPairProblem& P : Problems) Message += (Message.empty() ? "" : "; ") + P.Code + ": " + P.Text;
  TJarRow Row = ModeRow(Jar, Outcome, Problems.empty() ? TJarState::jsOk : TJarState::jsNotOk,
                        Problems.empty() ? "ok" : Problems.front().Code, Message);
  for (const TPairProblem& P : Problems)
    Row.Problems.push_back(VisibleText(Row.Path) + ": " + P.Code + ": " + VisibleText(P.Text));
  return Row;
}

std::vector<TJarRow> OrphanJadRows(const std::vector<std::string>& Folders, const std::vector<TFoundJar>& Jars) {
  std::unordered_set<std::string> Named;
  for (const TFoundJar& J : Jars) Named.insert(ReportPath(JadPathFor(J.Path)));
  std::vector<TJarRow> Out;
  std::vector<TFolderEntry> Entries;
  for (const std::string& Folder : Folders) {
    Entries.clear();
    if (!ListFolder(Folder, Entries)) continue;  // the walk already reported it
    for (const TFolderEntry& E : Entries) {
      if (E.IsDir || !IsJadName(E.Name)) continue;
      const std::string Path = Folder + E.Name;
      if (!Named.count(ReportPath(Path))) Out.push_back(OrphanJadRow(Path));
    }
  }
  return Out;
}
