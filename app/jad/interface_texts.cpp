#include "app/jad/interface_texts.h"

#include "app/jad/about_text.h"

std::string AboutText;
std::string FoundPrefix;
std::string DoneText;
std::string ListingText;
std::string ErrorText;
std::string VerbName;

void SetRussianTexts() {
  AboutText = RussianAboutText();
  FoundPrefix = "Найдено ";
  DoneText = "Готово";
  ListingText = "Создание списка JAR";
  ErrorText = "Непредвиденная ошибка";
  VerbName = "Создать JAD";  // the shell's kRussianVerbName
}
