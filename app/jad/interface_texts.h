#pragma once
// The six interface texts, shared by the window's commands. They hold their Russian values
// from the first step of start-up on; the language step may switch them to English.
#include <string>

extern std::string AboutText;
extern std::string FoundPrefix;
extern std::string DoneText;
extern std::string ListingText;
extern std::string ErrorText;
extern std::string VerbName;

void SetRussianTexts();
