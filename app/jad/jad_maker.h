#pragma once
// The JAD step as the window and the command line run it: the step on the process's
// scratch folder, and what its outcome becomes there (the working buffer, the status
// text, the ErrorText message).
#include <cstdint>
#include <functional>
#include <string>

#include "app/jad/zip_cask_settings.h"

class TZCBaseArchiver;

enum class TJadResult {
  jrWritten,     // the JAD was written; status ""
  jrExists,      // the JAD was there and left alone; status "File exists "
  jrNotWritten,  // no manifest, or the JAD could not be written: ErrorText was shown
};

struct TJadMakeOptions {
  bool NameTheJar = false;        // the ErrorText box and errors carry the JAR's path in front
  std::string* Reason = nullptr;  // receives the system's reason of a failure ("" when none)
  std::function<void()> Pump;     // between the steps: the window lets its messages run
};

// The window's and the command line's JAD step: MakeJadStep (jad_step.h) with the
// process's scratch folder, Options.Pump run between the steps. Buffer (the
// working buffer) keeps the last JAD's text; an existing JAD is replaced only when Replace
// is set. A failed copy shows ErrorText; other errors are raised to the caller.
TJadResult MakeJad(TZCBaseArchiver& Cask, std::string& Buffer, const std::string& Path, bool Replace,
                   std::string& Status, const TJadMakeOptions& Options = {});

struct TJadOutcome;
// The window's and the command line's mapping of a step's outcome, as MakeJad does it:
// written: Buffer takes the JAD's text, Status ""; exists: Status "File exists "; copy
// failed: ErrorText in a plain message (Status kept); an error is raised again. Path is
// the JAR's, for Options.NameTheJar.
TJadResult MapJadOutcome(TJadOutcome& Outcome, const std::string& Path, std::string& Buffer, std::string& Status,
                         const TJadMakeOptions& Options = {});
