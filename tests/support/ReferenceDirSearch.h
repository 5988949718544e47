#pragma once
// Word-for-word restatements of the directory loader's three searches, to check the
// reader's own against: the end window read whole (the last 65,600 bytes) and scanned
// backwards, and the forward scans in whole chunks of 65,535 bytes that overlap by 4.
// The reader reads less at a time; its answers must be these.
#include <cstdint>
#include <string>

#include "archive/ZCDirectory.h"

struct TReferenceEnd {
  bool Found = false;
  TEndRecord Record;
  int64_t Position = 0;
  std::string Comment;  // converted as the loader converts it
};
TReferenceEnd ReferenceFindEndRecord(TStream& Stream);

// The first local signature at or after Start with 30 bytes after it, or -1.
int64_t ReferenceFindLocalHeader(TStream& Stream, int64_t Start);

// The data offset that the search from item 0's recorded offset gives, asking the
// manager's MatchesFirstItem about each signature found; raises what that raises.
int64_t ReferenceDataOffset(TZCDirManager& Dir, int64_t Position);
