#pragma once
// MakeJad's steps replayed one at a time over a JAR list, so a round's time can be told
// by step: microseconds per JAR for each.
#include <string>
#include <vector>

// Runs Rounds rounds over List (each round first removes the JADs when Fresh is set) and
// prints the median time per JAR of each step.
void PrintMakeJadSteps(const std::vector<std::string>& List, int Rounds, bool Fresh);
