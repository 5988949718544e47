#include "support/Corpus.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

std::vector<std::string> CorpusFiles() {
  std::vector<std::string> Files;
  std::error_code Ec;
  for (const auto& E : std::filesystem::recursive_directory_iterator(QUILLET_CORPUS_DIR, Ec))
    if (E.is_regular_file() && E.path().extension() == ".zip") Files.push_back(E.path().string());
  std::sort(Files.begin(), Files.end());
  return Files;
}
