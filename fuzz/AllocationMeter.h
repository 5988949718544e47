#pragma once
// Counts the live heap bytes while one is in scope, through the sanitizer allocator's
// hooks, and keeps the peak: lets a fuzz target bound what an input can make the reader
// allocate. One meter at a time; single-threaded.
#include <cstdint>

class TAllocationMeter {
public:
  TAllocationMeter();
  ~TAllocationMeter();
  TAllocationMeter(const TAllocationMeter&) = delete;
  TAllocationMeter& operator=(const TAllocationMeter&) = delete;

  // Highest count of bytes allocated inside the scope and not yet freed.
  int64_t Peak() const;
  void Stop();  // stops counting; Peak keeps its value
};
