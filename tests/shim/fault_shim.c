// A fault injector for tests, loaded with LD_PRELOAD into a program under test: the Nth
// call of one kind on the files of some folders fails with a chosen errno.
//   QUILLET_FAULT_OP     write | read | close | rename | fsync | readdir
//   QUILLET_FAULT_NTH    which call fails (1 is the first)
//   QUILLET_FAULT_ERRNO  the errno it fails with (5 EIO, 28 ENOSPC)
//   QUILLET_FAULT_PATHS  folders, separated by "|": only files opened below them count
//                        (for rename: the target's path; for readdir: the folder listed;
//                        a path relative to a folder descriptor counts by that folder's path)
//   QUILLET_FAULT_MARK   a file made when the fault is injected, so a test knows it was
#define _GNU_SOURCE
#include <dirent.h>
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <unistd.h>

#define MAX_FD 4096

static char Tracked[MAX_FD];
static int Calls;

static const char* Env(const char* Name) {
  const char* V = getenv(Name);
  return V ? V : "";
}

static int Watched(const char* Path) {
  const char* Paths = Env("QUILLET_FAULT_PATHS");
  if (!Path || !*Paths) return 0;
  while (*Paths) {
    const char* End = strchr(Paths, '|');
    size_t N = End ? (size_t)(End - Paths) : strlen(Paths);
    if (N > 0 && strncmp(Path, Paths, N) == 0) return 1;
    if (!End) break;
    Paths = End + 1;
  }
  return 0;
}

static void Mark(void) {
  static int (*RealOpen)(const char*, int, ...);
  static int (*RealClose)(int);
  if (!RealOpen) RealOpen = (int (*)(const char*, int, ...))dlsym(RTLD_NEXT, "open");
  if (!RealClose) RealClose = (int (*)(int))dlsym(RTLD_NEXT, "close");
  const char* M = Env("QUILLET_FAULT_MARK");
  if (!*M) return;
  int Fd = RealOpen(M, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (Fd >= 0) RealClose(Fd);
}

// True when this call is the one to fail (errno is set).
static int Fails(const char* Op) {
  if (strcmp(Env("QUILLET_FAULT_OP"), Op) != 0) return 0;
  if (++Calls != atoi(Env("QUILLET_FAULT_NTH"))) return 0;
  Mark();
  errno = atoi(Env("QUILLET_FAULT_ERRNO"));
  return 1;
}

static int TrackedFd(int Fd) { return Fd >= 0 && Fd < MAX_FD && Tracked[Fd]; }

static void Track(int Fd, const char* Path) {
  if (Fd >= 0 && Fd < MAX_FD) Tracked[Fd] = (char)Watched(Path);
}

// Whether Path, relative to the folder descriptor Dir, lies below a watched folder.
static int WatchedAt(int Dir, const char* Path) {
  if (!Path) return 0;
  if (Path[0] == '/' || Dir == AT_FDCWD) return Watched(Path);
  char Link[64], Full[8192];
  snprintf(Link, sizeof Link, "/proc/self/fd/%d", Dir);
  ssize_t N = readlink(Link, Full, sizeof Full - 2);
  if (N <= 0) return 0;
  Full[N] = '/';
  snprintf(Full + N + 1, sizeof Full - (size_t)N - 1, "%s", Path);
  return Watched(Full);
}

static void TrackAt(int Fd, int Dir, const char* Path) {
  if (Fd >= 0 && Fd < MAX_FD) Tracked[Fd] = (char)WatchedAt(Dir, Path);
}

#define REAL(Name)                  \
  static __typeof__(&Name) Real_##Name; \
  if (!Real_##Name) Real_##Name = (__typeof__(&Name))dlsym(RTLD_NEXT, #Name)

static mode_t ModeOf(int Flags, va_list Args) {
  return (Flags & O_CREAT) || (Flags & __O_TMPFILE) == __O_TMPFILE ? (mode_t)va_arg(Args, int) : 0;
}

int open(const char* Path, int Flags, ...) {
  REAL(open);
  va_list A;
  va_start(A, Flags);
  mode_t Mode = ModeOf(Flags, A);
  va_end(A);
  int Fd = Real_open(Path, Flags, Mode);
  Track(Fd, Path);
  return Fd;
}

int open64(const char* Path, int Flags, ...) {
  REAL(open64);
  va_list A;
  va_start(A, Flags);
  mode_t Mode = ModeOf(Flags, A);
  va_end(A);
  int Fd = Real_open64(Path, Flags, Mode);
  Track(Fd, Path);
  return Fd;
}

int openat(int Dir, const char* Path, int Flags, ...) {
  REAL(openat);
  va_list A;
  va_start(A, Flags);
  mode_t Mode = ModeOf(Flags, A);
  va_end(A);
  int Fd = Real_openat(Dir, Path, Flags, Mode);
  TrackAt(Fd, Dir, Path);
  return Fd;
}

int openat64(int Dir, const char* Path, int Flags, ...) {
  REAL(openat64);
  va_list A;
  va_start(A, Flags);
  mode_t Mode = ModeOf(Flags, A);
  va_end(A);
  int Fd = Real_openat64(Dir, Path, Flags, Mode);
  TrackAt(Fd, Dir, Path);
  return Fd;
}

int close(int Fd) {
  REAL(close);
  int Watch = TrackedFd(Fd);
  if (Fd >= 0 && Fd < MAX_FD) Tracked[Fd] = 0;
  if (Watch && Fails("close")) {
    int Error = errno;
    Real_close(Fd);  // Linux lets the descriptor go even when close fails
    errno = Error;
    return -1;
  }
  return Real_close(Fd);
}

ssize_t write(int Fd, const void* Buf, size_t N) {
  REAL(write);
  if (TrackedFd(Fd) && Fails("write")) return -1;
  return Real_write(Fd, Buf, N);
}

ssize_t pwrite(int Fd, const void* Buf, size_t N, off_t At) {
  REAL(pwrite);
  if (TrackedFd(Fd) && Fails("write")) return -1;
  return Real_pwrite(Fd, Buf, N, At);
}

ssize_t pwrite64(int Fd, const void* Buf, size_t N, off_t At) {
  REAL(pwrite64);
  if (TrackedFd(Fd) && Fails("write")) return -1;
  return Real_pwrite64(Fd, Buf, N, At);
}

ssize_t read(int Fd, void* Buf, size_t N) {
  REAL(read);
  if (TrackedFd(Fd) && Fails("read")) return -1;
  return Real_read(Fd, Buf, N);
}

ssize_t pread(int Fd, void* Buf, size_t N, off_t At) {
  REAL(pread);
  if (TrackedFd(Fd) && Fails("read")) return -1;
  return Real_pread(Fd, Buf, N, At);
}

ssize_t pread64(int Fd, void* Buf, size_t N, off_t At) {
  REAL(pread64);
  if (TrackedFd(Fd) && Fails("read")) return -1;
  return Real_pread64(Fd, Buf, N, At);
}

int rename(const char* From, const char* To) {
  REAL(rename);
  if (Watched(To) && Fails("rename")) return -1;
  return Real_rename(From, To);
}

int renameat(int FromDir, const char* From, int ToDir, const char* To) {
  REAL(renameat);
  if (WatchedAt(ToDir, To) && Fails("rename")) return -1;
  return Real_renameat(FromDir, From, ToDir, To);
}

int renameat2(int FromDir, const char* From, int ToDir, const char* To, unsigned Flags) {
  REAL(renameat2);
  if (WatchedAt(ToDir, To) && Fails("rename")) return -1;
  return Real_renameat2(FromDir, From, ToDir, To, Flags);
}

// A copy of a watched descriptor is watched: closing it asks the file system too.
int dup(int Fd) {
  REAL(dup);
  int Copy = Real_dup(Fd);
  if (Copy >= 0 && Copy < MAX_FD) Tracked[Copy] = (char)TrackedFd(Fd);
  return Copy;
}

int fsync(int Fd) {
  REAL(fsync);
  if (TrackedFd(Fd) && Fails("fsync")) return -1;
  return Real_fsync(Fd);
}

// mkstemp opens its file inside the C library, where open() is not seen.
int mkstemp(char* Template) {
  REAL(mkstemp);
  int Fd = Real_mkstemp(Template);
  Track(Fd, Template);
  return Fd;
}

int mkstemp64(char* Template) {
  REAL(mkstemp64);
  int Fd = Real_mkstemp64(Template);
  Track(Fd, Template);
  return Fd;
}

// A listing's folder is known by its descriptor's path: it may have been opened relative
// to another folder.
static int WatchedListing(DIR* D) {
  char Link[64], Path[4096];
  snprintf(Link, sizeof Link, "/proc/self/fd/%d", dirfd(D));
  ssize_t N = readlink(Link, Path, sizeof Path - 1);
  if (N <= 0) return 0;
  Path[N] = 0;
  return Watched(Path);
}

struct dirent* readdir(DIR* D) {
  REAL(readdir);
  if (strcmp(Env("QUILLET_FAULT_OP"), "readdir") == 0 && WatchedListing(D) && Fails("readdir")) return NULL;
  return Real_readdir(D);
}

struct dirent64* readdir64(DIR* D) {
  REAL(readdir64);
  if (strcmp(Env("QUILLET_FAULT_OP"), "readdir") == 0 && WatchedListing(D) && Fails("readdir")) return NULL;
  return Real_readdir64(D);
}
