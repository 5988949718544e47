#pragma once
// Plain restatements of the mask rules, to check the reader's matcher and search against.
// Deliberately naive (the matcher tries every split, without memory): call the matcher
// only on short names and masks with few stars.
#include <cstdint>
#include <string>

#include "support/ReferenceMatch.h"  // ReferenceMatch

int StarCount(const char* Mask);
// Equal ignoring case, character by character with SameCharNoCase.
bool ReferenceSameText(const char* A, const char* B);
// The mask as the search keeps it: drive or share removed, backslashes turned to "/".
std::string ReferenceMaskOf(const std::string& Mask);
// Does the search find a stored name with these attributes? Matching through the reader's
// own MatchesMask and SameTextNoCase (checked on their own elsewhere).
bool ReferenceFinds(const std::string& ItemName, uint32_t ExternalAttr, const std::string& NormalMask,
                    uint16_t SearchAttr, bool Recurse);
