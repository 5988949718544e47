// The single-JAR and window modes' terminating signals, in a child of the test: a signal
// never ends the program inside the steps TSignalsHeld keeps together, whichever thread
// the system would give it to, and it takes the live scratch folders with it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "app/scratch/exit_signals.h"
#include "app/scratch/scratch_folder.h"
#include "platform/FileServices.h"
#include "platform/SignalsHeld.h"
#include "support/TempDir.h"

namespace {

// Runs Body in a child that an alarm ends after 10 s; its wait status.
template <class TBody>
int InChild(TBody&& Body) {
  const pid_t Pid = ::fork();
  if (Pid == 0) {
    const rlimit NoCore{0, 0};  // SIGQUIT would leave a core file
    ::setrlimit(RLIMIT_CORE, &NoCore);
    ::alarm(10);
    Body();
    ::_exit(0);
  }
  int Status = 0;
  ::waitpid(Pid, &Status, 0);
  return Status;
}

void Sleep(int Ms) { std::this_thread::sleep_for(std::chrono::milliseconds(Ms)); }

std::string Describe(int Status) {
  if (WIFSIGNALED(Status)) return "ended by signal " + std::to_string(WTERMSIG(Status));
  return "exited with " + std::to_string(WEXITSTATUS(Status));
}

// The signal comes while the main thread is between two held steps (a temporary file made
// and not yet removed) and another thread runs, as Qt's do: the program ends by the
// signal once the steps are done, with nothing of theirs left and its scratch folder gone.
TEST(ExitSignals, EndTheProgramOnlyOutsideTheHeldStepsWhateverThreadRuns) {
  for (const int Signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    SCOPED_TRACE(strsignal(Signal));
    TTempDir Dir, Root;
    const std::string Temp = Dir.File("temporary");
    const int Status = InChild([&] {
      InstallExitSignals();
      std::thread([] {
        for (;;) ::pause();
      }).detach();
      TScratchFolder Scratch({Root.Path()});
      {
        const TSignalsHeld Held;
        ::close(::open(Temp.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
        ::kill(::getpid(), Signal);
        Sleep(300);
        ::unlink(Temp.c_str());
      }
      Sleep(5000);  // the end comes here
      ::_exit(0);
    });
    EXPECT_TRUE(WIFSIGNALED(Status) && WTERMSIG(Status) == Signal) << Describe(Status);
    EXPECT_FALSE(FileExists(Temp)) << "ended inside the held steps";
    EXPECT_EQ(Names(Root.Path()), std::vector<std::string>{}) << "the scratch folder is left";
  }
}

// nohup: a signal ignored when the program starts stays ignored.
TEST(ExitSignals, SignalIgnoredAtStartStaysIgnored) {
  const int Status = InChild([] {
    ::signal(SIGHUP, SIG_IGN);
    InstallExitSignals();
    ::kill(::getpid(), SIGHUP);
    Sleep(300);
    ::_exit(7);
  });
  EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 7) << Describe(Status);
}

// A closed pipe is a failed write: the program goes on.
TEST(ExitSignals, ClosedPipeIsAFailedWrite) {
  const int Status = InChild([] {
    InstallExitSignals();
    int Pipe[2];
    if (::pipe(Pipe) != 0) ::_exit(2);
    ::close(Pipe[0]);
    const bool Refused = ::write(Pipe[1], "x", 1) < 0 && errno == EPIPE;
    ::_exit(Refused ? 7 : 3);
  });
  EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 7) << Describe(Status);
}

}  // namespace
