#pragma once
// An existing JAD brought up to date line by line: the named attributes get their values,
// every other byte stays (the JAD's own attributes, their order, its comments, its line
// breaks).
#include <string>
#include <vector>

#include "app/jad/jad_descriptor.h"

struct TJadSetting {
  std::string Name;   // compared exactly, as phones do
  std::string Value;  // a line's worth: no CR or LF
};

// Each attribute line named like a setting gets its value: what stands before the old
// value (the name, the colon, the blanks) and the line's break stay, the old value's
// trailing blanks and the folded lines after it (they were part of it) go, the line then
// ending with the last one's break. A line whose
// value is already the setting's, with no folded line after it, is left as it is. A setting the JAD lacks becomes a line
// "Name: Value" after the JAD's last line that is not blank (before trailing blank lines,
// which a manifest reader takes as the end of the attributes), each ending with the break
// of the line they follow (or the JAD's last break, CR LF when it has none), a break first
// added to a last line without one. Linear in the JAD's size.
std::string UpdatedJad(const TJadDescriptor& Jad, const std::vector<TJadSetting>& Settings);
