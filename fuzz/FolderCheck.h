#pragma once
// What a fuzz target needs to know of a folder after the reader wrote into it.
#include <string>
#include <vector>

// The names in Dir, without "." and "..", sorted; empty when Dir cannot be listed.
std::vector<std::string> FolderNames(const std::string& Dir);
// True when Dir holds exactly the names given (in any order).
bool FolderHoldsOnly(const std::string& Dir, std::vector<std::string> Names);
// Walks the tree under Root without following links. Answers the first entry that is
// neither a plain folder nor a regular file (a link, a device, a pipe), or "" when none.
std::string FirstStrangeEntry(const std::string& Root);
