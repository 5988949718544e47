#pragma once
// The folder mode's walk: the folder page's rules (the last-three-characters test, the
// file system's order, sub-folders depth first, never into a linked folder, a link to a
// JAR taken as that JAR, a link that leads nowhere left out), with sub-folders simply not
// entered without Recurse and folders never taken as JARs. It walks relative to open
// folder descriptors, so any depth is listed; what cannot be made is reported, not
// skipped. Nothing is changed on the way.
#include <functional>
#include <string>

struct TFoundJar {
  std::string Path;     // Root (with a "/" added when missing) + the names below it
  std::string Problem;  // when not empty: why no JAD can be made (the run reports it)
};

// Told each JAR (and each problem) in order; answers false to end the walk there.
using TFoundJarSink = std::function<bool(TFoundJar&& Jar)>;
// Told each folder as it is entered (its path); answers false to end the walk there.
using TFolderEntered = std::function<bool(const std::string& Folder)>;

// False when Root itself cannot be opened as a folder (Error: the system's reason) or
// the walk was ended by an answer.
bool WalkJars(const std::string& Root, bool Recurse, const TFoundJarSink& Sink, const TFolderEntered& Entered,
              std::string& Error);

// The JAD step takes a path: a JAR whose full path (or its JAD's) reaches PATH_MAX is
// reported with this problem instead.
std::string PathTooLongProblem();
