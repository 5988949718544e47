#include "app/jad/about_text.h"

namespace {

const std::string kLineBreak = "\r\n";

}  // namespace

std::string RussianAboutText() {
  return std::string(kProductName) + "." + kLineBreak +  //
         "Автор: " + kAuthorName + kLineBreak +           //
         "Наши адреса: " + kHomePageAddress + kLineBreak +  //
         kJavaPageAddress;
}

std::string EnglishAboutText() {
  return std::string(kProductName) + "." + kLineBreak +  //
         "Author: " + kAuthorName + kLineBreak +          //
         "Visit " + kHomePageAddress + kLineBreak +       //
         "or " + kJavaPageAddress + " for details";
}
