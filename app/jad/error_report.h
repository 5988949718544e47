#pragma once
// The default error report: what the window shows for an error that ends a command.
#include <exception>
#include <string>

// The message, with a full stop appended when it is not empty and its last character
// sorts after "." (unsigned byte order).
std::string ErrorReportText(const std::string& Message);
// The report's text of an error: its message as above.
std::string ErrorReportText(const std::exception& Error);
// Shows the report of an error through the installed prompt face.
void ShowErrorReport(const std::exception& Error);

// Runs a command; an error that ends it is reported and goes no further, so it never
// leaves a window handler.
template <class TCommand>
void RunReported(TCommand&& Command) {
  try {
    Command();
  } catch (const std::exception& Error) {
    ShowErrorReport(Error);
  }
}
