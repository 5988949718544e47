#pragma once
// The files of one JAD: what stands at the JAD's path, the one write that puts the JAD
// there (the platform's atomic writer, platform/AtomicFile.h, with the JAD's rules), the
// temporary files that killed writers left, and the bounded read of an extracted manifest.
// Signals are held back for the whole write; only SIGKILL can leave a temporary, between
// its link and the rename, and RemoveOrphanJadTemporary takes it away later.
#include <cstddef>
#include <cstdint>
#include <string>

enum class TJadPathKind {
  jpMissing,   // nothing there: the JAD is new
  jpFile,      // a regular file (a hard link counts)
  jpReadOnly,  // a regular file without the owner's write permission: never replaced
  jpRefused,   // a symbolic link, FIFO, socket, device or folder: never written, never replaced
  jpUnknown,   // cannot be looked at (Errno says why)
};

struct TJadPathState {
  TJadPathKind Kind = TJadPathKind::jpUnknown;
  std::string What;  // jpRefused: "a symbolic link", "a FIFO", ...
  int Errno = 0;     // jpUnknown
  // jpFile and jpReadOnly: what a replacement takes over.
  unsigned Permissions = 0;  // the nine rwx bits
  uint32_t Owner = 0, Group = 0;
};

// The JAD's path as it is itself (lstat): a link is never followed.
TJadPathState LookAtJadPath(const std::string& Path);
// The same for the name Name in the open folder Folder.
TJadPathState LookAtJadIn(int Folder, const std::string& Name);

enum class TJadWriteResult {
  jwWritten,
  jwFailed,    // the system refused a step (Errno, Reason); the old JAD is intact
  jwReadOnly,  // the JAD had become read-only meanwhile: left alone
  jwRefused,   // a link, FIFO, device... stood at the path meanwhile: left alone
};

struct TJadWrite {
  TJadWriteResult Result = TJadWriteResult::jwFailed;
  int Errno = 0;
  std::string Reason;  // what failed and the system's reason, naming the file
};

// Puts Bytes at Path in one step: a new file in Path's folder (never an existing one,
// 0644 less umask; a replaced JAD's permission bits, and its owner where the process may,
// go to the new file), written whole, then put in place. Readers and other writers only
// ever see the old JAD or a whole new one; on any failure the new file is removed and the
// old JAD stays as it was. A hard link to the old JAD keeps the old text. No fsync: see
// jad_files.cpp. LikelyNew: nothing stood at Path when the caller looked (the new file is
// then linked as the JAD at once, failing if something has come meanwhile).
TJadWrite WriteJadFile(const std::string& Path, const std::string& Bytes, bool LikelyNew = false);
// The same for the JAD Name in the open folder Folder: every step is relative to Folder,
// so the folder's path may change meanwhile; Path only names the JAD in the reasons.
TJadWrite WriteJadFileIn(int Folder, const std::string& Name, const std::string& Path, const std::string& Bytes,
                         bool LikelyNew = false);

// Whether Name is a name the write gives its temporary files (.NAME.jad.XXXXXXXX).
bool IsJadTemporaryName(const std::string& Name);
// Removes the temporary file Name from the open folder Folder when no writer holds it (its
// lock can be taken): one a killed writer left. Only a regular file of this user (any
// user's for root) is looked at. True when it was removed.
bool RemoveOrphanJadTemporary(int Folder, const std::string& Name);

// The file's bytes, read into one string with Spare bytes of capacity behind them. Raises
// EFOpenError when it cannot be opened, EStreamError with the reason when it cannot be read
// whole, Exception when it holds more than Limit bytes.
std::string ReadFileBytes(const std::string& Path, int64_t Limit, size_t Spare = 0);
