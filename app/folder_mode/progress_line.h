#pragma once
// The folder mode's one progress line on a terminal, as text of at most Width columns.
#include <cstddef>
#include <string>

// "[#######.............] 1234/5000  412 JARs/s  0:09 left  Action/Vendor3/"
std::string ProgressLine(size_t Done, size_t Total, double Seconds, const std::string& Folder, int Width);
// "Listing: 1234 JARs found  Action/Vendor3/"
std::string ListingLine(size_t Found, const std::string& Folder, int Width);
