#include "app/command_line.h"

#include <cstdio>

#include "app/jad/error_report.h"
#include "app/jad/interface_texts.h"
#include "app/jad/visible_text.h"
#include "app/jad/zip_cask_settings.h"
#include "archive/ZipCask.h"
#include "platform/FileServices.h"
#include "platform/FileStatus.h"
#include "platform/Prompts.h"

std::string FirstArgument(int Argc, const char* const* Argv) {
  for (int I = 1; I < Argc; ++I)
    if (Argv[I] && Argv[I][0]) return Argv[I];
  return "";
}

int RunConsoleCommandLine(const std::string& JarPath, const std::function<void(int)>& Wait) {
  SetRussianTexts();
  if (!FileExists(JarPath)) {
    // A FIFO, device or folder at the path is there, just not a JAR to read.
    TFileStatus St;
    const bool There = StatusOf(JarPath, St);
    std::fprintf(stderr, "quillet: %s: %s\n", VisibleText(JarPath).c_str(), There ? "not a regular file" : "no such file");
    return kExitNotAFile;
  }
  TZipCask ZipCask1(nullptr);
  ConfigureZipCask(ZipCask1);
  std::string Memo1;
  try {
    std::string Status, Reason;
    TJadMakeOptions Options;
    Options.Reason = &Reason;
    TJadResult Result = MakeJad(ZipCask1, Memo1, JarPath, true, Status, Options);
    // ErrorText says only that it failed: the system's reason follows on a line of its own.
    // Here and in the error report, paths and item names come from the JAR and the file
    // system, and on a terminal an escape in them would act.
    if (Result == TJadResult::jrNotWritten && !Reason.empty()) std::fprintf(stderr, "%s\n", VisibleText(Reason).c_str());
    Wait(100);
    return ExitStatusFor(Result);
  } catch (const std::exception& Error) {
    Prompts().ShowError(VisibleText(ErrorReportText(Error)));
    return kExitReported;
  }
}
