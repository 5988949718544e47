#pragma once
// What the file manager's entry shows when the program it starts is gone (removed, or
// moved without enabling the entry again): Thunar shows its entry whatever becomes of the
// program, and clicking it would otherwise do nothing visible.
#include <string>

// The message, in the entry's language: Russian for the Russian interface's verb, English
// for any other.
std::string ProgramGoneMessage(const std::string& Verb, const std::string& Program);

// Text as a GVariant text-format string, the form gdbus reads its arguments in.
std::string GVariantStringLiteral(const std::string& Text);

// One line of POSIX shell that shows a message through the first of what the desktop
// offers: the notification service over D-Bus (gdbus), zenity, kdialog, xmessage. Message
// and Literal are shell words that expand to the message and to its GVariantStringLiteral
// ("$1", "$notice"). Nothing of theirs reaches standard output or error.
std::string ShowMessageShellCommand(const std::string& Message, const std::string& Literal);
