#pragma once
// A folder tree walked by descriptors: each folder opened below the one above it, never
// through a link, and listed in the file system's order, so any depth is reached and a
// folder swapped for a link meanwhile cannot redirect the walk.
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
// What Name in the open folder Fd is, a link followed when Follow; ikUnknown when it
// cannot be looked at (or leads nowhere).
TItemKind KindAt(int Fd, const std::string& Name, bool Follow);
// The longest path the system takes, in bytes.
size_t MaxPathBytes();
