#pragma once
// The program's own constants: the author's name, the page titles and the page addresses,
// kept here and nowhere else, and the About text made of them (the About box and the
// On-Line menu show the same addresses).
#include <string>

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
