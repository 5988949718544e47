#include "app/jad/error_report.h"

#include "platform/Exceptions.h"
#include "platform/Prompts.h"

std::string ErrorReportText(const std::string& Message) {
  if (!Message.empty() && static_cast<unsigned char>(Message.back()) > static_cast<unsigned char>('.'))
    return Message + ".";
  return Message;
}

void ShowErrorReport(const std::exception& Error) {
  const auto* Own = dynamic_cast<const Exception*>(&Error);
  Prompts().ShowError(ErrorReportText(Own ? Own->Message : std::string(Error.what())));
}
