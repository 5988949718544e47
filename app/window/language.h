#pragma once
// The interface language: the stored choice (QSettings "Brannock"/"Quillet", value
// "Language", user scope with the system-wide file as fallback for reading) and the
// window's English texts. The choice is read once, at start-up.
#include <string>

class TForm1;

inline constexpr char kLanguageValue[] = "Language";
inline constexpr char kEnglish[] = "eng";
inline constexpr char kRussian[] = "rus";

// The stored value; "" when there is none or the store cannot be read. Raises
// ERegistryException "Invalid data type for 'Language'" when the value is not a string.
std::string ReadLanguage();
// Stores Value. Raises ERegistryException "Failed to set data for 'Language'" when the
// store cannot be written.
void StoreLanguage(const std::string& Value);

// Only "eng", exactly, selects English.
bool SelectsEnglish(const std::string& Stored);

// The six interface texts in English.
void SetEnglishTexts();
// Every caption and text of the window, and the six interface texts, in English.
void ApplyEnglish(TForm1& Form);

// The language step of start-up: reads the setting and applies English when it selects
// it. An error is raised to the caller, with the window still Russian.
void LanguageStep(TForm1& Form);
