#pragma once
// The Qt face of the prompt provider: message boxes and a masked input dialog.
#include <memory>
#include <string>

#include "platform/Prompts.h"

class QMessageBox;

enum class TBoxKind { bkMessage, bkError, bkOverwrite };

// The box a report or question shows: caption "Quillet", plain text; a plain message has
// no icon, an error report the stop icon, both one OK; the overwrite question offers Yes,
// No, Yes to All and No to All. Parentless, so it is centred on the screen.
std::unique_ptr<QMessageBox> MakePromptBox(TBoxKind Kind, const std::string& Text);

class TQtPrompts : public IPromptProvider {
public:
  void ShowMessage(const std::string& Text) override;
  void ShowError(const std::string& Text) override;
  TOverwriteAnswer ConfirmOverwrite(const std::string& Text) override;
  bool AskPassword(const std::string& Caption, const std::string& Prompt, std::string& Value) override;
};
