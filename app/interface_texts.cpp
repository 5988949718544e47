#include "app/interface_texts.h"

std::string AboutText;
std::string FoundPrefix;
std::string DoneText;
std::string ListingText;
std::string ErrorText;
std::string VerbName;

void SetRussianTexts() {
  AboutText = "";  // the About lines come with the About box and the links
  FoundPrefix = "Найдено ";
  DoneText = "Готово";
  ListingText = "Создание списка JAR";
  ErrorText = "Непредвиденная ошибка";
  VerbName = "Создать JAD";
}
