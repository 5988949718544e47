// Holds a program under test inside one kind of call, so that a test can send a signal
// at a known moment. Loaded with LD_PRELOAD; each call whose path holds the match sleeps
// before it runs.
//   QUILLET_PAUSE_CALL   open | rename (for rename: the target's path)
//   QUILLET_PAUSE_MATCH  a part of the path
//   QUILLET_PAUSE_MS     how long each such call sleeps
//   QUILLET_PAUSE_MARK   a file made as the sleep begins, so the test knows it is there
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

static const char* Env(const char* Name) {
  const char* V = getenv(Name);
  return V ? V : "";
}

static void PauseIf(const char* Call, const char* Path) {
  const char* Match = Env("QUILLET_PAUSE_MATCH");
  if (strcmp(Env("QUILLET_PAUSE_CALL"), Call) != 0 || !Path || !*Match || !strstr(Path, Match)) return;
  const int Saved = errno;
  const char* Mark = Env("QUILLET_PAUSE_MARK");
  if (*Mark) {
    // The system call itself: the open below is the one this shim stands in for.
    const long Fd = syscall(SYS_openat, AT_FDCWD, Mark, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (Fd >= 0) syscall(SYS_close, Fd);
  }
  const long Ms = atol(Env("QUILLET_PAUSE_MS"));
  struct timespec T = {Ms / 1000, (Ms % 1000) * 1000000L};
  while (nanosleep(&T, &T) != 0 && errno == EINTR) {
  }
  errno = Saved;
}

#define REAL(Name)                      \
  static __typeof__(&Name) Real_##Name; \
  if (!Real_##Name) Real_##Name = (__typeof__(&Name))dlsym(RTLD_NEXT, #Name)

static mode_t ModeOf(int Flags, va_list Args) {
  return (Flags & O_CREAT) || (Flags & __O_TMPFILE) == __O_TMPFILE ? (mode_t)va_arg(Args, int) : 0;
}

#define OPEN(Name)                              \
  int Name(const char* Path, int Flags, ...) {  \
    REAL(Name);                                 \
    va_list A;                                  \
    va_start(A, Flags);                         \
    mode_t Mode = ModeOf(Flags, A);             \
    va_end(A);                                  \
    PauseIf("open", Path);                      \
    return Real_##Name(Path, Flags, Mode);      \
  }
#define OPENAT(Name)                                     \
  int Name(int Dir, const char* Path, int Flags, ...) {  \
    REAL(Name);                                          \
    va_list A;                                           \
    va_start(A, Flags);                                  \
    mode_t Mode = ModeOf(Flags, A);                      \
    va_end(A);                                           \
    PauseIf("open", Path);                               \
    return Real_##Name(Dir, Path, Flags, Mode);          \
  }

OPEN(open)
OPEN(open64)
OPENAT(openat)
OPENAT(openat64)

int rename(const char* From, const char* To) {
  REAL(rename);
  PauseIf("rename", To);
  return Real_rename(From, To);
}

int renameat(int FromDir, const char* From, int ToDir, const char* To) {
  REAL(renameat);
  PauseIf("rename", To);
  return Real_renameat(FromDir, From, ToDir, To);
}

int renameat2(int FromDir, const char* From, int ToDir, const char* To, unsigned int Flags) {
  REAL(renameat2);
  PauseIf("rename", To);
  return Real_renameat2(FromDir, From, ToDir, To, Flags);
}
