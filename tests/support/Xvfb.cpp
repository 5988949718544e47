#include "support/Xvfb.h"

#include <fcntl.h>
#include <poll.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

bool Exists(const std::string& Path) {
  struct stat St;
  return ::lstat(Path.c_str(), &St) == 0;
}

}  // namespace

TXvfb::TXvfb() {
  if (!Exists("/usr/bin/Xvfb")) return;
  int Pipe[2];
  if (::pipe(Pipe) != 0) return;
  Pid_ = ::fork();
  if (Pid_ == 0) {
    ::close(Pipe[0]);
    const int Null = ::open("/dev/null", O_RDWR);
    for (int Fd : {0, 1, 2}) ::dup2(Null, Fd);
    const std::string Fd = std::to_string(Pipe[1]);
    ::execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", Fd.c_str(), "-nolisten", "tcp", "-screen", "0", "640x480x24",
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(Pipe[1]);
  std::string Number;
  struct pollfd P = {Pipe[0], POLLIN, 0};
  char C;
  while (::poll(&P, 1, 20000) > 0 && ::read(Pipe[0], &C, 1) == 1 && C != '\n') Number += C;
  ::close(Pipe[0]);
  if (!Number.empty()) Display_ = ":" + Number;
}

TXvfb::~TXvfb() {
  if (Pid_ <= 0) return;
  ::kill(Pid_, SIGTERM);
  ::waitpid(Pid_, nullptr, 0);
}

std::string StaleXDisplay() {
  for (int N = 77;; ++N) {
    const std::string S = std::to_string(N);
    if (!Exists("/tmp/.X11-unix/X" + S) && !Exists("/tmp/.X" + S + "-lock")) return ":" + S;
  }
}

TSilentXDisplay::TSilentXDisplay() {
  for (int N = 150; N < 250 && Display_.empty(); ++N) {
    const int S = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in A{};
    A.sin_family = AF_INET;
    A.sin_port = htons(static_cast<uint16_t>(6000 + N));
    A.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (S >= 0 && ::bind(S, reinterpret_cast<sockaddr*>(&A), sizeof A) == 0 && ::listen(S, 64) == 0) {
      Socket_ = S;
      Display_ = "127.0.0.1:" + std::to_string(N);
    } else if (S >= 0) {
      ::close(S);
    }
  }
}

TSilentXDisplay::~TSilentXDisplay() {
  if (Socket_ >= 0) ::close(Socket_);
}
