#include "app/jad_step.h"

#include <cstdio>

#include "app/jad_compose.h"
#include "app/jad_files.h"
#include "app/jad_maker.h"
#include "app/scratch_folder.h"
#include "archive/ZipCask.h"
#include "platform/Exceptions.h"
#include "platform/FileServices.h"

namespace {

// The name as a reader can see it: control bytes written as escapes.
std::string Visible(const std::string& Text) {
  std::string Out;
  for (unsigned char C : Text) {
    if (C == '\n') Out += "\\n";
    else if (C == '\r') Out += "\\r";
    else if (C == '\t') Out += "\\t";
    else if (C < 0x20) {
      char Hex[8];
      std::snprintf(Hex, sizeof Hex, "\\x%02X", C);
      Out += Hex;
    } else {
      Out += static_cast<char>(C);
    }
  }
  return Out;
}

// A relative path made absolute against the current folder.
std::string FullPath(const std::string& Path) {
  if (Path.empty() || Path[0] == '/') return Path;
  const std::string Here = GetCurrentDir();
  if (Here.empty()) return Path;
  return (Here == "/" ? std::string() : Here) + "/" + Path;
}

void Pump(const TJadRequest& Request) {
  if (Request.Pump) Request.Pump();
}

// The steps in order; errors are raised and become the outcome in MakeJadStep.
void Steps(TZCBaseArchiver& Cask, TScratchFolder& Scratch, const TJadRequest& Request, TJadOutcome& Out) {
  const std::string& Path = Request.JarPath;
  const std::string JarName = JarFileName(Path);
  // Such a name would put lines of its own into the JAD.
  if (HasControlCharacter(JarName))
    throw Exception("Cannot make the JAD of \"" + Visible(Path) + "\": its file name holds a control character");

  if (FileExists(Out.JadPath) && !Request.Replace) {
    Out.Kind = TJadOutcomeKind::jkExists;
    return;
  }

  Scratch.Clear();  // a manifest of an earlier JAR must never become this one's
  Cask.FileName = Path;
  Cask.BaseDir = Scratch.Path();
  Cask.OpenArchiveFile();
  Cask.ExtractByMask("*.MF", 63, "");
  Cask.CloseArchiveFile();
  Pump(Request);

  const std::string Manifest = Scratch.Find("MANIFEST.MF");
  if (Manifest.empty()) {
    Out.Kind = TJadOutcomeKind::jkCopyFailed;
    Out.Reason = "the JAR holds no manifest";
    return;
  }
  if (!CopyFile(Manifest, Out.JadPath, false)) {
    Out.Kind = TJadOutcomeKind::jkCopyFailed;
    Out.Reason = "the JAD cannot be written";
    return;
  }

  Pump(Request);
  std::string Text = LoadJadText(ReadFileBytes(Out.JadPath));
  Pump(Request);
  Out.JarBytes = GetJarSize(Path);
  Out.Jad = ComposeJad(Text, Out.JarBytes, JarName);
  Pump(Request);
  WriteFileBytes(Out.JadPath, Out.Jad);
  DeleteFile(Manifest);
  Out.Kind = TJadOutcomeKind::jkWritten;
}

}  // namespace

TJadOutcome MakeJadStep(TZCBaseArchiver& Cask, TScratchFolder& Scratch, const TJadRequest& Request) {
  TJadOutcome Out;
  // In full, as the file errors of the load and save steps name it.
  Out.JadPath = FullPath(JadPathFor(Request.JarPath));
  try {
    Steps(Cask, Scratch, Request, Out);
  } catch (const std::exception& Error) {
    Out.Kind = TJadOutcomeKind::jkError;
    const auto* Own = dynamic_cast<const Exception*>(&Error);
    Out.Message = Own ? Own->Message : std::string(Error.what());
    Out.Error = std::current_exception();
  }
  return Out;
}
