#pragma once
// The folder batch: the scan that lists the JARs of a folder tree, and the run that makes
// a JAD for each of them in turn.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "app/jad/jad_maker.h"

// JarList: full paths of the JARs found, in the order the scan met them (not sorted).
using TJarList = std::vector<std::string>;

// Told the list's count after each JAR found; answers false to end the scan there.
using TJarFound = std::function<bool(size_t Count)>;

// Appends every JAR below Folder to List: every entry of every folder (hidden ones too),
// in the file system's order, sub-folders depth first when Recurse is set. Each file
// visited, and each sub-folder when Recurse is off, is set to normal (owner write
// permission). A name is a JAR when its last three characters are "jar" or "JAR".
// A symbolic link is never followed into a folder and never changed; a link to a file
// is taken as that file, and a link that leads nowhere is left out. A folder that
// cannot be read adds nothing.
void CollectJars(const std::string& Folder, bool Recurse, TJarList& List, const TJarFound& Found = {});

// What a run needs from the page it runs on. Empty members are skipped, except MakeJad.
struct TBatchHooks {
  std::function<TJadResult(const std::string& Path, bool Replace, std::string& Status)> MakeJad;
  std::function<bool()> Replace;                       // read at each JAR's turn
  std::function<void(const std::string&)> ShowStatus;  // the run's status after each turn
  std::function<void()> Step;                          // one turn done
  std::function<bool()> Stop;                          // asked after each turn: end the run now
};

// Gives each JAR of List its turn, in list order, with one status text for the whole run
// (empty at the start). An error ends the run at that JAR and passes to the caller; a
// failed manifest copy does not. False when Stop ended the run early.
bool RunJars(const TJarList& List, const TBatchHooks& Hooks);

// What the folder page's whole run needs from the page: its options, what it shows, its
// waits and message runs. The page owns its widgets; the run only reports.
struct TFolderRunHooks {
  TBatchHooks Jars;                                    // the turns (MakeJad, Replace, ...)
  std::function<bool()> Recurse;                       // the sub-folders option
  std::function<void(const std::string&)> ShowStatus;  // painted at once
  std::function<void(size_t Count)> StartProgress;     // range 0 ... Count, position 0
  std::function<void(int Milliseconds)> Wait;          // no window messages meanwhile
  std::function<void()> ProcessMessages;
};

// Button2Click without its error report: ListingText, the scan with its counter, the
// turns, DoneText. An empty Folder does nothing; List is made anew. A Stop answer ends the
// run where it was asked.
void RunFolderBatch(const std::string& Folder, TJarList& List, const TFolderRunHooks& Hooks);
