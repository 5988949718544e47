#pragma once
// What a request may reach: the folder given to --serve, its sub-folders when recursive
// (never a linked one), and in each folder the files that the folder mode takes as JARs
// and their JADs. Everything is opened relative to the folder's own descriptor, one name
// at a time; a link to a JAR is followed only while it stays below the folder (the kernel
// refuses the rest, RESOLVE_BENEATH), so nothing outside is ever opened.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/FileDescriptor.h"

// A request path after percent-decoding, as names: false (nothing to look for) unless it
// is "/" followed by names separated by single "/", none empty, ".", ".." or holding a
// NUL or a backslash. Folder: it ends with "/" (the top folder is "/").
bool SplitRequestPath(const std::string& Path, std::vector<std::string>& Names, bool& Folder);

struct TServedEntry {
  std::string Name;
  bool IsFolder = false;
};

class TServedTree {
public:
  // Opens Root as a folder; Error says why not.
  bool Open(const std::string& Root, bool Recursive, std::string& Error);

  // The folder at Names below the top (the top for none); invalid when there is none to
  // serve: a sub-folder without Recursive, a link, anything but a folder.
  TFd OpenFolder(const std::vector<std::string>& Names) const;
  // Its sub-folders (when recursive) and the JARs to serve, folders first, each sorted by
  // name (ASCII letters in any case alike, then by bytes).
  std::vector<TServedEntry> List(int Folder, const std::vector<std::string>& Names) const;
  // The JAR Name of the folder at Names, opened to read; invalid unless Name is a JAR's
  // name and a regular file (or a link to one below the top) stands there.
  TFd OpenJar(int Folder, const std::vector<std::string>& Names, const std::string& Name) const;
  // The regular file Name of the folder (a link only as for OpenJar); invalid when none.
  TFd OpenFile(int Folder, const std::vector<std::string>& Names, const std::string& Name) const;

private:
  TFd Root_;
  bool Recursive_ = false;
};

// The size of an open file (-1 when it cannot be told).
int64_t OpenFileSize(int Fd);
// The whole content of an open file, at most Limit bytes; false when it cannot be read
// or holds more.
bool ReadOpenFile(int Fd, int64_t Limit, std::string& Bytes);
// A path that opens the very file Fd holds, for a step that takes a path.
std::string OpenedFilePath(int Fd);
