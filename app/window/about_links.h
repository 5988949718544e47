#pragma once
// The On-Line menu's items: each names one of the maker's pages and opens it.
#include <string>

#include "app/jad/about_text.h"

// The captions of the On-Line items: title, " - ", address.
std::string HomeSiteCaption();
std::string ForumSiteCaption();
std::string JavaSiteCaption();
