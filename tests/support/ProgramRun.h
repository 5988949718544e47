#pragma once
// Runs of a program (the built quillet, a tool of the machine) as a child of the test,
// without a window system, each with a time limit so that no test hangs.
//
//   TRun R = RunProgram({Quillet, Jar}, {"XDG_RUNTIME_DIR=" + Runtime.Path()});
//   EXPECT_EQ(R.Status, 0) << R.Err;
#include <sys/types.h>

#include <string>
#include <vector>

// This process's environment less the window system's variables (DISPLAY, WAYLAND_DISPLAY,
// QT_QPA_PLATFORM, XDG_SESSION_TYPE), with Extra ("NAME=value") in place of any of that name.
std::vector<std::string> EnvironmentWithoutDisplay(const std::vector<std::string>& Extra = {});

struct TRun {
  int Status = -1;  // the exit code, 128 + the signal that ended it, or -1 when it was killed after the limit
  std::string Out, Err;
};

// A running child: Command[0] is a path; standard input is /dev/null, standard output and
// error are collected; Cwd, when given, is its working folder.
class TChild {
public:
  explicit TChild(const std::vector<std::string>& Command, const std::vector<std::string>& Extra = {},
                  const std::string& Cwd = "");
  TChild(TChild&& Other) noexcept;
  TChild(const TChild&) = delete;
  TChild& operator=(const TChild&) = delete;
  TChild& operator=(TChild&&) = delete;
  ~TChild();  // a child not finished is killed

  pid_t Pid() const { return Pid_; }
  // Whether it still runs (it is not waited for).
  bool Running();
  void Signal(int Sig);
  // Collects its output until it ends; after Seconds it is killed (Status -1).
  TRun Finish(int Seconds = 60);

private:
  pid_t Pid_ = -1;
  int Out_ = -1, Err_ = -1;
  bool Reaped_ = false;
  int Status_ = -1;
};

TRun RunProgram(const std::vector<std::string>& Command, const std::vector<std::string>& Extra = {},
                const std::string& Cwd = "", int Seconds = 60);

// Runs a tool of the machine (jar, zip, python3) through the shell in Folder, its output
// thrown away, for two minutes at the most; a failure of the test when it does not succeed.
void Tool(const std::string& Folder, const std::string& Command);

// A run on a terminal of the test's own (80 columns): the test keeps the terminal's other
// end, so its settings can be read after the program has gone.
class TTerminalRun {
public:
  explicit TTerminalRun(const std::vector<std::string>& Command, const std::vector<std::string>& Extra = {});
  TTerminalRun(const TTerminalRun&) = delete;
  TTerminalRun& operator=(const TTerminalRun&) = delete;
  ~TTerminalRun();  // a child not finished is killed

  // Reads the screen until Text shows at or after From: false when it has not after
  // Seconds or the program has ended without it.
  bool WaitFor(const std::string& Text, size_t From = 0, int Seconds = 20);
  bool EchoOn() const;
  void Type(const std::string& Keys);
  void Signal(int Sig);
  // Reads the screen until the program ends: its status as in TRun (killed after Seconds: -1).
  int Finish(int Seconds = 20);
  const std::string& Screen() const { return Screen_; }

private:
  void Drain(int Ms);
  int Master_ = -1, Slave_ = -1;
  pid_t Pid_ = -1;
  bool Reaped_ = false;
  int Status_ = -1;
  std::string Screen_;
};
