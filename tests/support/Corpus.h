#pragma once
// The archives of tests/corpus (other ZIP libraries' test files), in name order.
#include <string>
#include <vector>

std::vector<std::string> CorpusFiles();
