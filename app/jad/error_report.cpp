#include "app/jad/error_report.h"

#include "platform/Exceptions.h"
#include "platform/Prompts.h"

std::string ErrorReportText(const std::string& Message) {
  if (!Message.empty() && static_cast<unsigned char>(Message.back()) > static_cast<unsigned char>('.'))
    return Message + ".";
  return Message;
}

std::string ErrorReportText(const std::exception& Error) {
  const auto* Own = dynamic_cast<const Exception*>(&Error);
  return ErrorReportText(Own ? Own->Message : std::string(Error.what()));
}

void ShowErrorReport(const std::exception& Error) { Prompts().ShowError(ErrorReportText(Error)); }
