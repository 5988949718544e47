#include "app/window/about_links.h"

namespace {

std::string Caption(const char* Title, const char* Address) { return std::string(Title) + " - " + Address; }

}  // namespace

std::string HomeSiteCaption() { return Caption(kHomePageTitle, kHomePageAddress); }
std::string ForumSiteCaption() { return Caption(kForumTitle, kForumAddress); }
std::string JavaSiteCaption() { return Caption(kJavaPageTitle, kJavaPageAddress); }
