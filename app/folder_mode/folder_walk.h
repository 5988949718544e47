#pragma once
// The folder mode's walk: the folder page's rules (the last-three-characters test, the
// file system's order, sub-folders depth first, never into a linked folder, a link to a
// JAR taken as that JAR, a link that leads nowhere left out), with sub-folders simply not
// entered without Recurse and folders never taken as JARs. It walks relative to open
// folder descriptors, so any depth is listed, and hands each JAR's folder on as one: a
// folder swapped for a link meanwhile cannot redirect what is read or written there.
// What cannot be made is reported, not skipped. Nothing is changed on the way.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/FileDescriptor.h"

// A folder the walk entered. Its descriptor is held for the run where the walk could
// hold one (it keeps a share of the process's descriptors free for the workers); a
// folder beyond that share is opened again below its parent when a JAR of it is made.
class TWalkFolder {
public:
  TWalkFolder(std::shared_ptr<const TWalkFolder> Parent, std::string Name, TFd Fd);

  // The folder's descriptor: the one held, else one opened into Opened below the parent,
  // never through a link, and only if it is still the folder the walk entered. -1 with
  // errno when it cannot be (ESTALE: another folder stands there now).
  int Open(TFd& Opened) const;
  // The walk's: the descriptor it has (-1 once let go), and letting it go when the folder
  // is not held for the run.
  int Descriptor() const { return Fd_.Get(); }
  void LetGo() { Fd_.Close(); }

private:
  std::shared_ptr<const TWalkFolder> Parent_;
  std::string Name_;  // in the parent
  uint64_t Device_ = 0;
  uint64_t Inode_ = 0;
  TFd Fd_;  // while the walk is in it, and afterwards when held
};

struct TFoundJar {
  std::string Path;     // Root (with a "/" added when missing) + the names below it
  std::string Problem;  // when not empty: why no JAD can be made (the run reports it)
  std::shared_ptr<const TWalkFolder> Folder = nullptr;  // where it was found (none: Path alone)
  std::string Name = "";                                // its name in Folder
};

// Told each JAR (and each problem) in order; answers false to end the walk there.
using TFoundJarSink = std::function<bool(TFoundJar&& Jar)>;
// Told each folder as it is entered (its path); answers false to end the walk there.
using TFolderEntered = std::function<bool(const std::string& Folder)>;
// Told each file named like a JAD's temporary (IsJadTemporaryName) with its open folder;
// answers true when it removed it (it is then no JAR either).
using TTemporaryFound = std::function<bool(int Folder, const std::string& Name)>;

// False when Root itself cannot be opened as a folder (Error: the system's reason) or
// the walk was ended by an answer.
bool WalkJars(const std::string& Root, bool Recurse, const TFoundJarSink& Sink, const TFolderEntered& Entered,
              const TTemporaryFound& Temporary, std::string& Error);

// The JAD step takes a path: a JAR whose full path (or its JAD's) reaches PATH_MAX is
// reported with this problem instead.
std::string PathTooLongProblem();
