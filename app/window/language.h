#pragma once
// The interface language: the choice's values and the window's English texts (the stored
// choice is shell/language_store.h).
#include <string>

class TMainForm;

inline constexpr char kEnglish[] = "eng";
inline constexpr char kRussian[] = "rus";

// Only "eng", exactly, selects English.
bool SelectsEnglish(const std::string& Stored);

// The six interface texts in English.
void SetEnglishTexts();
// Every caption and text of the window, and the six interface texts, in English.
void ApplyEnglish(TMainForm& Form);

// The language step of start-up: reads the setting and applies English when it selects
// it. An error is raised to the caller, with the window still Russian.
void LanguageStep(TMainForm& Form);
