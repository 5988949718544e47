#include "app/window/language.h"

#include "app/jad/about_text.h"
#include "app/jad/interface_texts.h"
#include "app/shell/language_store.h"
#include "app/window/main_form.h"

bool SelectsEnglish(const std::string& Stored) { return Stored == kEnglish; }

void SetEnglishTexts() {
  AboutText = EnglishAboutText();
  FoundPrefix = "Found ";
  DoneText = "Ok :)";
  ListingText = "Generating JAR List...";
  ErrorText = "Error Creating JAD";
  VerbName = "Create JAD";
}

void ApplyEnglish(TMainForm& Form) {
  // The window's caption, the dialogs' texts and "File exists " are the same in both
  // languages, as are the controls without an English caption in the design.
  for (const TControlDesign& Control : FormDesign())
    if (Control.English) Form.SetControlText(Control.Control, Control.English);
  SetEnglishTexts();
}

void LanguageStep(TMainForm& Form) {
  if (SelectsEnglish(ReadLanguage())) ApplyEnglish(Form);
}
