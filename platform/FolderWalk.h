#pragma once
// A folder tree walked by descriptors: each folder opened below the one above it, never
// through a link, and listed in the file system's order, so any depth is reached and a
// folder swapped for a link meanwhile cannot redirect the walk; and the files found there
// opened by name in their folder.
#include <cstddef>
#include <string>
#include <vector>

#include "platform/FileDescriptor.h"

enum class TItemKind { ikUnknown, ikFolder, ikFile, ikLink, ikOther };

struct TFolderItem {
  std::string Name;
  TItemKind Kind = TItemKind::ikUnknown;  // as the listing says; ikUnknown: ask KindAt
};

// The folder Path (a link to one is followed: the caller named it); invalid with errno.
TFd OpenFolder(const std::string& Path);
// The folder Name of the open folder Parent, never through a link; invalid with errno.
TFd OpenFolderBelow(int Parent, const std::string& Name);
// Every entry of the open folder Fd, "." and ".." included. False when nothing could be
// read; a listing cut short keeps what it read, and Error says why it stopped.
bool ListOpenFolder(int Fd, std::vector<TFolderItem>& Items, std::string& Error);
// Another descriptor of the open folder Folder, for a walk that goes on from it (it shares
// the position of a listing; ListOpenFolder makes its own).
TFd SameFolderAgain(int Folder);
// The file Name of the open folder Folder, opened to read, never through a link, never
// waiting for a FIFO or a device; invalid with errno.
TFd OpenFileIn(int Folder, const std::string& Name);
// The file at Relative below the open folder Root, opened to read as OpenFileIn does, links
// followed only while they stay below Root (none at all where the system cannot tell).
TFd OpenFileBeneath(int Root, const std::string& Relative);
// A path that opens the very file Fd holds, for a step that takes a path.
std::string PathOfOpenFile(int Fd);
// What Name in the open folder Fd is, a link followed when Follow; ikUnknown when it
// cannot be looked at (or leads nowhere).
TItemKind KindAt(int Fd, const std::string& Name, bool Follow);
// The longest path the system takes, in bytes.
size_t MaxPathBytes();
