#include "platform/Prompts.h"

#include <atomic>
#include <string>

#include "platform/ConsoleOutput.h"
#include "platform/TerminalLine.h"

namespace {

// One line on standard error.
void ReportLine(const std::string& Text) {
  WriteStandardError(TerminalLine(Text) + '\n');
}

std::atomic<IPromptProvider*> gInstalled{nullptr};

}  // namespace

void TConsolePrompts::ShowMessage(const std::string& Text) { ReportLine(Text); }

void TConsolePrompts::ShowError(const std::string& Text) { ReportLine(Text); }

TOverwriteAnswer TConsolePrompts::ConfirmOverwrite(const std::string& Text) {
  ReportLine(Text);
  return TOverwriteAnswer::No;
}

IPromptProvider& Prompts() {
  static TConsolePrompts Console;
  IPromptProvider* P = gInstalled.load();
  return P ? *P : Console;
}

void SetPrompts(IPromptProvider* Provider) { gInstalled.store(Provider); }

IPromptProvider* InstalledPrompts() { return gInstalled.load(); }
