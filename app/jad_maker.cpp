#include "app/jad_maker.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "app/interface_texts.h"
#include "app/jad_step.h"
#include "app/process_messages.h"
#include "app/scratch_folder.h"
#include "archive/ZipCask.h"
#include "platform/Exceptions.h"
#include "platform/FileServices.h"
#include "platform/Prompts.h"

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
  TJadRequest Request;
  Request.JarPath = Path;
  Request.Replace = Replace;
  Request.Pump = ProcessMessages;
  TJadOutcome Out = MakeJadStep(Cask, ProcessScratchFolder(), Request);
  switch (Out.Kind) {
    case TJadOutcomeKind::jkWritten:
      Buffer = std::move(Out.Jad);
      Status.clear();
      return TJadResult::jrWritten;
    case TJadOutcomeKind::jkExists:
      Status = "File exists ";
      return TJadResult::jrExists;
    case TJadOutcomeKind::jkCopyFailed:
      Prompts().ShowMessage(ErrorText);
      return TJadResult::jrCopyFailed;
    case TJadOutcomeKind::jkError:
      break;
  }
  std::rethrow_exception(Out.Error);
}
