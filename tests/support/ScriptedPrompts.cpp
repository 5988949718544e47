#include "support/ScriptedPrompts.h"

void TScriptedPrompts::ShowMessage(const std::string& Text) {
  std::lock_guard<std::mutex> G(Lock_);
  Calls_.push_back({TPromptKind::Message, Text, "Quillet", {}});
}

void TScriptedPrompts::ShowError(const std::string& Text) {
  std::lock_guard<std::mutex> G(Lock_);
  Calls_.push_back({TPromptKind::Error, Text, "Quillet", {}});
}

TOverwriteAnswer TScriptedPrompts::ConfirmOverwrite(const std::string& Text) {
  std::lock_guard<std::mutex> G(Lock_);
  Calls_.push_back({TPromptKind::Overwrite, Text, "Quillet", {}});
  if (Overwrite_.empty()) return DefaultOverwrite;
  TOverwriteAnswer A = Overwrite_.front();
  Overwrite_.pop_front();
  return A;
}

bool TScriptedPrompts::AskPassword(const std::string& Caption, const std::string& Prompt, std::string& Value) {
  std::lock_guard<std::mutex> G(Lock_);
  Calls_.push_back({TPromptKind::Password, Prompt, Caption, Value});
  if (Passwords_.empty()) return false;
  TPasswordAnswer A = Passwords_.front();
  Passwords_.pop_front();
  if (A.Ok) Value = A.Value;
  return A.Ok;
}

void TScriptedPrompts::QueueOverwrite(TOverwriteAnswer Answer) {
  std::lock_guard<std::mutex> G(Lock_);
  Overwrite_.push_back(Answer);
}

void TScriptedPrompts::QueuePassword(const std::string& Value) {
  std::lock_guard<std::mutex> G(Lock_);
  Passwords_.push_back({true, Value});
}

void TScriptedPrompts::QueuePasswordCancel() {
  std::lock_guard<std::mutex> G(Lock_);
  Passwords_.push_back({false, {}});
}

std::vector<TPromptCall> TScriptedPrompts::Calls() const {
  std::lock_guard<std::mutex> G(Lock_);
  return Calls_;
}

std::vector<std::string> TScriptedPrompts::Texts(TPromptKind Kind) const {
  std::lock_guard<std::mutex> G(Lock_);
  std::vector<std::string> R;
  for (const auto& C : Calls_)
    if (C.Kind == Kind) R.push_back(C.Text);
  return R;
}

int TScriptedPrompts::Count(TPromptKind Kind) const {
  std::lock_guard<std::mutex> G(Lock_);
  int N = 0;
  for (const auto& C : Calls_)
    if (C.Kind == Kind) ++N;
  return N;
}

size_t TScriptedPrompts::PendingOverwriteAnswers() const {
  std::lock_guard<std::mutex> G(Lock_);
  return Overwrite_.size();
}

size_t TScriptedPrompts::PendingPasswordAnswers() const {
  std::lock_guard<std::mutex> G(Lock_);
  return Passwords_.size();
}

void TScriptedPrompts::Reset() {
  std::lock_guard<std::mutex> G(Lock_);
  Calls_.clear();
  Overwrite_.clear();
  Passwords_.clear();
}
