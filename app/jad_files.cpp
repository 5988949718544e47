#include "app/jad_files.h"

#include <fcntl.h>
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

#include "app/jad_compose.h"
#include "platform/Exceptions.h"
#include "platform/FileDescriptor.h"
#include "platform/FileServices.h"
#include "platform/SignalsHeld.h"
#include "platform/Stream.h"

// Durability: the JAD is not fsynced before the rename. An fsync costs 10 to 20 ms per
// JAD on ext4, which a folder of 100,000 JARs cannot pay, and a JAD is made again from
// its JAR at any time. What the rename gives without it: other processes, and a crash of
// this one (kill -9 included), see the old JAD or the whole new one, never a mix. After
// a crash of the whole system ext4 (auto_da_alloc) and btrfs write a file renamed over
// another before the rename itself, so the JAD is old or new there too; elsewhere it can
// be empty and is made again.

namespace {

constexpr size_t kMaxTempStem = 200;  // of the JAD's name in the new file's: within NAME_MAX
constexpr int kNameTries = 64;

std::string FolderOf(const std::string& Path) {
  const size_t At = Path.rfind('/');
  if (At == std::string::npos) return ".";
  return At == 0 ? "/" : Path.substr(0, At);
}

// Eight letters and digits that no other writer guesses: each thread draws its seed from
// the system once and steps it on (splitmix64), a system call saved per JAD.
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

// ".NAME.jad.XXXXXXXX" beside the JAD: hidden, and plainly the JAD's.
std::string TempNameFor(const std::string& Name) {
  return "." + Name.substr(0, kMaxTempStem) + "." + RandomSuffix();
}

// The temporary's path as the reasons show it: beside Path.
std::string TempPathFor(const std::string& Path, const std::string& Temp) {
  const std::string Folder = FolderOf(Path);
  return (Folder == "/" ? "" : Folder) + "/" + Temp;
}

// Writes all of Bytes; false with Error when a write fails or moves nothing.
bool WriteBytes(int Fd, const std::string& Bytes, int& Error) {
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

// The replaced JAD's permission bits go to the new file, and its owner where the process
// may: root gives it the old owner, another user at most the old group (being a member).
// A file system that keeps no owners or modes (vfat) refuses; the JAD is written all the
// same.
void TakeOver(int Fd, const TJadPathState& Old) {
  (void)::fchown(Fd, ::geteuid() == 0 ? static_cast<uid_t>(Old.Owner) : static_cast<uid_t>(-1),
                 static_cast<gid_t>(Old.Group));
  (void)::fchmod(Fd, Old.Permissions & 0777);
}

// One write of one JAD; see jad_files.h for its states.
class TJadWriter {
public:
  TJadWriter(int Folder, const std::string& Name, const std::string& Path) : Folder_(Folder), Name_(Name), Path_(Path) {}

  TJadWrite Write(const std::string& Bytes, bool LikelyNew) {
    // A signal that ends the program must not come between the temporary file's name and
    // its rename or removal: it would be left beside the JAD.
    const TSignalsHeld Held;
    // An unnamed file first: it is named only once it is whole, and a new JAD gets no
    // other name. File systems without them (vfat, NFS) get a named one.
    Fd_ = TFd(::openat(Folder_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644));
    if (Fd_.Valid()) {
      int Error = 0;
      if (!WriteBytes(Fd_.Get(), Bytes, Error)) return Fail("cannot write \"" + Path_ + "\"", Error);
      if (!Flushed(Fd_.Get())) return Fail("cannot write \"" + Path_ + "\"", errno);
    } else if (!WriteNamed(Bytes, LikelyNew)) {
      return W_;
    }

    bool AsNew = LikelyNew;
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
            if (!WriteNamed(Bytes, true)) return W_;
            continue;
          }
          AsNew = false;  // a file system without RENAME_NOREPLACE
        }
      }
      // The last look: the JAD may have been made read-only or replaced by something that
      // is no file since the step first looked.
      const TJadPathState Now = LookAtJadIn(Folder_, Name_);
      if (Now.Kind == TJadPathKind::jpReadOnly || Now.Kind == TJadPathKind::jpRefused) {
        Discard();
        W_.Result = Now.Kind == TJadPathKind::jpReadOnly ? TJadWriteResult::jwReadOnly : TJadWriteResult::jwRefused;
        W_.Reason = Now.Kind == TJadPathKind::jpReadOnly ? "\"" + Path_ + "\" is read-only"
                                                         : "\"" + Path_ + "\" is " + Now.What;
        return W_;
      }
      if (Now.Kind == TJadPathKind::jpMissing && Round + 1 < kPlaceRounds) {
        AsNew = true;  // gone meanwhile: linked straight as the JAD after all
        continue;
      }
      if (Now.Kind == TJadPathKind::jpFile) TakeOver(Fd_.Get(), Now);
      if (Temp_.empty() && !NameUnnamed()) {
        if (errno == EEXIST) return Fail("cannot create a file in \"" + FolderOf(Path_) + "\"", EEXIST);
        if (!WriteNamed(Bytes, false)) return W_;  // no way to name an unnamed file here
        if (Now.Kind == TJadPathKind::jpFile) TakeOver(Fd_.Get(), Now);
      }
      if (::renameat(Folder_, Temp_.c_str(), Folder_, Name_.c_str()) != 0)
        return Fail("cannot replace \"" + Path_ + "\"", errno);
      return Done();
    }
    return Fail("cannot replace \"" + Path_ + "\"", EAGAIN);  // something came and went, again and again
  }

private:
  static constexpr int kPlaceRounds = 4;

  TJadWrite Done() {
    Temp_.clear();
    Fd_.Close();  // already flushed: a late complaint changes nothing of the JAD in place
    W_.Result = TJadWriteResult::jwWritten;
    return W_;
  }

  TJadWrite Fail(const std::string& What, int Error) {
    Discard();
    W_.Result = TJadWriteResult::jwFailed;
    W_.Errno = Error;
    W_.Reason = What + ": " + std::strerror(Error);
    return W_;
  }

  // The new file goes: its temporary name first, while it is still locked.
  void Discard() {
    if (!Temp_.empty()) ::unlinkat(Folder_, Temp_.c_str(), 0);
    Temp_.clear();
    Fd_.Close();
  }

  // Gives the unnamed file a temporary name, locked before the name exists; false with
  // errno when it cannot be named.
  bool NameUnnamed() {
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

  // The named way: a new file at a fresh temporary name, locked, written whole. Only
  // the owner may read it until it takes the old JAD's bits (a new JAD's are 0644; one
  // that was there when the step looked and is gone by now keeps 0600 less umask).
  bool WriteNamed(const std::string& Bytes, bool New) {
    Discard();
    int Error = EEXIST;
    for (int Try = 0; Try < kNameTries && !Fd_.Valid(); ++Try) {
      const std::string Temp = TempNameFor(Name_);
      TFd Fd(::openat(Folder_, Temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, New ? 0644 : 0600));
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
    if (!Fd_.Valid()) {
      Fail("cannot create a file in \"" + FolderOf(Path_) + "\"", Error);
      return false;
    }
    const std::string Shown = TempPathFor(Path_, Temp_);
    if (!WriteBytes(Fd_.Get(), Bytes, Error)) {
      Fail("cannot write \"" + Shown + "\"", Error);
      return false;
    }
    if (!Flushed(Fd_.Get())) {
      Fail("cannot write \"" + Shown + "\"", errno);
      return false;
    }
    return true;
  }

  const int Folder_;
  const std::string& Name_;
  const std::string& Path_;
  TFd Fd_;
  std::string Temp_;  // the temporary name, while the file has one
  TJadWrite W_;
};

TJadPathState StateOf(const struct stat& St) {
  TJadPathState State;
  if (!S_ISREG(St.st_mode)) {
    State.Kind = TJadPathKind::jpRefused;
    State.What = FileKindText(St.st_mode);
    return State;
  }
  State.Kind = (St.st_mode & S_IWUSR) ? TJadPathKind::jpFile : TJadPathKind::jpReadOnly;
  State.Permissions = St.st_mode & 0777;
  State.Owner = St.st_uid;
  State.Group = St.st_gid;
  return State;
}

}  // namespace

TJadPathState LookAtJadPath(const std::string& Path) { return LookAtJadIn(AT_FDCWD, Path); }

TJadPathState LookAtJadIn(int Folder, const std::string& Name) {
  struct stat St;
  if (::fstatat(Folder, Name.c_str(), &St, AT_SYMLINK_NOFOLLOW) == 0) return StateOf(St);
  TJadPathState State;
  State.Errno = errno;
  State.Kind = errno == ENOENT ? TJadPathKind::jpMissing : TJadPathKind::jpUnknown;
  return State;
}

TJadWrite WriteJadFile(const std::string& Path, const std::string& Bytes, bool LikelyNew) {
  const TFd Folder(::open(FolderOf(Path).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!Folder.Valid()) {
    TJadWrite W;
    W.Errno = errno;
    W.Reason = "cannot create a file in \"" + FolderOf(Path) + "\": " + std::strerror(W.Errno);
    return W;
  }
  return WriteJadFileIn(Folder.Get(), JarFileName(Path), Path, Bytes, LikelyNew);
}

TJadWrite WriteJadFileIn(int Folder, const std::string& Name, const std::string& Path, const std::string& Bytes,
                         bool LikelyNew) {
  return TJadWriter(Folder, Name, Path).Write(Bytes, LikelyNew);
}

bool IsJadTemporaryName(const std::string& Name) {
  constexpr size_t kSuffix = 9;  // "." and eight letters or digits
  if (Name.size() < 1 + 4 + kSuffix || Name[0] != '.' || Name[Name.size() - kSuffix] != '.') return false;
  for (size_t I = Name.size() - kSuffix + 1; I < Name.size(); ++I)
    if (!std::isalnum(static_cast<unsigned char>(Name[I]))) return false;
  const std::string Stem = Name.substr(1, Name.size() - 1 - kSuffix);
  return Stem.size() == kMaxTempStem || Stem.compare(Stem.size() - 4, 4, ".jad") == 0;
}

bool RemoveOrphanJadTemporary(int Folder, const std::string& Name) {
  struct stat St;
  if (::fstatat(Folder, Name.c_str(), &St, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(St.st_mode)) return false;
  if (::geteuid() != 0 && St.st_uid != ::geteuid()) return false;
  TFd Fd(::openat(Folder, Name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!Fd.Valid() && errno == EACCES)  // the old JAD's bits may give the owner no read
    Fd = TFd(::openat(Folder, Name.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat Open;
  if (!Fd.Valid() || ::fstat(Fd.Get(), &Open) != 0 || Open.st_ino != St.st_ino || Open.st_dev != St.st_dev)
    return false;
  // A live writer holds the lock from before the name exists until the name is gone.
  if (::flock(Fd.Get(), LOCK_EX | LOCK_NB) != 0) return false;
  // Only the file that was locked, should the name have moved meanwhile.
  return SameFile(Folder, Name, Fd.Get()) && ::unlinkat(Folder, Name.c_str(), 0) == 0;
}

std::string ReadFileBytes(const std::string& Path, int64_t Limit, size_t Spare) {
  TFileStream Stream(Path, fmOpenRead | fmShareDenyNone);
  const int64_t Size = Stream.Size();
  if (Size > Limit)
    throw Exception("\"" + Path + "\" holds " + std::to_string(Size) + " bytes, more than " + std::to_string(Limit));
  std::string Bytes;
  Bytes.reserve(static_cast<size_t>(Size) + Spare);
  Bytes.resize(static_cast<size_t>(Size));
  if (PReadAll(Stream.Handle(), Bytes.data(), Size, 0) != Size) {
    if (errno != 0) throw EStreamError("Cannot read file \"" + Path + "\". " + std::strerror(errno));
    throw EStreamError("Cannot read file \"" + Path + "\". It ended early");
  }
  return Bytes;
}
