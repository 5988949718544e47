#include "support/ProgramRun.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// A command and its environment as execve takes them, made before the fork: a child of a
// process with threads must not allocate.
class TExec {
public:
  TExec(const std::vector<std::string>& Command, const std::vector<std::string>& Extra)
      : Command_(Command), Env_(EnvironmentWithoutDisplay(Extra)) {
    for (const std::string& A : Command_) Argv_.push_back(const_cast<char*>(A.c_str()));
    Argv_.push_back(nullptr);
    for (const std::string& E : Env_) Envp_.push_back(const_cast<char*>(E.c_str()));
    Envp_.push_back(nullptr);
  }
  [[noreturn]] void Run() const {
    ::execve(Argv_[0], Argv_.data(), Envp_.data());
    ::_exit(127);
  }

private:
  std::vector<std::string> Command_, Env_;
  std::vector<char*> Argv_, Envp_;
};

int ShellStatus(int Status) { return WIFEXITED(Status) ? WEXITSTATUS(Status) : 128 + WTERMSIG(Status); }

// Waits for Pid without blocking: true once it has ended, its status in Status.
bool TryReap(pid_t Pid, int& Status) {
  int Raw = 0;
  pid_t Got;
  while ((Got = ::waitpid(Pid, &Raw, WNOHANG)) < 0 && errno == EINTR) {
  }
  if (Got != Pid) return Got < 0;  // ECHILD: nothing left to wait for
  Status = ShellStatus(Raw);
  return true;
}

// Waits for Pid until Deadline; then kills it: Status -1.
void ReapBy(pid_t Pid, Clock::time_point Deadline, int& Status) {
  while (!TryReap(Pid, Status)) {
    if (Clock::now() > Deadline) {
      ::kill(Pid, SIGKILL);
      while (::waitpid(Pid, nullptr, 0) < 0 && errno == EINTR) {
      }
      Status = -1;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

int MillisecondsTo(Clock::time_point Deadline) {
  const auto Left = std::chrono::duration_cast<std::chrono::milliseconds>(Deadline - Clock::now()).count();
  return Left > 0 ? static_cast<int>(Left) : 0;
}

}  // namespace

std::vector<std::string> EnvironmentWithoutDisplay(const std::vector<std::string>& Extra) {
  std::vector<std::string> Env;
  for (char** E = environ; *E; ++E) {
    const std::string V = *E;
    bool Drop = false;
    for (const char* Name : {"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM=", "XDG_SESSION_TYPE="})
      Drop |= V.rfind(Name, 0) == 0;
    for (const std::string& X : Extra) Drop |= V.rfind(X.substr(0, X.find('=') + 1), 0) == 0;
    if (!Drop) Env.push_back(V);
  }
  Env.insert(Env.end(), Extra.begin(), Extra.end());
  return Env;
}

// ---------------------------------------------------------------- TChild

TChild::TChild(const std::vector<std::string>& Command, const std::vector<std::string>& Extra,
               const std::string& Cwd) {
  const TExec Exec(Command, Extra);
  int Out[2], Err[2];
  if (::pipe2(Out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  if (::pipe2(Err, O_CLOEXEC) != 0) {
    ::close(Out[0]), ::close(Out[1]);
    throw std::runtime_error("pipe");
  }
  Pid_ = ::fork();
  if (Pid_ == 0) {
    const int Null = ::open("/dev/null", O_RDONLY);
    ::dup2(Null, 0);
    ::dup2(Out[1], 1);
    ::dup2(Err[1], 2);
    if (!Cwd.empty() && ::chdir(Cwd.c_str()) != 0) ::_exit(126);
    Exec.Run();
  }
  ::close(Out[1]);
  ::close(Err[1]);
  Out_ = Out[0];
  Err_ = Err[0];
  if (Pid_ < 0) {
    ::close(Out_), ::close(Err_);
    throw std::runtime_error("fork");
  }
}

TChild::TChild(TChild&& Other) noexcept
    : Pid_(Other.Pid_), Out_(Other.Out_), Err_(Other.Err_), Reaped_(Other.Reaped_), Status_(Other.Status_) {
  Other.Pid_ = -1;
  Other.Out_ = Other.Err_ = -1;
  Other.Reaped_ = true;
}

TChild::~TChild() {
  if (Out_ >= 0) ::close(Out_);
  if (Err_ >= 0) ::close(Err_);
  if (Pid_ > 0 && !Reaped_) {
    ::kill(Pid_, SIGKILL);
    while (::waitpid(Pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
}

bool TChild::Running() {
  if (!Reaped_) Reaped_ = TryReap(Pid_, Status_);
  return !Reaped_;
}

void TChild::Signal(int Sig) {
  if (Running()) ::kill(Pid_, Sig);
}

TRun TChild::Finish(int Seconds) {
  TRun R;
  const auto Deadline = Clock::now() + std::chrono::seconds(Seconds);
  bool Killed = false;
  while (Out_ >= 0 || Err_ >= 0) {
    const int Left = MillisecondsTo(Deadline);
    if (Left == 0) {
      Killed = true;
      break;
    }
    pollfd P[2];
    nfds_t N = 0;
    for (int Fd : {Err_, Out_})
      if (Fd >= 0) P[N++] = {Fd, POLLIN, 0};
    const int Ready = ::poll(P, N, Left);
    if (Ready <= 0) continue;  // EINTR, or the deadline, which the loop sees
    for (nfds_t I = 0; I < N; ++I) {
      if (!P[I].revents) continue;
      char Buf[65536];
      const ssize_t Got = ::read(P[I].fd, Buf, sizeof Buf);
      if (Got < 0 && errno == EINTR) continue;
      int& Fd = P[I].fd == Err_ ? Err_ : Out_;
      std::string& To = P[I].fd == Err_ ? R.Err : R.Out;
      if (Got <= 0) {
        ::close(Fd);
        Fd = -1;
      } else {
        To.append(Buf, static_cast<size_t>(Got));
      }
    }
  }
  for (int* Fd : {&Out_, &Err_})
    if (*Fd >= 0) ::close(*Fd), *Fd = -1;
  if (!Reaped_) {
    ReapBy(Pid_, Killed ? Clock::now() - std::chrono::seconds(1) : Deadline, Status_);
    Reaped_ = true;
  }
  R.Status = Status_;
  return R;
}

TRun RunProgram(const std::vector<std::string>& Command, const std::vector<std::string>& Extra,
                const std::string& Cwd, int Seconds) {
  return TChild(Command, Extra, Cwd).Finish(Seconds);
}

void Tool(const std::string& Folder, const std::string& Command) {
  const std::string Line = "cd '" + Folder + "' && (" + Command + ") >/dev/null 2>&1";
  // timeout(1) ends the shell's whole process group, the tool with it.
  const TRun R = RunProgram({"/usr/bin/timeout", "-s", "KILL", "120", "/bin/sh", "-c", Line}, {}, "", 130);
  ASSERT_EQ(R.Status, 0) << Command;
}

// ---------------------------------------------------------------- TTerminalRun

TTerminalRun::TTerminalRun(const std::vector<std::string>& Command, const std::vector<std::string>& Extra) {
  const TExec Exec(Command, Extra);
  winsize Size{};
  Size.ws_col = 80;
  Size.ws_row = 24;
  if (::openpty(&Master_, &Slave_, nullptr, nullptr, &Size) != 0) throw std::runtime_error("openpty");
  Pid_ = ::fork();
  if (Pid_ == 0) {
    ::setsid();
    ::ioctl(Slave_, TIOCSCTTY, 0);
    for (int Fd : {0, 1, 2}) ::dup2(Slave_, Fd);
    ::close(Master_);
    ::close(Slave_);
    Exec.Run();
  }
  if (Pid_ < 0) {
    ::close(Master_), ::close(Slave_);
    throw std::runtime_error("fork");
  }
}

TTerminalRun::~TTerminalRun() {
  if (Pid_ > 0 && !Reaped_) {
    ::kill(Pid_, SIGKILL);
    while (::waitpid(Pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  ::close(Master_);
  ::close(Slave_);
}

// Reads what the terminal has within Ms; when it has nothing, looks whether the program
// has ended (what it wrote before is read by then).
void TTerminalRun::Drain(int Ms) {
  pollfd P = {Master_, POLLIN, 0};
  if (::poll(&P, 1, Ms) > 0) {
    char Buf[4096];
    const ssize_t Got = ::read(Master_, Buf, sizeof Buf);
    if (Got > 0) {
      Screen_.append(Buf, static_cast<size_t>(Got));
      return;
    }
  }
  if (!Reaped_) Reaped_ = TryReap(Pid_, Status_);
}

bool TTerminalRun::WaitFor(const std::string& Text, size_t From, int Seconds) {
  const auto Deadline = Clock::now() + std::chrono::seconds(Seconds);
  for (;;) {
    if (Screen_.find(Text, From) != std::string::npos) return true;
    if (Reaped_ || Clock::now() > Deadline) return false;
    Drain(100);
  }
}

bool TTerminalRun::EchoOn() const {
  termios T;
  return ::tcgetattr(Slave_, &T) == 0 && (T.c_lflag & ECHO);
}

void TTerminalRun::Type(const std::string& Keys) {
  if (::write(Master_, Keys.data(), Keys.size()) < 0) ADD_FAILURE() << "cannot type at the terminal";
}

void TTerminalRun::Signal(int Sig) {
  if (!Reaped_) ::kill(Pid_, Sig);
}

int TTerminalRun::Finish(int Seconds) {
  const auto Deadline = Clock::now() + std::chrono::seconds(Seconds);
  while (!Reaped_) {
    if (Clock::now() > Deadline) {
      ::kill(Pid_, SIGKILL);
      while (::waitpid(Pid_, nullptr, 0) < 0 && errno == EINTR) {
      }
      Reaped_ = true;
      Status_ = -1;
      break;
    }
    Drain(10);
  }
  return Status_;
}
