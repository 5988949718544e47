#include "app/jad_maker.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "app/interface_texts.h"
#include "app/jad_compose.h"
#include "app/jad_files.h"
#include "app/process_messages.h"
#include "app/scratch_folder.h"
#include "archive/ZipCask.h"
#include "platform/Exceptions.h"
#include "platform/FileServices.h"
#include "platform/Prompts.h"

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

}  // namespace

void ConfigureZipCask(TZipCask& Cask) {
  Cask.Name = "ZipCask1";
  Cask.ExtractCorruptedFiles = false;
  Cask.SetCompressionLevel(clFastest);
  Cask.SetCompressionMode(1);
  Cask.SetCurrentVersion("1.60 ");
  Cask.Options().StorePath = spNoPath;
  Cask.Options().CreateDirs = false;
  Cask.Options().FlushBuffers = true;
  Cask.SetInMemory(false);
}

int64_t GetJarSize(const std::string& Path) {
  int Fd = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC);
  if (Fd < 0) {
    int Error = errno;
    throw EInOutError(InOutErrorText(Error), Error);
  }
  struct stat St;
  int Result = ::fstat(Fd, &St);
  int Error = errno;
  ::close(Fd);
  if (Result != 0) throw EInOutError(InOutErrorText(Error), Error);
  return static_cast<int64_t>(St.st_size);
}

TJadResult MakeJad(TZCBaseArchiver& Cask, std::string& Buffer, const std::string& Path, bool Replace,
                   std::string& Status) {
  const std::string JarName = JarFileName(Path);
  // Such a name would put lines of its own into the JAD.
  if (HasControlCharacter(JarName))
    throw Exception("Cannot make the JAD of \"" + Visible(Path) + "\": its file name holds a control character");

  // In full, as the file errors of the load and save steps name it.
  const std::string JadPath = FullPath(JadPathFor(Path));
  if (FileExists(JadPath) && !Replace) {
    Status = "File exists ";
    return TJadResult::jrExists;
  }

  TScratchFolder& Scratch = ProcessScratchFolder();
  Scratch.Clear();  // a manifest of an earlier JAR must never become this one's
  Cask.FileName = Path;
  Cask.BaseDir = Scratch.Path();
  Cask.OpenArchiveFile();
  Cask.ExtractByMask("*.MF", 63, "");
  Cask.CloseArchiveFile();
  ProcessMessages();

  const std::string Manifest = Scratch.Find("MANIFEST.MF");
  if (Manifest.empty() || !CopyFile(Manifest, JadPath, false)) {
    Prompts().ShowMessage(ErrorText);
    return TJadResult::jrCopyFailed;
  }

  ProcessMessages();
  Buffer = LoadJadText(ReadFileBytes(JadPath));
  ProcessMessages();
  Buffer = ComposeJad(Buffer, GetJarSize(Path), JarName);
  ProcessMessages();
  WriteFileBytes(JadPath, Buffer);
  DeleteFile(Manifest);
  Status.clear();
  return TJadResult::jrWritten;
}
