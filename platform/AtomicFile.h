#pragma once
// The one way the program writes its own files (the JAD, the report, the file manager's
// entries): a new file beside the target, written whole, then put in place in one step,
// or removed. Readers only ever see the old file or the whole new one.
//
// The new file, state by state (a name other than the target's exists only while its
// writer holds an flock on the file, from before the name is given until it is gone):
//
//   unnamed (O_TMPFILE) --written--+--> linked as the target           (nothing stood there)
//                                  +--> locked, the old file's owner and permission bits
//                                       (TakeOver), linked as .NAME.XXXXXXXX --> renamed over it
//   where the folder takes no unnamed file:
//   .NAME.XXXXXXXX, created and locked --written--> renamed onto the target
//
// A failed step, or an object that goes uncommitted, removes the new file (an unnamed one
// simply goes with its descriptor). A handler that ends the program can leave a named
// temporary behind; WriteFileAtomically holds such signals back for its whole write, and
// RemoveOrphanTemporary takes away what a killed writer left.
#include <string>
#include <string_view>

#include "platform/FileDescriptor.h"

// What stands at a target, itself (a link is never followed).
enum class TTargetKind {
  tkMissing,   // nothing there
  tkFile,      // a regular file (a hard link counts)
  tkReadOnly,  // a regular file without the owner's write permission
  tkRefused,   // a symbolic link, FIFO, socket, device or folder
  tkUnknown,   // cannot be looked at (Errno says why)
};

struct TTargetState {
  TTargetKind Kind = TTargetKind::tkUnknown;
  std::string What;  // tkRefused: "a symbolic link", "a FIFO", ...
  int Errno = 0;     // tkUnknown
  // tkFile and tkReadOnly: what a replacement takes over.
  unsigned Permissions = 0;  // the nine rwx bits
  uint32_t Owner = 0, Group = 0;
};

// Name in the open folder Folder; below 0, Name is a path from the current folder.
TTargetState LookAtTarget(int Folder, const std::string& Name);

struct TAtomicOptions {
  unsigned Mode = 0644;      // the new file's permission bits, less the umask
  bool ExactMode = false;    // Mode as it is, the umask not applied
  bool TakeOver = false;     // a replaced file's permission bits, and owner where the process may
  bool Guarded = false;      // a target that is read-only or no regular file is never replaced
  bool Sync = false;         // on disk (fsync) before it is put in place
  bool FollowLink = false;   // a symbolic link at the target: its target is written
  bool LikelyNew = false;    // nothing stood there when the caller looked
};
// A writer that neither guards, nor takes over, nor expects a new file puts its file in
// place with one rename onto whatever stands at the target.

enum class TAtomicResult {
  arWritten,
  arFailed,    // the system refused a step (Errno, Reason); the old file is intact
  arReadOnly,  // Guarded: the target had become read-only meanwhile: left alone
  arRefused,   // Guarded: a link, FIFO, device... stood there meanwhile: left alone
};

struct TAtomicWrite {
  TAtomicResult Result = TAtomicResult::arFailed;
  int Errno = 0;
  std::string Reason;  // what failed and the system's reason, naming the file
};

// One new file for the target Name of the open folder Folder (below 0: the folder of
// Path); Path names the target in the reasons.
class TAtomicFile {
public:
  TAtomicFile(int Folder, const std::string& Name, const std::string& Path, const TAtomicOptions& Options);
  explicit TAtomicFile(const std::string& Path, const TAtomicOptions& Options) : TAtomicFile(-1, "", Path, Options) {}
  ~TAtomicFile();  // uncommitted: the new file goes
  TAtomicFile(const TAtomicFile&) = delete;
  TAtomicFile& operator=(const TAtomicFile&) = delete;

  // Makes the new file; false when it cannot (Failure says why).
  bool Begin();
  // Appends Bytes; false when a write fails (Failure says why; the file is gone).
  bool Write(std::string_view Bytes);
  // Puts the file in place.
  TAtomicWrite Commit();
  const TAtomicWrite& Failure() const { return W_; }

private:
  bool Open();
  bool Placed();
  TAtomicWrite Done();
  bool Fail(const std::string& What, int Error);
  void Discard();
  bool NameUnnamed();
  bool MakeNamed(bool New);
  bool CopyToNamed(bool New);
  void TakeOver(const TTargetState& Old);
  std::string Shown() const;  // the file being written, as the reasons name it

  TFd OwnFolder_;
  int Folder_;
  std::string Name_, Path_;
  TAtomicOptions Options_;
  TFd Fd_;
  std::string Temp_;  // the temporary name, while the file has one
  int64_t Written_ = 0;
  bool Begun_ = false;
  TAtomicWrite W_;
};

// The whole of Bytes at the target in one write, the terminating signals held back
// meanwhile (see TAtomicFile).
TAtomicWrite WriteFileAtomically(int Folder, const std::string& Name, const std::string& Path, std::string_view Bytes,
                                 const TAtomicOptions& Options);
TAtomicWrite WriteFileAtomically(const std::string& Path, std::string_view Bytes, const TAtomicOptions& Options);

// The longest part of the target's name that a temporary's name holds.
constexpr size_t kMaxTemporaryStem = 200;
// The target's name (cut to kMaxTemporaryStem) that Name, a temporary's name
// (.NAME.XXXXXXXX), was made for; "" when Name is none.
std::string TemporaryStemOf(const std::string& Name);
// Removes the temporary file Name from the open folder Folder when no writer holds it (its
// lock can be taken): one a killed writer left. Only a regular file of this user (any
// user's for root) is looked at. True when it was removed.
bool RemoveOrphanTemporary(int Folder, const std::string& Name);
