#include "platform/Prompts.h"

#include <atomic>
#include <string>

#include "platform/ConsoleOutput.h"

namespace {

// One line on standard error: line breaks inside the text become blanks.
void ReportLine(const std::string& Text) {
  std::string Line;
  Line.reserve(Text.size() + 1);
  for (size_t I = 0; I < Text.size(); ++I) {
    char C = Text[I];
    if (C == '\r' || C == '\n') {
      if (C == '\r' && I + 1 < Text.size() && Text[I + 1] == '\n') ++I;
      Line += ' ';
    } else {
      Line += C;
    }
  }
  Line += '\n';
  WriteStandardError(Line);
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
