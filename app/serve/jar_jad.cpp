#include "app/serve/jar_jad.h"

#include "app/jad/jad_step.h"
#include "app/jad/manifest_main_section.h"
#include "app/jad/zip_cask_settings.h"
#include "app/serve/served_tree.h"
#include "archive/ZipCask.h"

namespace {

std::string Trimmed(const std::string* V) {
  if (!V) return "";
  const size_t B = V->find_first_not_of(" \t");
  if (B == std::string::npos) return "";
  return V->substr(B, V->find_last_not_of(" \t") - B + 1);
}

}  // namespace

void ReadJadAttributes(const std::string& Jad, TJarJad& Out) {
  const std::vector<TMainAttribute> Attributes = ParseMainAttributes(Jad);
  Out.Name = Trimmed(FindMainAttribute(Attributes, "MIDlet-Name"));
  Out.Version = Trimmed(FindMainAttribute(Attributes, "MIDlet-Version"));
  Out.Vendor = Trimmed(FindMainAttribute(Attributes, "MIDlet-Vendor"));
}

TJarJad ComposeJarJad(int JarFd, TScratchFolder& Scratch) {
  TZipCask Cask(nullptr);
  ConfigureZipCask(Cask);
  bool Encrypted = false;
  Cask.OnPassword = [&Encrypted](TComponent*, const std::string&, std::string&, bool& Skip) {
    Encrypted = true;
    Skip = true;
  };
  TJadRequest Request;
  // The step reads the very file that was opened below the served folder, whatever
  // stands at its name by now.
  Request.JarPath = OpenedFilePath(JarFd);
  Request.Replace = true;
  Request.DryRun = true;
  Request.ManifestInMemory = true;
  const TJadOutcome Outcome = MakeJadStep(Cask, Scratch, Request);
  TJarJad Out;
  Out.Bytes = Outcome.JarBytes;
  switch (Outcome.Kind) {
    case TJadOutcomeKind::jkWritten:
      Out.Made = true;
      Out.Jad = Outcome.Jad;
      ReadJadAttributes(Out.Jad, Out);
      break;
    case TJadOutcomeKind::jkNotWritten:
      Out.Problem = Encrypted ? "the manifest is password-protected" : Outcome.Reason;
      break;
    case TJadOutcomeKind::jkExists:  // not with Replace
    case TJadOutcomeKind::jkError:
      Out.Problem = Outcome.Message;
      break;
  }
  if (Out.Problem.empty() && !Out.Made) Out.Problem = "no JAD could be made";
  return Out;
}
