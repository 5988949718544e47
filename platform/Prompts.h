#pragma once
// One provider for every question and report the program shows: a Qt face with a window
// system, a console face without one, a scripted face in tests.
#include <string>

enum class TOverwriteAnswer { Yes, No, YesToAll, NoToAll };

class IPromptProvider {
public:
  virtual ~IPromptProvider() = default;
  virtual void ShowMessage(const std::string& Text) = 0;  // plain message, caption "Quillet"
  virtual void ShowError(const std::string& Text) = 0;    // error report, caption "Quillet"
  virtual TOverwriteAnswer ConfirmOverwrite(const std::string& Text) = 0;
  // Masked one-line input; false on Cancel. Value holds the preset and the answer.
  virtual bool AskPassword(const std::string& Caption, const std::string& Prompt, std::string& Value) = 0;
};

// The console face: reports are one line each on standard error; the password is read
// from the terminal with echo off (Cancel when standard input is not a terminal); the
// overwrite question answers No.
class TConsolePrompts : public IPromptProvider {
public:
  void ShowMessage(const std::string& Text) override;
  void ShowError(const std::string& Text) override;
  TOverwriteAnswer ConfirmOverwrite(const std::string& Text) override;
  bool AskPassword(const std::string& Caption, const std::string& Prompt, std::string& Value) override;
};

// The face where no one answers (folder and serve modes): reports go nowhere, the
// overwrite question answers No and the password one Cancel.
class TSilentPrompts : public IPromptProvider {
public:
  void ShowMessage(const std::string&) override {}
  void ShowError(const std::string&) override {}
  TOverwriteAnswer ConfirmOverwrite(const std::string&) override { return TOverwriteAnswer::No; }
  bool AskPassword(const std::string&, const std::string&, std::string&) override { return false; }
};

// The installed provider (the console face until one is installed). Not owned.
IPromptProvider& Prompts();
void SetPrompts(IPromptProvider* Provider);
// The provider installed by SetPrompts, or nullptr while the console face answers.
IPromptProvider* InstalledPrompts();

// Installs Provider for its own life and puts the one before it back when it goes, on
// every way out of the scope: nothing that runs later (static destruction) may reach a
// provider that is gone.
class TInstalledPrompts {
public:
  explicit TInstalledPrompts(IPromptProvider& Provider) : Previous_(InstalledPrompts()) { SetPrompts(&Provider); }
  ~TInstalledPrompts() { SetPrompts(Previous_); }
  TInstalledPrompts(const TInstalledPrompts&) = delete;
  TInstalledPrompts& operator=(const TInstalledPrompts&) = delete;

private:
  IPromptProvider* Previous_;
};
