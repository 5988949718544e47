#include "app/about_links.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <QUrl>

namespace {

const std::string kLineBreak = "\r\n";

std::string Caption(const char* Title, const char* Address) { return std::string(Title) + " - " + Address; }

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

std::string HomeSiteCaption() { return Caption(kHomePageTitle, kHomePageAddress); }
std::string ForumSiteCaption() { return Caption(kForumTitle, kForumAddress); }
std::string JavaSiteCaption() { return Caption(kJavaPageTitle, kJavaPageAddress); }

std::unique_ptr<QMessageBox> MakeAboutBox(const std::string& Text) {
  auto Box = std::make_unique<QMessageBox>();
  Box->setWindowTitle("Information");
  Box->setIcon(QMessageBox::Information);
  Box->setTextFormat(Qt::PlainText);
  // A plain-text label breaks lines at LF; a CR would show as a stray glyph.
  Box->setText(QString::fromStdString(Text).replace("\r\n", "\n"));
  Box->setStandardButtons(QMessageBox::Ok);
  return Box;
}

void ShowAboutBox(const std::string& Text) { MakeAboutBox(Text)->exec(); }

void OpenPage(const std::string& Address) { QDesktopServices::openUrl(QUrl(QString::fromStdString(Address))); }
