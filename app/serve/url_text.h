#pragma once
// The URLs the server hands out: path segments percent-encoded as RFC 3986 says, from the
// names' bytes (UTF-8 on this system), so blanks, "%", "#" and Cyrillic survive any phone.
#include <string>
#include <vector>

// Every byte but the unreserved ones (A-Z a-z 0-9 - . _ ~) as %XX, upper-case hex.
std::string PercentEncodeSegment(const std::string& Segment);

// "/" + the encoded segments joined by "/" (a "/" after the last too when Folder is set).
std::string UrlPath(const std::vector<std::string>& Segments, bool Folder);
