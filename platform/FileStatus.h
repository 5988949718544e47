#pragma once
// What the file system says of one file, in the terms the program asks: its kind, size,
// identity, owner and age.
#include <cstdint>
#include <string>

struct TFileStatus {
  unsigned Mode = 0;  // kind and permission bits as the system gives them (FileKindText)
  int64_t Size = 0;
  uint64_t Device = 0;  // with Inode, the file's identity
  uint64_t Inode = 0;
  bool Mine = false;       // owned by the effective user
  int64_t ModifiedAt = 0;  // seconds since 1970
  long ModifiedNanos = 0;  // and the nanoseconds within that second

  bool IsRegular() const;
  bool IsFolder() const;
  bool IsLink() const;
  bool OwnerWritable() const;
  bool SameFile(const TFileStatus& Other) const { return Device == Other.Device && Inode == Other.Inode; }
};

// False, with errno set, when the file cannot be examined. StatusOf follows a link,
// LinkStatusOf describes the link itself.
bool StatusOf(const std::string& Path, TFileStatus& Status);
bool LinkStatusOf(const std::string& Path, TFileStatus& Status);
bool StatusOfOpen(int Fd, TFileStatus& Status);
// Name in the open folder Folder (none, below 0: from the current folder), a link
// followed only when FollowLink.
bool StatusAt(int Folder, const std::string& Name, TFileStatus& Status, bool FollowLink);
