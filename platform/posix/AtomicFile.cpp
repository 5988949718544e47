#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/FileServices.h"
#include "platform/SignalsHeld.h"

namespace {

constexpr int kNameTries = 64;
constexpr int kPlaceRounds = 4;

std::string FolderOf(const std::string& Path) {
  const size_t At = Path.rfind('/');
  if (At == std::string::npos) return ".";
  return At == 0 ? "/" : Path.substr(0, At);
}

std::string NameOf(const std::string& Path) { return Path.substr(Path.rfind('/') + 1); }

// Eight letters and digits that no other writer guesses: each thread draws its seed from
// the system once and steps it on (splitmix64), a system call saved per file.
std::string RandomSuffix() {
  static std::atomic<uint64_t> Counter{0};
  thread_local uint64_t State = 0;
  thread_local bool Seeded = false;
  if (!Seeded) {
    if (::getrandom(&State, sizeof State, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof State))
      State = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) *
                  0x9E3779B97F4A7C15ull ^
              (static_cast<uint64_t>(::getpid()) << 32) ^ Counter.fetch_add(1);
    Seeded = true;
  }
  uint64_t Bits = (State += 0x9E3779B97F4A7C15ull);
  Bits = (Bits ^ (Bits >> 30)) * 0xBF58476D1CE4E5B9ull;
  Bits = (Bits ^ (Bits >> 27)) * 0x94D049BB133111EBull;
  Bits ^= Bits >> 31;
  static const char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string Out(8, 'x');
  for (char& C : Out) {
    C = Alphabet[Bits % 62];
    Bits /= 62;
  }
  return Out;
}

// ".NAME.XXXXXXXX" beside the target: hidden, and plainly the target's.
std::string TempNameFor(const std::string& Name) {
  return "." + Name.substr(0, kMaxTemporaryStem) + "." + RandomSuffix();
}

// The temporary's path as the reasons show it: beside Path.
std::string TempPathFor(const std::string& Path, const std::string& Temp) {
  const std::string Folder = FolderOf(Path);
  return (Folder == "/" ? "" : Folder) + "/" + Temp;
}

// Writes all of Bytes; false with Error when a write fails or moves nothing.
bool WriteBytes(int Fd, std::string_view Bytes, int& Error) {
  const int64_t Size = static_cast<int64_t>(Bytes.size());
  if (WriteAll(Fd, Bytes.data(), Size) == Size) return true;
  Error = errno;
  return false;
}

// Some file systems (NFS, FUSE) report a failed write only when a descriptor of the file
// is closed, and every close asks them. A copy is closed, so the file stays open (and
// locked) until it is in place.
bool Flushed(int Fd) {
  TFd Copy(::dup(Fd));
  return Copy.Valid() && Copy.Close();
}

bool SameFile(int Folder, const std::string& Name, int Fd) {
  struct stat Named, Open;
  return ::fstatat(Folder, Name.c_str(), &Named, AT_SYMLINK_NOFOLLOW) == 0 && ::fstat(Fd, &Open) == 0 &&
         Named.st_ino == Open.st_ino && Named.st_dev == Open.st_dev;
}

// Links the unnamed file Fd as Name in Folder; false with errno (EEXIST: something is
// there). Linking the descriptor itself spares the path walk through /proc, but needs
// CAP_DAC_READ_SEARCH: the first refusal (ENOENT) sends the rest of the run the /proc way.
bool LinkUnnamed(int Fd, int Folder, const std::string& Name) {
  static std::atomic<bool> EmptyPathRefused{false};
  if (!EmptyPathRefused.load(std::memory_order_relaxed)) {
    if (::linkat(Fd, "", Folder, Name.c_str(), AT_EMPTY_PATH) == 0) return true;
    if (errno != ENOENT && errno != EPERM) return false;
    EmptyPathRefused.store(true, std::memory_order_relaxed);
  }
  const std::string Self = "/proc/self/fd/" + std::to_string(Fd);
  return ::linkat(AT_FDCWD, Self.c_str(), Folder, Name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

// Where a chain of symbolic links at Path ends (Path itself when it is none); the last
// link's target need not exist.
std::string FollowLinks(std::string Path) {
  for (int Hop = 0; Hop < 40; ++Hop) {
    char Target[PATH_MAX];
    const ssize_t N = ::readlink(Path.c_str(), Target, sizeof Target - 1);
    if (N < 0) return Path;
    const std::string To(Target, static_cast<size_t>(N));
    Path = To[0] == '/' ? To : FolderOf(Path) + "/" + To;
  }
  return Path;
}

TTargetState StateOf(const struct stat& St) {
  TTargetState State;
  if (!S_ISREG(St.st_mode)) {
    State.Kind = TTargetKind::tkRefused;
    State.What = FileKindText(St.st_mode);
    return State;
  }
  State.Kind = (St.st_mode & S_IWUSR) ? TTargetKind::tkFile : TTargetKind::tkReadOnly;
  State.Permissions = St.st_mode & 0777;
  State.Owner = St.st_uid;
  State.Group = St.st_gid;
  return State;
}

}  // namespace

TTargetState LookAtTarget(int Folder, const std::string& Name) {
  struct stat St;
  if (::fstatat(Folder >= 0 ? Folder : AT_FDCWD, Name.c_str(), &St, AT_SYMLINK_NOFOLLOW) == 0) return StateOf(St);
  TTargetState State;
  State.Errno = errno;
  State.Kind = errno == ENOENT ? TTargetKind::tkMissing : TTargetKind::tkUnknown;
  return State;
}

TAtomicFile::TAtomicFile(int Folder, const std::string& Name, const std::string& Path, const TAtomicOptions& Options)
    : Folder_(Folder), Name_(Name), Path_(Path), Options_(Options) {}

TAtomicFile::~TAtomicFile() { Discard(); }

bool TAtomicFile::Open() {
  if (Folder_ < 0) {
    if (Options_.FollowLink) Path_ = FollowLinks(Path_);
    OwnFolder_ = TFd(::open(FolderOf(Path_).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!OwnFolder_.Valid()) return Fail("cannot create a file in \"" + FolderOf(Path_) + "\"", errno);
    Folder_ = OwnFolder_.Get();
    Name_ = NameOf(Path_);
  }
  return true;
}

bool TAtomicFile::Begin() {
  if (Begun_) return Fd_.Valid();
  Begun_ = true;
  if (!Open()) return false;
  // An unnamed file first: it is named only once it is whole, and a new file gets no
  // other name. File systems without them (vfat, NFS) get a named one.
  Fd_ = TFd(::openat(Folder_, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, Options_.Mode));
  return Fd_.Valid() || MakeNamed(Options_.LikelyNew);
}

bool TAtomicFile::Write(std::string_view Bytes) {
  if (!Begin()) return false;
  int Error = 0;
  if (!WriteBytes(Fd_.Get(), Bytes, Error)) return Fail("cannot write \"" + Shown() + "\"", Error);
  Written_ += static_cast<int64_t>(Bytes.size());
  return true;
}

TAtomicWrite TAtomicFile::Commit() {
  if (!Begin()) return W_;
  if (!Flushed(Fd_.Get())) {
    Fail("cannot write \"" + Shown() + "\"", errno);
    return W_;
  }
  if ((Options_.Sync && ::fsync(Fd_.Get()) != 0) || (Options_.ExactMode && ::fchmod(Fd_.Get(), Options_.Mode) != 0)) {
    Fail("cannot write \"" + Shown() + "\"", errno);
    return W_;
  }
  if (!Options_.Guarded && !Options_.TakeOver && !Options_.LikelyNew) {
    // Nothing to judge or take over: one rename onto whatever stands there.
    if (Temp_.empty() && !NameUnnamed()) {
      if (errno == EEXIST) {
        Fail("cannot create a file in \"" + FolderOf(Path_) + "\"", EEXIST);
        return W_;
      }
      if (!CopyToNamed(false)) return W_;  // no way to name an unnamed file here
    }
    if (::renameat(Folder_, Temp_.c_str(), Folder_, Name_.c_str()) != 0) {
      Fail("cannot replace \"" + Path_ + "\"", errno);
      return W_;
    }
    return Done();
  }
  bool AsNew = Options_.LikelyNew;
  for (int Round = 0; Round < kPlaceRounds; ++Round) {
    if (AsNew) {
      // Where nothing stands, a link or a rename that never replaces needs no look: it
      // fails when something has come meanwhile, and the look below judges that.
      const bool Placed = Temp_.empty() ? LinkUnnamed(Fd_.Get(), Folder_, Name_)
                                        : ::renameat2(Folder_, Temp_.c_str(), Folder_, Name_.c_str(),
                                                      RENAME_NOREPLACE) == 0;
      if (Placed) return Done();
      if (errno != EEXIST) {
        if (Temp_.empty()) {  // no way to name an unnamed file here
          if (!CopyToNamed(true)) return W_;
          continue;
        }
        AsNew = false;  // a file system without RENAME_NOREPLACE
      }
    }
    // The last look: the target may have been made read-only or replaced by something that
    // is no file since the caller first looked.
    const TTargetState Now = LookAtTarget(Folder_, Name_);
    if (Options_.Guarded && (Now.Kind == TTargetKind::tkReadOnly || Now.Kind == TTargetKind::tkRefused)) {
      Discard();
      W_.Result = Now.Kind == TTargetKind::tkReadOnly ? TAtomicResult::arReadOnly : TAtomicResult::arRefused;
      W_.Reason = Now.Kind == TTargetKind::tkReadOnly ? "\"" + Path_ + "\" is read-only" : "\"" + Path_ + "\" is " + Now.What;
      return W_;
    }
    if (Now.Kind == TTargetKind::tkMissing && Round + 1 < kPlaceRounds) {
      AsNew = true;  // gone meanwhile: linked straight as the target after all
      continue;
    }
    if (Now.Kind == TTargetKind::tkFile) TakeOver(Now);
    if (Temp_.empty() && !NameUnnamed()) {
      if (errno == EEXIST) {
        Fail("cannot create a file in \"" + FolderOf(Path_) + "\"", EEXIST);
        return W_;
      }
      if (!CopyToNamed(false)) return W_;  // no way to name an unnamed file here
      if (Now.Kind == TTargetKind::tkFile) TakeOver(Now);
    }
    if (::renameat(Folder_, Temp_.c_str(), Folder_, Name_.c_str()) != 0) {
      Fail("cannot replace \"" + Path_ + "\"", errno);
      return W_;
    }
    return Done();
  }
  Fail("cannot replace \"" + Path_ + "\"", EAGAIN);  // something came and went, again and again
  return W_;
}

TAtomicWrite TAtomicFile::Done() {
  Temp_.clear();
  Fd_.Close();  // already flushed: a late complaint changes nothing of the file in place
  W_.Result = TAtomicResult::arWritten;
  return W_;
}

bool TAtomicFile::Fail(const std::string& What, int Error) {
  Discard();
  W_.Result = TAtomicResult::arFailed;
  W_.Errno = Error;
  W_.Reason = What + ": " + std::strerror(Error);
  return false;
}

// The new file goes: its temporary name first, while it is still locked.
void TAtomicFile::Discard() {
  if (!Temp_.empty()) ::unlinkat(Folder_, Temp_.c_str(), 0);
  Temp_.clear();
  Fd_.Close();
}

std::string TAtomicFile::Shown() const { return Temp_.empty() ? Path_ : TempPathFor(Path_, Temp_); }

// The replaced file's permission bits go to the new file, and its owner where the process
// may: root gives it the old owner, another user at most the old group (being a member).
// A file system that keeps no owners or modes (vfat) refuses; the file is written all the
// same.
void TAtomicFile::TakeOver(const TTargetState& Old) {
  if (!Options_.TakeOver) return;
  (void)::fchown(Fd_.Get(), ::geteuid() == 0 ? static_cast<uid_t>(Old.Owner) : static_cast<uid_t>(-1),
                 static_cast<gid_t>(Old.Group));
  (void)::fchmod(Fd_.Get(), Old.Permissions & 0777);
}

// Gives the unnamed file a temporary name, locked before the name exists; false with
// errno when it cannot be named.
bool TAtomicFile::NameUnnamed() {
  ::flock(Fd_.Get(), LOCK_EX | LOCK_NB);  // where there are no locks, no sweep can take it either
  for (int Try = 0; Try < kNameTries; ++Try) {
    const std::string Temp = TempNameFor(Name_);
    if (LinkUnnamed(Fd_.Get(), Folder_, Temp)) {
      Temp_ = Temp;
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

// The named way: a new file at a fresh temporary name, locked. Where it is to take a
// replaced file's bits, only the owner may read it until then (a new file's are Mode;
// one that was there when the caller looked and is gone by now keeps 0600 less umask).
bool TAtomicFile::MakeNamed(bool New) {
  Discard();
  const unsigned Mode = Options_.TakeOver && !New ? 0600 : Options_.Mode;
  int Error = EEXIST;
  for (int Try = 0; Try < kNameTries && !Fd_.Valid(); ++Try) {
    const std::string Temp = TempNameFor(Name_);
    TFd Fd(::openat(Folder_, Temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, Mode));
    if (!Fd.Valid()) {
      Error = errno;
      if (Error != EEXIST) break;
      continue;
    }
    // A sweep that opened the name before this lock takes it for an orphan: another name.
    const bool Taken = ::flock(Fd.Get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    if (Taken || !SameFile(Folder_, Temp, Fd.Get())) {
      if (SameFile(Folder_, Temp, Fd.Get())) ::unlinkat(Folder_, Temp.c_str(), 0);
      continue;
    }
    Fd_ = std::move(Fd);
    Temp_ = Temp;
  }
  if (!Fd_.Valid()) return Fail("cannot create a file in \"" + FolderOf(Path_) + "\"", Error);
  return true;
}

// The unnamed file's bytes go to a named one, for a folder that cannot name it.
bool TAtomicFile::CopyToNamed(bool New) {
  TFd Unnamed = std::move(Fd_);
  if (!MakeNamed(New)) return false;
  if (Options_.ExactMode && ::fchmod(Fd_.Get(), Options_.Mode) != 0)
    return Fail("cannot write \"" + Shown() + "\"", errno);
  char Buffer[65536];
  for (int64_t At = 0; At < Written_;) {
    const int64_t Want = std::min<int64_t>(sizeof Buffer, Written_ - At);
    if (PReadAll(Unnamed.Get(), Buffer, Want, At) != Want) return Fail("cannot write \"" + Shown() + "\"", errno);
    int Error = 0;
    if (!WriteBytes(Fd_.Get(), std::string_view(Buffer, static_cast<size_t>(Want)), Error))
      return Fail("cannot write \"" + Shown() + "\"", Error);
    At += Want;
  }
  if (!Flushed(Fd_.Get()) || (Options_.Sync && ::fsync(Fd_.Get()) != 0))
    return Fail("cannot write \"" + Shown() + "\"", errno);
  return true;
}

TAtomicWrite WriteFileAtomically(int Folder, const std::string& Name, const std::string& Path, std::string_view Bytes,
                                 const TAtomicOptions& Options) {
  // A signal that ends the program must not come between the temporary file's name and
  // its rename or removal: it would be left beside the target.
  const TSignalsHeld Held;
  TAtomicFile File(Folder, Name, Path, Options);
  if (!File.Write(Bytes)) return File.Failure();
  return File.Commit();
}

TAtomicWrite WriteFileAtomically(const std::string& Path, std::string_view Bytes, const TAtomicOptions& Options) {
  return WriteFileAtomically(-1, "", Path, Bytes, Options);
}

std::string TemporaryStemOf(const std::string& Name) {
  constexpr size_t kSuffix = 9;  // "." and eight letters or digits
  if (Name.size() < 2 + kSuffix || Name[0] != '.' || Name[Name.size() - kSuffix] != '.') return "";
  for (size_t I = Name.size() - kSuffix + 1; I < Name.size(); ++I)
    if (!std::isalnum(static_cast<unsigned char>(Name[I]))) return "";
  return Name.substr(1, Name.size() - 1 - kSuffix);
}

bool RemoveOrphanTemporary(int Folder, const std::string& Name) {
  struct stat St;
  if (::fstatat(Folder, Name.c_str(), &St, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(St.st_mode)) return false;
  if (::geteuid() != 0 && St.st_uid != ::geteuid()) return false;
  TFd Fd(::openat(Folder, Name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!Fd.Valid() && errno == EACCES)  // the old file's bits may give the owner no read
    Fd = TFd(::openat(Folder, Name.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat Open;
  if (!Fd.Valid() || ::fstat(Fd.Get(), &Open) != 0 || Open.st_ino != St.st_ino || Open.st_dev != St.st_dev)
    return false;
  // A live writer holds the lock from before the name exists until the name is gone.
  if (::flock(Fd.Get(), LOCK_EX | LOCK_NB) != 0) return false;
  // Only the file that was locked, should the name have moved meanwhile.
  return SameFile(Folder, Name, Fd.Get()) && ::unlinkat(Folder, Name.c_str(), 0) == 0;
}
