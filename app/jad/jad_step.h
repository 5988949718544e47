#pragma once
// One JAD as a plain step: no window, no dialogs, no process-wide state. The window's
// pages, the command line and the folder mode's workers share it, and each shows the
// outcome its own way.
#include <cstdint>
#include <exception>
#include <functional>
#include <string>

class TZCBaseArchiver;
class TScratchFolder;

enum class TJadOutcomeKind {
  jkWritten,     // the JAD was written (in a dry run: it would have been)
  jkExists,      // a JAD was there and Replace was off: nothing was touched
  jkNotWritten,  // the manifest did not become the JAD: none in the JAR, or the JAD
                 // could not be created or replaced (the window shows ErrorText)
  jkError,       // an error ended the step (the archive, the JAR, a refused name or path)
};

struct TJadRequest {
  std::string JarPath;
  bool Replace = false;
  bool DryRun = false;         // everything but writing the JAD
  // The manifest extracted into memory, not into the scratch folder: the same outcome,
  // the same texts (which name the scratch folder all the same), no files to make and
  // remove. The folder mode's workers take it.
  bool ManifestInMemory = false;
  // Only the JAD's text, composed from the JAR: the JAD's path is neither looked at nor
  // written (the folder mode's check and update read the JAD themselves).
  bool ComposeOnly = false;
  // The open folder the JAR was found in, -1 for none: the JAR is then opened and its JAD
  // looked at and written relative to it as JarName, never by path (JarPath only names
  // them), so a folder swapped for a link meanwhile cannot redirect either.
  int Folder = -1;
  std::string JarName;
  std::function<void()> Pump;  // between the steps: the window lets its messages run (the
                               // first time after the extraction, the JAR still open)
};

struct TJadOutcome {
  TJadOutcomeKind Kind = TJadOutcomeKind::jkError;
  std::string JadPath;       // in full
  std::string Jad;           // the JAD's text, once composed
  int64_t JarBytes = -1;     // the JAR's size, once read
  std::string Damage;        // once opened: why phones cannot read the JAR ("" when they can)
  std::string Message;       // jkError: the error's message
  std::string Reason;        // jkNotWritten / jkError: the system's reason, when one is known
  std::exception_ptr Error;  // jkError: the error as raised, for callers that report it
};

// What the *.MF items of one JAR may declare together, and what any one output of the
// extraction may hold: no phone reads a JAD of that size.
constexpr int64_t kMaxManifestBytes = 16 * 1024 * 1024;

// Makes the JAD of Request.JarPath with Cask, extracting the manifest into Scratch (or
// into memory, named as in Scratch).
// Never raises for a JAR's own trouble: the outcome says what happened. The JAR is only
// read (never created or written) and closed when the step ends; the JAD is written in
// one step (temporary file and rename), never through a link or into a FIFO or device.
TJadOutcome MakeJadStep(TZCBaseArchiver& Cask, TScratchFolder& Scratch, const TJadRequest& Request);
