#pragma once
// The files of one JAD: what stands at the JAD's path, the one write that puts the JAD
// there, and the bounded read of an extracted manifest.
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
};

// The JAD's path as it is itself (lstat): a link is never followed.
TJadPathState LookAtJadPath(const std::string& Path);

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
// 0644 less umask), written whole and closed, then renamed over Path. Readers and other
// writers only ever see the old JAD or a whole new one; on any failure the new file is
// removed and the old JAD stays as it was. No fsync: see jad_files.cpp. LikelyNew: nothing
// stood at Path when the caller looked (the write then spares its own last look).
TJadWrite WriteJadFile(const std::string& Path, const std::string& Bytes, bool LikelyNew = false);

// The file's bytes, read into one string with Spare bytes of capacity behind them. Raises
// EFOpenError when it cannot be opened, EStreamError with the reason when it cannot be read
// whole, Exception when it holds more than Limit bytes.
std::string ReadFileBytes(const std::string& Path, int64_t Limit, size_t Spare = 0);
