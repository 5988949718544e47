// The descriptor owner and the loops that move a whole buffer: short transfers, interrupted
// calls, the end of a file and failed writes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>
#include <thread>

#include "platform/FileDescriptor.h"
#include "support/TempDir.h"

namespace {

bool IsOpen(int Fd) { return ::fcntl(Fd, F_GETFD) != -1; }

// Stops the test program rather than let a broken loop hang the suite.
struct TWatchdog {
  TWatchdog() { ::alarm(20); }
  ~TWatchdog() { ::alarm(0); }
};

std::atomic<int> Interrupts{0};
void CountInterrupt(int) { Interrupts.fetch_add(1); }

TEST(Descriptor, OwnerClosesOnceAndHandsOver) {
  int Raw = -1;
  {
    TFd Fd(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    ASSERT_TRUE(Fd.Valid());
    Raw = Fd.Get();
    TFd Moved(std::move(Fd));
    EXPECT_FALSE(Fd.Valid());
    EXPECT_EQ(Moved.Get(), Raw);
    EXPECT_TRUE(IsOpen(Raw));
  }
  EXPECT_FALSE(IsOpen(Raw));

  TFd Fd(::open("/dev/null", O_RDONLY | O_CLOEXEC));
  Raw = Fd.Get();
  EXPECT_TRUE(Fd.Close());
  EXPECT_FALSE(IsOpen(Raw));
  EXPECT_TRUE(Fd.Close());  // nothing left to close
  EXPECT_EQ(Fd.Get(), -1);

  TFd Kept(::open("/dev/null", O_RDONLY | O_CLOEXEC));
  Raw = Kept.Release();
  Kept.Close();
  EXPECT_TRUE(IsOpen(Raw));
  ::close(Raw);
}

TEST(Descriptor, ReadAllGoesOnAfterShortReadsAndStopsAtTheEnd) {
  TWatchdog Watch;
  int P[2];
  ASSERT_EQ(::pipe(P), 0);
  // More than a pipe holds: the reader sees it in several short reads.
  const std::string Sent(200000, 'q');
  std::thread Writer([&] {
    EXPECT_EQ(WriteAll(P[1], Sent.data(), static_cast<int64_t>(Sent.size())), 200000);
    ::close(P[1]);
  });
  std::string Got(300000, '\0');
  errno = EINVAL;
  EXPECT_EQ(ReadAll(P[0], Got.data(), 300000), 200000);
  EXPECT_EQ(errno, 0);  // the end, no error
  Writer.join();
  EXPECT_EQ(Got.substr(0, 200000), Sent);
  ::close(P[0]);
}

TEST(Descriptor, ReadAllMakesAnInterruptedCallAgain) {
  TWatchdog Watch;
  struct sigaction Action {}, Old{};
  Action.sa_handler = CountInterrupt;  // no SA_RESTART: the blocked read fails with EINTR
  ASSERT_EQ(::sigaction(SIGUSR1, &Action, &Old), 0);
  int P[2];
  ASSERT_EQ(::pipe(P), 0);
  Interrupts = 0;
  const pthread_t Reader = ::pthread_self();
  std::thread Writer([&] {
    ::usleep(100 * 1000);
    ::pthread_kill(Reader, SIGUSR1);
    while (Interrupts.load() == 0) ::usleep(1000);
    ::usleep(50 * 1000);
    EXPECT_EQ(::write(P[1], "late", 4), 4);
    ::close(P[1]);
  });
  char Got[8] = {};
  EXPECT_EQ(ReadAll(P[0], Got, 8), 4);
  Writer.join();
  EXPECT_EQ(std::string(Got, 4), "late");
  EXPECT_EQ(Interrupts.load(), 1);
  ::close(P[0]);
  ::sigaction(SIGUSR1, &Old, nullptr);
}

TEST(Descriptor, FailedWritesSayWhy) {
  TFd Full(::open("/dev/full", O_WRONLY | O_CLOEXEC));
  ASSERT_TRUE(Full.Valid());
  errno = 0;
  EXPECT_EQ(WriteAll(Full.Get(), "abc", 3), 0);
  EXPECT_EQ(errno, ENOSPC);

  struct sigaction Ignore {}, Old{};
  Ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(::sigaction(SIGPIPE, &Ignore, &Old), 0);
  int P[2];
  ASSERT_EQ(::pipe(P), 0);
  ::close(P[0]);
  errno = 0;
  EXPECT_EQ(WriteAll(P[1], "abc", 3), 0);
  EXPECT_EQ(errno, EPIPE);
  ::close(P[1]);
  ::sigaction(SIGPIPE, &Old, nullptr);

  TFd ReadOnly(::open("/dev/null", O_RDONLY | O_CLOEXEC));
  errno = 0;
  EXPECT_EQ(PWriteAll(ReadOnly.Get(), "abc", 3, 0), 0);
  EXPECT_EQ(errno, EBADF);
}

TEST(Descriptor, PositionedTransfersLeaveTheFilePositionAlone) {
  TTempDir Dir;
  TFd Fd(::open(Dir.File("f").c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
  ASSERT_TRUE(Fd.Valid());
  EXPECT_EQ(PWriteAll(Fd.Get(), "hello", 5, 3), 5);
  EXPECT_EQ(::lseek(Fd.Get(), 0, SEEK_CUR), 0);
  char Got[16] = {};
  errno = EINVAL;
  EXPECT_EQ(PReadAll(Fd.Get(), Got, 16, 2), 6);
  EXPECT_EQ(errno, 0);
  EXPECT_EQ(std::string(Got, 6), std::string("\0hello", 6));
  EXPECT_EQ(::lseek(Fd.Get(), 0, SEEK_CUR), 0);
  EXPECT_EQ(ReadAll(Fd.Get(), Got, 16), 8);
  EXPECT_EQ(std::string(Got, 8), std::string("\0\0\0hello", 8));
  EXPECT_TRUE(Fd.Close());
  EXPECT_EQ(Dir.Read("f"), std::string("\0\0\0hello", 8));
}

}  // namespace
