#pragma once
// File services: what the Windows API gave the original. On Windows they are that API
// (the wide one: paths are UTF-8 here, UTF-16 there); on Linux its stand-ins, with the
// attribute bits mapped onto permissions.
#include <cstdint>
#include <string>
#include <vector>

// MS-DOS attribute bits.
constexpr int32_t faReadOnly = 0x01;
constexpr int32_t faHidden = 0x02;
constexpr int32_t faSysFile = 0x04;
constexpr int32_t faVolumeID = 0x08;
constexpr int32_t faDirectory = 0x10;
constexpr int32_t faArchive = 0x20;

// A regular file (a link to one counts); a folder does not.
bool FileExists(const std::string& Path);
bool DirectoryExists(const std::string& Path);
// A symbolic link; on Windows also a junction or another name-surrogate reparse point.
bool IsSymlink(const std::string& Path);
// What a stat mode stands for, in words: "a file", "a folder", "a symbolic link", "a
// FIFO", "a socket", "a block device", "a character device".
std::string FileKindText(unsigned Mode);
// What stands at Path itself, a link not followed (a link counts as Link, whatever it
// points to); Unknown when it cannot be examined for another reason than its absence.
enum class TEntryKind { None, Folder, Link, Other, Unknown };
TEntryKind EntryKindOf(const std::string& Path);
// Whether one path component of Name's length could be a file's name: at most NAME_MAX
// (255) bytes on Linux, 255 UTF-16 characters on Windows. Characters are not judged.
bool FileNameFits(const std::string& Name);
// Makes the one folder Path (its parent must exist; mode 0777 less umask). True when it
// was made or something already stands there: the caller examines what.
bool MakeFolder(const std::string& Path);
// Windows: the file's attributes as they are. Linux: 0x01 when the owner has no write
// permission, 0x10 for a folder, 0x02 for a name starting with "."; -1 when the file
// cannot be examined.
int32_t FileGetAttr(const std::string& Path);
// Windows: sets the attributes that can be set (read-only, hidden, system, archive and
// kin; none of them gives "normal"). Linux: applies the read-only bit only: set, it
// removes every write permission; clear, it adds the owner's write permission. Never acts
// through a symbolic link or junction (answers false).
bool FileSetAttr(const std::string& Path, int32_t Attr);
// The last-write time as a local MS-DOS date-time (date high, time low); -1 on failure.
int32_t FileAge(const std::string& Path);
// Sets the last-write time from a local MS-DOS date-time; false on failure.
bool FileSetDate(int Fd, int32_t DosDateTime);
bool FileSetDate(const std::string& Path, int32_t DosDateTime);
// The file's full length; -1 when it cannot be examined.
int64_t FileSize(const std::string& Path);
bool DeleteFile(const std::string& Path);
bool RemoveDir(const std::string& Path);
// Creates the folder and every missing parent; true when it exists afterwards.
bool ForceDirectories(const std::string& Path);
bool FlushFileBuffers(int Fd);  // Linux: fsync
std::string ProgramPath();      // the running program's own file, absolute
std::string GetCurrentDir();    // without a trailing separator, unless it is a drive root
// "Invalid filename"-style texts of the input/output error for an errno value:
// ENOENT "File not found", ENAMETOOLONG/EINVAL "Invalid filename", EMFILE "Too many open
// files", EACCES/EPERM/EROFS "File access denied", else "I/O error %d".
std::string InOutErrorText(int Errno);

struct TFolderEntry {
  std::string Name;
  bool IsDir = false;   // a folder, not through a link
  bool IsLink = false;  // the entry itself is a symbolic link (on Windows, or a junction)
};
// Every entry of a folder in the order the file system gives, "." and ".." included.
// False when the folder cannot be listed.
bool ListFolder(const std::string& Path, std::vector<TFolderEntry>& Entries);

// MS-DOS date-time (local time) to and from time_t.
int64_t DosDateTimeToUnix(int32_t DosDateTime);
int32_t UnixToDosDateTime(int64_t UnixTime);
