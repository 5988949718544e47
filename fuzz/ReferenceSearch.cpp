#include "ReferenceSearch.h"

#include "archive/ZCStrFunc.h"

int StarCount(const char* Mask) {
  int N = 0;
  for (; *Mask; ++Mask) N += *Mask == '*';
  return N;
}

bool ReferenceSameText(const char* A, const char* B) {
  for (;; ++A, ++B) {
    if (*A == *B) {
      if (*A == 0) return true;
      continue;
    }
    if (*A == 0 || *B == 0 || !SameCharNoCase(static_cast<uint8_t>(*A), static_cast<uint8_t>(*B))) return false;
  }
}

std::string ReferenceMaskOf(const std::string& Mask) {
  std::string M = Mask;
  if (M.size() >= 2 && M[1] == ':') {
    M.erase(0, 2);
  } else if (M.size() >= 2 && M[0] == '\\' && M[1] == '\\') {
    // \\server\share\rest keeps \rest; without it nothing is left.
    size_t Server = M.find('\\', 2);
    size_t Rest = Server == std::string::npos ? std::string::npos : M.find('\\', Server + 1);
    M = Rest == std::string::npos ? std::string() : M.substr(Rest);
  }
  for (char& C : M)
    if (C == '\\') C = '/';
  return M;
}

namespace {

std::string FolderPartOf(const std::string& Path) {
  size_t Cut = Path.find_last_of("\\:");
  return Cut == std::string::npos ? std::string() : Path.substr(0, Cut + 1);
}

std::string WithBackslashes(std::string S) {
  for (char& C : S)
    if (C == '/') C = '\\';
  return S;
}

}  // namespace

bool ReferenceFinds(const std::string& ItemName, uint32_t ExternalAttr, const std::string& NormalMask,
                    uint16_t SearchAttr, bool Recurse) {
  if (!Recurse) {
    std::string Name = WithBackslashes(ItemName);
    if (!Name.empty() && Name.back() == '\\') Name.pop_back();
    if (FolderPartOf(Name) != FolderPartOf(WithBackslashes(NormalMask))) return false;
  }
  std::string Name = ItemName;
  if (!Name.empty() && (Name.back() == '/' || Name.back() == '\\')) Name.pop_back();
  const bool Wild = NormalMask.find_first_of("*?") != std::string::npos;
  const bool Matches = Wild ? MatchesMask(Name.c_str(), NormalMask.c_str())
                            : SameTextNoCase(Name.c_str(), NormalMask.c_str());
  const bool AttrsPass = (ExternalAttr & 0x1E & ~static_cast<uint32_t>(SearchAttr)) == 0;
  return Matches && AttrsPass;
}
