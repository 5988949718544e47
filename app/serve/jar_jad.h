#pragma once
// A served JAR's JAD, made by the JAD step itself (as `quillet FILE.jar` makes it, in a
// dry run, nothing written), and the attributes the index shows.
#include <cstdint>
#include <string>

class TScratchFolder;

struct TJarJad {
  bool Made = false;
  std::string Jad;      // the step's text (its URL line names the file the step read)
  int64_t Bytes = -1;   // the JAR's size, as the step read it
  std::string Name, Version, Vendor;  // blanks at both ends gone
  std::string Problem;  // when not made: why
};

// The JAD of the JAR open at JarFd. An encrypted manifest is not asked about: it is
// reported as a problem.
TJarJad ComposeJarJad(int JarFd, TScratchFolder& Scratch);

// Fills Name, Version and Vendor from a JAD's text.
void ReadJadAttributes(const std::string& Jad, TJarJad& Out);
