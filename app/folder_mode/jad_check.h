#pragma once
// What a phone would say of a JAD and its JAR, from the JAD's lines, the manifest's main
// attributes, the JAR's size and path: the MIDP installer's status codes 904 (size), 905
// (attributes), 906 (invalid descriptor), and what the folder mode adds (the URL, a
// damaged JAR). A pure function: the folder mode's check reads the files.
#include <cstdint>
#include <string>
#include <vector>

#include "app/jad/jad_descriptor.h"
#include "app/jad/manifest_main_section.h"

struct TPairProblem {
  std::string Code;  // "size-mismatch", "attribute-mismatch", "invalid-descriptor", "url-mismatch", "damaged"
  std::string Text;  // what is wrong, in words
};

struct TPairFacts {
  std::vector<TMainAttribute> Manifest;  // the manifest's main attributes, values trimmed
  int64_t JarBytes = -1;
  std::string JarPath;                   // as the walk found it: the URL is resolved against it
  std::string Damage;                    // "" when the central directory was read
};

// The problems in this order, at most one of each code: size-mismatch, attribute-mismatch,
// invalid-descriptor, url-mismatch, damaged. None: the pair is ok.
std::vector<TPairProblem> CheckPair(const TJadDescriptor& Jad, const TPairFacts& Facts);

// True when a relative URL (no scheme) names the JAR at JarPath, read from the JAD
// beside it: "./" and "%XX" are undone, ".." goes up from the JAR's folder. An absolute
// URL ("http://...") cannot be told from here and counts as naming it.
bool UrlNamesJar(std::string_view Url, const std::string& JarPath);
