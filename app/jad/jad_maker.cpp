#include "app/jad/jad_maker.h"

#include "app/jad/interface_texts.h"
#include "app/jad/jad_step.h"
#include "app/jad/visible_text.h"
#include "app/scratch/scratch_folder.h"
#include "platform/Exceptions.h"
#include "platform/Prompts.h"

TJadResult MakeJad(TZCBaseArchiver& Cask, std::string& Buffer, const std::string& Path, bool Replace,
                   std::string& Status, const TJadMakeOptions& Options) {
  TJadRequest Request;
  Request.JarPath = Path;
  Request.Replace = Replace;
  Request.Pump = Options.Pump;
  TJadOutcome Out = MakeJadStep(Cask, ProcessScratchFolder(), Request);
  return MapJadOutcome(Out, Path, Buffer, Status, Options);
}

TJadResult MapJadOutcome(TJadOutcome& Out, const std::string& Path, std::string& Buffer, std::string& Status,
                         const TJadMakeOptions& Options) {
  if (Options.Reason) *Options.Reason = Out.Reason;
  // In a run over many JARs a message that does not name its JAR is given its path.
  auto Named = [&](const std::string& Text) {
    if (!Options.NameTheJar || Text.find(VisibleText(Path)) != std::string::npos) return Text;
    return VisibleText(Path) + ": " + Text;
  };
  switch (Out.Kind) {
    case TJadOutcomeKind::jkWritten:
      Buffer = std::move(Out.Jad);
      Status.clear();
      return TJadResult::jrWritten;
    case TJadOutcomeKind::jkExists:
      Status = "File exists ";
      return TJadResult::jrExists;
    case TJadOutcomeKind::jkNotWritten:
      Prompts().ShowMessage(Named(ErrorText));
      return TJadResult::jrNotWritten;
    case TJadOutcomeKind::jkError:
      break;
  }
  if (Options.NameTheJar) throw Exception(Named(Out.Message));
  if (!Out.Error) throw Exception(Out.Message);
  std::rethrow_exception(Out.Error);
}
