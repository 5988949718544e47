#pragma once
// The scripted face of the prompt provider: records every call and answers from queues
// that the test fills. Install it with TInstalledPrompts.
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Prompts.h"

enum class TPromptKind { Message, Error, Overwrite, Password };

struct TPromptCall {
  TPromptKind Kind;
  std::string Text;     // the message, the question, or the password prompt
  std::string Caption;  // "Quillet" for messages, errors and questions; the dialog's caption
  std::string Preset;   // Password only: the value handed in
};

struct TPasswordAnswer {
  bool Ok = true;     // false: Cancel
  std::string Value;  // the typed password (OK only)
};

class TScriptedPrompts : public IPromptProvider {
public:
  void ShowMessage(const std::string& Text) override;
  void ShowError(const std::string& Text) override;
  // Answers the next queued answer, DefaultOverwrite when the queue is empty.
  TOverwriteAnswer ConfirmOverwrite(const std::string& Text) override;
  // Answers the next queued answer; Cancel (false, Value unchanged) when the queue is empty.
  bool AskPassword(const std::string& Caption, const std::string& Prompt, std::string& Value) override;

  // Scripting.
  void QueueOverwrite(TOverwriteAnswer Answer);
  void QueuePassword(const std::string& Value);  // OK with this value
  void QueuePasswordCancel();
  TOverwriteAnswer DefaultOverwrite = TOverwriteAnswer::No;

  // What was shown, in order.
  std::vector<TPromptCall> Calls() const;
  std::vector<std::string> Texts(TPromptKind Kind) const;  // the texts of one kind, in order
  int Count(TPromptKind Kind) const;
  size_t PendingOverwriteAnswers() const;
  size_t PendingPasswordAnswers() const;
  void Reset();  // forgets the calls and the queued answers

private:
  mutable std::mutex Lock_;
  std::vector<TPromptCall> Calls_;
  std::deque<TOverwriteAnswer> Overwrite_;
  std::deque<TPasswordAnswer> Passwords_;
};

// A scripted face that installs itself: `TScriptedPromptsScope P; P.QueuePassword("x");`
class TScriptedPromptsScope : public TScriptedPrompts {
public:
  TScriptedPromptsScope() : Scope_(*this) {}

private:
  TInstalledPrompts Scope_;
};
