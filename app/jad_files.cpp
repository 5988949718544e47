#include "app/jad_files.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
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
std::string TempPathFor(const std::string& Path) {
  std::string Stem = JarFileName(Path);  // the name after the last "/"
  if (Stem.size() > kMaxTempStem) Stem.resize(kMaxTempStem);
  const std::string Folder = FolderOf(Path);
  return (Folder == "/" ? "" : Folder) + "/." + Stem + "." + RandomSuffix();
}

// Writes all of Bytes; false with Error when a write fails or moves nothing.
bool WriteBytes(int Fd, const std::string& Bytes, int& Error) {
  const int64_t Size = static_cast<int64_t>(Bytes.size());
  if (WriteAll(Fd, Bytes.data(), Size) == Size) return true;
  Error = errno;
  return false;
}

// A new named file at a fresh temporary path; -1 with Error when none can be made.
int CreateNamed(const std::string& Path, std::string& Temp, int& Error) {
  for (int Try = 0; Try < kNameTries; ++Try) {
    Temp = TempPathFor(Path);
    const int Fd = ::open(Temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (Fd >= 0) return Fd;
    Error = errno;
    if (Error != EEXIST) break;
  }
  Temp.clear();
  return -1;
}

// Gives an unnamed file (O_TMPFILE) a temporary name; false when it cannot. Linking the
// descriptor itself spares the path walk through /proc, but needs CAP_DAC_READ_SEARCH:
// the first refusal (ENOENT) sends the rest of the run the /proc way.
bool NameUnnamed(int Fd, const std::string& Path, std::string& Temp) {
  static std::atomic<bool> EmptyPathRefused{false};
  const std::string Self = "/proc/self/fd/" + std::to_string(Fd);
  for (int Try = 0; Try < kNameTries; ++Try) {
    Temp = TempPathFor(Path);
    if (!EmptyPathRefused.load(std::memory_order_relaxed)) {
      if (::linkat(Fd, "", AT_FDCWD, Temp.c_str(), AT_EMPTY_PATH) == 0) return true;
      if (errno == EEXIST) continue;
      if (errno != ENOENT && errno != EPERM) break;
      EmptyPathRefused.store(true, std::memory_order_relaxed);
    }
    if (::linkat(AT_FDCWD, Self.c_str(), AT_FDCWD, Temp.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
    if (errno != EEXIST) break;
  }
  Temp.clear();
  return false;
}

}  // namespace

TJadPathState LookAtJadPath(const std::string& Path) {
  TJadPathState State;
  struct stat St;
  if (::lstat(Path.c_str(), &St) != 0) {
    State.Errno = errno;
    State.Kind = errno == ENOENT ? TJadPathKind::jpMissing : TJadPathKind::jpUnknown;
    return State;
  }
  if (!S_ISREG(St.st_mode)) {
    State.Kind = TJadPathKind::jpRefused;
    State.What = FileKindText(St.st_mode);
  } else {
    State.Kind = (St.st_mode & S_IWUSR) ? TJadPathKind::jpFile : TJadPathKind::jpReadOnly;
  }
  return State;
}

TJadWrite WriteJadFile(const std::string& Path, const std::string& Bytes, bool LikelyNew) {
  TJadWrite W;
  std::string Temp;
  auto Fail = [&](const std::string& What, int Error) {
    if (!Temp.empty()) ::unlink(Temp.c_str());
    W.Result = TJadWriteResult::jwFailed;
    W.Errno = Error;
    W.Reason = What + ": " + std::strerror(Error);
    return W;
  };
  int Error = 0;
  // A signal that ends the program must not come between the temporary file's name and
  // its rename or removal: it would be left beside the JAD.
  const TSignalsHeld Held;

  // An unnamed file first: a crash while it is written leaves nothing behind. It gets a
  // name only once it is whole. File systems without them (vfat, NFS) get a named one.
  TFd Fd(::open(FolderOf(Path).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644));
  if (Fd.Valid()) {
    if (!WriteBytes(Fd.Get(), Bytes, Error)) return Fail("cannot write \"" + Path + "\"", Error);
    if (!NameUnnamed(Fd.Get(), Path, Temp)) Fd.Close();
  }
  if (!Fd.Valid()) {
    Fd = TFd(CreateNamed(Path, Temp, Error));
    if (!Fd.Valid()) return Fail("cannot create a file in \"" + FolderOf(Path) + "\"", Error);
    if (!WriteBytes(Fd.Get(), Bytes, Error)) return Fail("cannot write \"" + Temp + "\"", Error);
  }
  // Some file systems (NFS, FUSE) report a failed write only here.
  if (!Fd.Close()) return Fail("cannot write \"" + Temp + "\"", errno);

  // Where nothing stood, a rename that never replaces needs no last look: it fails when
  // something has come meanwhile, and the look below judges that.
  if (LikelyNew && ::renameat2(AT_FDCWD, Temp.c_str(), AT_FDCWD, Path.c_str(), RENAME_NOREPLACE) == 0) {
    W.Result = TJadWriteResult::jwWritten;
    return W;
  }
  // The last look before the rename: the JAD may have been made read-only or replaced by
  // something that is no file since the step first looked.
  const TJadPathState Now = LookAtJadPath(Path);
  if (Now.Kind == TJadPathKind::jpReadOnly || Now.Kind == TJadPathKind::jpRefused) {
    ::unlink(Temp.c_str());
    W.Result = Now.Kind == TJadPathKind::jpReadOnly ? TJadWriteResult::jwReadOnly : TJadWriteResult::jwRefused;
    W.Reason = Now.Kind == TJadPathKind::jpReadOnly ? "\"" + Path + "\" is read-only"
                                                    : "\"" + Path + "\" is " + Now.What;
    return W;
  }
  if (::rename(Temp.c_str(), Path.c_str()) != 0) return Fail("cannot replace \"" + Path + "\"", errno);
  W.Result = TJadWriteResult::jwWritten;
  return W;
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
