#include "app/folder_mode/folder_update.h"

#include "app/jad/jad_compose.h"
#include "app/jad/jad_descriptor.h"
#include "app/jad/jad_files.h"
#include "app/jad/jad_update.h"
#include "app/jad/manifest_main_section.h"
#include "app/jad/visible_text.h"
#include "platform/FileRead.h"

namespace {

const char* const kSame[] = {"MIDlet-Name", "MIDlet-Version", "MIDlet-Vendor"};

std::string Trimmed(const std::string& V) {
  const size_t B = V.find_first_not_of(" \t");
  if (B == std::string::npos) return "";
  return V.substr(B, V.find_last_not_of(" \t") - B + 1);
}

std::string Quoted(std::string_view V) { return "\"" + std::string(V) + "\""; }

struct TProblem {
  std::string Code, Text;
};

}  // namespace

TJarRow UpdateJarRow(const TFoundJar& Jar, int Folder, const TStepRunner& Run, bool DryRun, bool FromManifest) {
  const std::string JadPath = JadPathFor(Jar.Path);
  const std::string JadName = JadPathFor(Jar.Name);  // in Folder
  TStepContext Context;
  Context.DryRun = DryRun;
  TJadRequest Request;
  Request.JarPath = Jar.Path;
  Request.DryRun = DryRun;
  Request.ManifestInMemory = true;
  const TJadPathState Standing = Folder >= 0 ? LookAtJadIn(Folder, JadName) : LookAtJadPath(JadPath);
  if (Standing.Kind == TJadPathKind::jpUnknown) {
    TJadOutcome None;
    return ModeRow(Jar, None, TJarState::jsFailed, "failed",
                   "the JAD cannot be looked at: " + SystemErrorText(Standing.Errno));
  }
  if (Standing.Kind != TJadPathKind::jpFile) {
    // No JAD: a new one, as the folder mode makes it. Anything else at its path (a link,
    // a read-only JAD, one that cannot be looked at) the step refuses in its own words.
    Request.Replace = Standing.Kind != TJadPathKind::jpMissing;
    if (Request.Replace) Request.DryRun = true;
    const TJadOutcome Outcome = Run(Request, Context);
    if (Request.Replace && Outcome.Kind == TJadOutcomeKind::jkWritten)  // it became a file meanwhile
      return ModeRow(Jar, Outcome, TJarState::jsFailed, "failed", "the JAD changed while it was looked at");
    return MapOutcome(Jar, Outcome, Context);
  }

  Request.ComposeOnly = true;
  const TJadOutcome Outcome = Run(Request, Context);
  if (Outcome.Kind != TJadOutcomeKind::jkWritten) return MapOutcome(Jar, Outcome, Context);
  std::string Old;
  const TFileRead Read = ReadRegularFile(Folder, Folder >= 0 ? JadName : JadPath, kMaxJadBytes, Old);
  if (Read.Result != TReadResult::rrRead) {
    std::string Why = Read.Result == TReadResult::rrTooBig
                          ? "it holds " + std::to_string(Read.Size) + " bytes, more than a JAD may"
                          : Read.Result == TReadResult::rrNotAFile ? "it is " + Read.Kind + " now"
                          : Read.Result == TReadResult::rrMissing  ? "it is gone"
                                                                   : SystemErrorText(Read.Errno);
    return ModeRow(Jar, Outcome, TJarState::jsFailed, "failed", "the JAD cannot be read: " + Why);
  }
  const TJadDescriptor Jad(Old);
  std::vector<TMainAttribute> Manifest = ParseMainAttributes(Outcome.Jad);
  for (TMainAttribute& A : Manifest) A.Value = Trimmed(A.Value);

  std::vector<TJadSetting> Settings = {{"MIDlet-Jar-Size", std::to_string(Outcome.JarBytes)},
                                       {"MIDlet-Jar-URL", JarFileName(Jar.Path)}};
  std::vector<TProblem> Problems;
  std::string Differ;
  for (const char* Name : kSame) {
    const std::string* M = FindMainAttribute(Manifest, Name);
    const TJadLine* L = Jad.Find(Name);
    const std::string_view J = L ? Jad.Value(*L) : std::string_view();
    if (M && !M->empty() && FromManifest) {
      Settings.push_back({Name, *M});
    } else if (L && !(M && *M == J)) {
      Differ += std::string(Differ.empty() ? "" : "; ") + Name + ": the JAD says " + Quoted(J) + ", the manifest " +
                (M ? Quoted(*M) : "has none");
    }
  }
  if (!Differ.empty())
    Problems.push_back({"attribute-mismatch", Differ + " (left as they are: --from-manifest takes the manifest's)"});
  const TJadLine* OldSize = Jad.Find("MIDlet-Jar-Size");
  if (Jad.Find("MIDlet-Jar-RSA-SHA1") && (!OldSize || Jad.Value(*OldSize) != Settings[0].Value))
    Problems.push_back({"signature", "the JAD is signed (MIDlet-Jar-RSA-SHA1) for a JAR of " +
                                         (OldSize ? std::string(Jad.Value(*OldSize)) : std::string("unknown")) +
                                         " bytes: its signature no longer matches this JAR"});

  // What changes, in words, for the report.
  std::string Changes;
  for (const TJadSetting& S : Settings) {
    const TJadLine* L = Jad.Find(S.Name);
    if (L && Jad.Value(*L) == S.Value) continue;
    Changes += std::string(Changes.empty() ? "" : "; ") + S.Name + (L ? " " + Quoted(Jad.Value(*L)) : " added") +
               " -> " + Quoted(S.Value);
  }
  const std::string New = UpdatedJad(Jad, Settings);
  TJarState State = TJarState::jsUpToDate;
  if (New != Old) {
    State = DryRun ? TJarState::jsWouldUpdate : TJarState::jsUpdated;
    if (Changes.empty()) Changes = "folded lines of MIDlet-Jar-Size or MIDlet-Jar-URL joined";
  }
  if (State == TJarState::jsUpdated) {
    const TJadWrite Written = Folder >= 0 ? WriteJadFileIn(Folder, JadName, JadPath, New) : WriteJadFile(JadPath, New);
    if (Written.Result != TJadWriteResult::jwWritten)
      return ModeRow(Jar, Outcome, TJarState::jsFailed, "failed",
                     Written.Reason + (Written.Result == TJadWriteResult::jwRefused ? ", which is left as it is" : ""));
  }
  if (!Outcome.Damage.empty()) Problems.push_back({"damaged", Outcome.Damage});

  std::string Message = Changes;
  for (const TProblem& P : Problems) Message += (Message.empty() ? "" : "; ") + P.Code + ": " + P.Text;
  TJarRow Row = ModeRow(Jar, Outcome, State, Outcome.Damage.empty() ? "" : "damaged", Message);
  for (const TProblem& P : Problems) Row.Problems.push_back(VisibleText(Row.Path) + ": " + P.Code + ": " + VisibleText(P.Text));
  Row.Refused = Problems.size() > (Outcome.Damage.empty() ? 0u : 1u);
  return Row;
}
