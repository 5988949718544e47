#pragma once
// The About box and the maker's pages. The author's name, the page titles and the page
// addresses are the program's own constants, kept here and nowhere else: the About text
// and the On-Line menu show the same addresses.
#include <memory>
#include <string>

class QMessageBox;

inline constexpr char kProductName[] = "Quillet";
inline constexpr char kAuthorName[] = "The Quillet Team";
inline constexpr char kHomePageTitle[] = "Quillet";
inline constexpr char kHomePageAddress[] = "https://quillet.example.org/";
inline constexpr char kForumTitle[] = "Наш форум";
inline constexpr char kForumAddress[] = "https://quillet.example.org/forum/";
inline constexpr char kJavaPageTitle[] = "Java for phones";
inline constexpr char kJavaPageAddress[] = "https://quillet.example.org/java/";

// The four lines of the About text, separated by CR LF, no break after the last.
std::string RussianAboutText();
std::string EnglishAboutText();

// The captions of the On-Line items: title, " - ", address.
std::string HomeSiteCaption();
std::string ForumSiteCaption();
std::string JavaSiteCaption();

// The information box that shows Text: caption "Information", the information icon, one
// OK. Parentless, so it is centred on the screen.
std::unique_ptr<QMessageBox> MakeAboutBox(const std::string& Text);
// Shows the box and waits for its OK.
void ShowAboutBox(const std::string& Text);

// Hands the address to the desktop's browser; a failure shows nothing.
void OpenPage(const std::string& Address);
