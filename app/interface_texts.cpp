#include "app/interface_texts.h"

#include "app/about_links.h"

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
  VerbName = kRussianVerbName;
}
