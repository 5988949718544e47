#pragma once
// The index page: XHTML Mobile Profile 1.0 that an old phone's browser shows (and a new
// one, as HTML): small, no scripts, no styles, no images; one link per application.
#include <cstdint>
#include <string>
#include <vector>

struct TIndexEntry {
  bool IsFolder = false;
  std::string Href;     // an absolute path, already percent-encoded
  std::string Title;    // folder: its name; application: MIDlet-Name and version, or the file name
  std::string Details;  // application: vendor and size
};

struct TIndexPage {
  std::string Folder;  // as shown: "/" or "/games/arcade/"
  std::string UpHref;  // "" at the top
  std::vector<TIndexEntry> Entries;
  int Page = 1, Pages = 1;
  std::string PreviousHref, NextHref;  // "" when there is none
};

// At most this many entries on a page.
constexpr size_t kIndexPageEntries = 50;

std::string IndexPageText(const TIndexPage& Page);

// The size as a phone's owner reads it: "512 bytes", "12 kB", "4.8 MB".
std::string SizeText(int64_t Bytes);

// Whether the Accept header asks for application/vnd.wap.xhtml+xml (with a q above 0).
bool AcceptsXhtmlMp(const std::string& Accept);

// Text with &, <, >, " as entities, and every byte that is not part of a character XML
// allows (control bytes, bytes of another code page than UTF-8) as U+FFFD.
std::string XmlEscaped(const std::string& Text);
