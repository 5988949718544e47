// The prompt provider: the console face, installation, and the scripted test face.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/Prompts.h"
#include "support/ScriptedPrompts.h"

namespace {

// Puts Fd in place of standard input for the lifetime of the object.
class StdinScope {
public:
  explicit StdinScope(int Fd) : Saved_(::dup(STDIN_FILENO)) { ::dup2(Fd, STDIN_FILENO); }
  ~StdinScope() {
    ::dup2(Saved_, STDIN_FILENO);
    ::close(Saved_);
  }

private:
  int Saved_;
};

struct Pty {
  int Master = -1, Slave = -1;
  bool Open() {
    Master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (Master < 0 || ::grantpt(Master) != 0 || ::unlockpt(Master) != 0) return false;
    const char* Name = ::ptsname(Master);
    if (!Name) return false;
    Slave = ::open(Name, O_RDWR | O_NOCTTY);
    return Slave >= 0;
  }
  ~Pty() {
    if (Slave >= 0) ::close(Slave);
    if (Master >= 0) ::close(Master);
  }
  // Types Input once the terminal's echo is off (that is, once the prompt reads).
  std::thread TypeWhenQuiet(const std::string& Input) {
    return std::thread([this, Input] {
      for (int I = 0; I < 5000; ++I) {
        struct termios T;
        if (::tcgetattr(Slave, &T) == 0 && !(T.c_lflag & ECHO)) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      (void)!::write(Master, Input.data(), Input.size());
    });
  }
  std::string Drain() {
    std::string R;
    int Flags = ::fcntl(Master, F_GETFL);
    ::fcntl(Master, F_SETFL, Flags | O_NONBLOCK);
    char B[256];
    for (;;) {
      ssize_t N = ::read(Master, B, sizeof B);
      if (N <= 0) break;
      R.append(B, static_cast<size_t>(N));
    }
    ::fcntl(Master, F_SETFL, Flags);
    return R;
  }
};

}  // namespace

TEST(Prompts, ConsoleReportsAreOneLineOnStderr) {
  TConsolePrompts C;
  testing::internal::CaptureStderr();
  C.ShowMessage("File exists ");
  C.ShowError("first line\r\nsecond line\nthird");
  EXPECT_EQ(C.ConfirmOverwrite("Overwrite \"a.txt\"?"), TOverwriteAnswer::No);
  std::string Err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(Err, "File exists \nfirst line second line third\nOverwrite \"a.txt\"?\n");
}

// Names from an archive or the file system may hold terminal controls (ESC [2J clears the
// screen, OSC 52 sets the clipboard): on the terminal they are escapes.
TEST(Prompts, ConsoleWritesTheControlsOfNamesEscaped) {
  const std::string Name = "/t/\x1b[2J\x1b]52;c;SGVsbG8=\x07\tx\x7f";
  const std::string Shown = "/t/\\x1B[2J\\x1B]52;c;SGVsbG8=\\x07\\tx\\x7F";
  TConsolePrompts C;
  testing::internal::CaptureStderr();
  C.ShowError("Cannot create file \"" + Name + "\"");
  C.ShowMessage(Name);
  EXPECT_EQ(C.ConfirmOverwrite("Overwrite file \"" + Name + "\""), TOverwriteAnswer::No);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Cannot create file \"" + Shown + "\"\n" + Shown + "\nOverwrite file \"" + Shown + "\"\n");

  // The password's caption names the item.
  Pty P;
  if (!P.Open()) GTEST_SKIP() << "no pseudo-terminal";
  StdinScope S(P.Slave);
  std::thread Typist = P.TypeWhenQuiet("s3cret\n");
  std::string Value;
  testing::internal::CaptureStderr();
  EXPECT_TRUE(C.AskPassword("Password for \"" + Name + "\"", "Enter password:", Value));
  const std::string Err = testing::internal::GetCapturedStderr();
  Typist.join();
  EXPECT_EQ(Err.rfind("Password for \"" + Shown + "\": Enter password:", 0), 0u) << Err;
}

TEST(Prompts, ConsolePasswordCancelsWithoutTerminal) {
  int Null = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(Null, 0);
  StdinScope S(Null);
  ::close(Null);
  TConsolePrompts C;
  std::string Value = "preset";
  EXPECT_FALSE(C.AskPassword("Password", "Enter password for a.txt", Value));
  EXPECT_EQ(Value, "preset");
}

TEST(Prompts, ConsolePasswordReadsFromTerminalWithEchoOff) {
  Pty P;
  if (!P.Open()) GTEST_SKIP() << "no pseudo-terminal";
  StdinScope S(P.Slave);
  std::thread Typist = P.TypeWhenQuiet("s3cret\n");
  TConsolePrompts C;
  std::string Value = "preset";
  testing::internal::CaptureStderr();
  bool Ok = C.AskPassword("Password", "Enter password:", Value);
  std::string Err = testing::internal::GetCapturedStderr();
  Typist.join();
  EXPECT_TRUE(Ok);
  EXPECT_EQ(Value, "s3cret");
  EXPECT_NE(Err.find("Password"), std::string::npos);
  EXPECT_NE(Err.find("Enter password:"), std::string::npos);
  EXPECT_EQ(P.Drain().find("s3cret"), std::string::npos);  // not echoed
  struct termios T;
  ASSERT_EQ(::tcgetattr(P.Slave, &T), 0);
  EXPECT_TRUE(T.c_lflag & ECHO);  // restored
}

TEST(Prompts, ConsolePasswordCancelsAtEndOfInput) {
  Pty P;
  if (!P.Open()) GTEST_SKIP() << "no pseudo-terminal";
  StdinScope S(P.Slave);
  std::thread Typist = P.TypeWhenQuiet("\x04");  // end of input at a line start
  TConsolePrompts C;
  std::string Value = "preset";
  testing::internal::CaptureStderr();
  bool Ok = C.AskPassword("Password", "Enter password:", Value);
  testing::internal::GetCapturedStderr();
  Typist.join();
  EXPECT_FALSE(Ok);
  EXPECT_EQ(Value, "preset");
}

TEST(Prompts, ConsoleFaceUntilOneIsInstalled) {
  EXPECT_EQ(InstalledPrompts(), nullptr);
  EXPECT_NE(dynamic_cast<TConsolePrompts*>(&Prompts()), nullptr);
  TScriptedPrompts S;
  SetPrompts(&S);
  EXPECT_EQ(&Prompts(), &S);
  EXPECT_EQ(InstalledPrompts(), &S);
  SetPrompts(nullptr);
  EXPECT_NE(dynamic_cast<TConsolePrompts*>(&Prompts()), nullptr);
}

TEST(ScriptedPrompts, RecordsAndAnswers) {
  TScriptedPrompts S;
  TInstalledPrompts Scope(S);
  S.QueueOverwrite(TOverwriteAnswer::YesToAll);
  S.QueueOverwrite(TOverwriteAnswer::Yes);
  S.QueuePassword("first");
  S.QueuePasswordCancel();
  EXPECT_EQ(S.PendingOverwriteAnswers(), 2u);
  EXPECT_EQ(S.PendingPasswordAnswers(), 2u);

  Prompts().ShowMessage("hello");
  Prompts().ShowError("bad");
  EXPECT_EQ(Prompts().ConfirmOverwrite("q1"), TOverwriteAnswer::YesToAll);
  EXPECT_EQ(Prompts().ConfirmOverwrite("q2"), TOverwriteAnswer::Yes);
  EXPECT_EQ(Prompts().ConfirmOverwrite("q3"), TOverwriteAnswer::No);  // the default
  S.DefaultOverwrite = TOverwriteAnswer::NoToAll;
  EXPECT_EQ(Prompts().ConfirmOverwrite("q4"), TOverwriteAnswer::NoToAll);
  std::string V = "pre";
  EXPECT_TRUE(Prompts().AskPassword("Cap", "Prompt 1", V));
  EXPECT_EQ(V, "first");
  EXPECT_FALSE(Prompts().AskPassword("Cap", "Prompt 2", V));
  EXPECT_EQ(V, "first");
  EXPECT_FALSE(Prompts().AskPassword("Cap", "Prompt 3", V));  // queue empty: Cancel

  auto Calls = S.Calls();
  ASSERT_EQ(Calls.size(), 9u);
  EXPECT_EQ(Calls[0].Kind, TPromptKind::Message);
  EXPECT_EQ(Calls[0].Text, "hello");
  EXPECT_EQ(Calls[0].Caption, "Quillet");
  EXPECT_EQ(Calls[1].Kind, TPromptKind::Error);
  EXPECT_EQ(Calls[1].Text, "bad");
  EXPECT_EQ(Calls[2].Kind, TPromptKind::Overwrite);
  EXPECT_EQ(Calls[6].Kind, TPromptKind::Password);
  EXPECT_EQ(Calls[6].Caption, "Cap");
  EXPECT_EQ(Calls[6].Text, "Prompt 1");
  EXPECT_EQ(Calls[6].Preset, "pre");
  EXPECT_EQ(Calls[7].Preset, "first");
  EXPECT_EQ(S.Count(TPromptKind::Overwrite), 4);
  EXPECT_EQ(S.Texts(TPromptKind::Overwrite), (std::vector<std::string>{"q1", "q2", "q3", "q4"}));
  S.Reset();
  EXPECT_TRUE(S.Calls().empty());
}

TEST(ScriptedPrompts, ScopesNestAndRestore) {
  EXPECT_EQ(InstalledPrompts(), nullptr);
  {
    TScriptedPromptsScope Outer;
    EXPECT_EQ(&Prompts(), &Outer);
    {
      TScriptedPromptsScope Inner;
      Prompts().ShowMessage("inner");
      EXPECT_EQ(Inner.Count(TPromptKind::Message), 1);
    }
    EXPECT_EQ(&Prompts(), &Outer);
    EXPECT_EQ(Outer.Count(TPromptKind::Message), 0);
  }
  EXPECT_EQ(InstalledPrompts(), nullptr);
}
