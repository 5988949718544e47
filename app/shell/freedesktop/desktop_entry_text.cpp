#include "app/shell/freedesktop/desktop_entry_text.h"

std::string EscapeDesktopString(const std::string& Value) {
  std::string Out;
  for (size_t I = 0; I < Value.size(); ++I) {
    const char C = Value[I];
    switch (C) {
      case '\\': Out += "\\\\"; break;
      case '\n': Out += "\\n"; break;
      case '\t': Out += "\\t"; break;
      case '\r': Out += "\\r"; break;
      case ' ': Out += I == 0 ? "\\s" : " "; break;  // a reader trims blanks after '='
      default: Out += C;
    }
  }
  return Out;
}

std::string EscapeDesktopListItem(const std::string& Item) {
  std::string Out;
  for (const char C : EscapeDesktopString(Item)) {
    if (C == ';') Out += '\\';
    Out += C;
  }
  return Out;
}

std::string QuoteExecArgument(const std::string& Argument) {
  std::string Out = "\"";
  for (const char C : Argument) {
    if (C == '"' || C == '`' || C == '$' || C == '\\') Out += '\\';
    Out += C;
  }
  return Out + "\"";
}
