#include "app/manifest_attributes.h"

namespace {

bool SameName(std::string_view A, std::string_view B) {
  if (A.size() != B.size()) return false;
  for (size_t I = 0; I < A.size(); ++I) {
    char X = A[I], Y = B[I];
    if (X >= 'A' && X <= 'Z') X = static_cast<char>(X - 'A' + 'a');
    if (Y >= 'A' && Y <= 'Z') Y = static_cast<char>(Y - 'A' + 'a');
    if (X != Y) return false;
  }
  return true;
}

std::string Trimmed(std::string_view V) {
  size_t B = 0, E = V.size();
  while (B < E && (V[B] == ' ' || V[B] == '\t')) ++B;
  while (E > B && (V[E - 1] == ' ' || V[E - 1] == '\t')) --E;
  return std::string(V.substr(B, E - B));
}

}  // namespace

std::vector<TManifestAttribute> MainAttributes(std::string_view Text) {
  Text = Text.substr(0, Text.find('\0'));
  // Lines with their continuations joined, up to the first empty line.
  std::vector<std::string> Lines;
  size_t At = 0;
  while (At < Text.size()) {
    size_t End = Text.find_first_of("\r\n", At);
    if (End == std::string_view::npos) End = Text.size();
    std::string_view Line = Text.substr(At, End - At);
    At = End;
    if (At < Text.size() && Text[At] == '\r') ++At;  // CR LF, a lone CR or a lone LF
    if (At < Text.size() && Text[At] == '\n') ++At;
    if (Line.empty()) break;
    if (Line[0] == ' ' && !Lines.empty())
      Lines.back().append(Line.substr(1));
    else
      Lines.emplace_back(Line);
  }
  std::vector<TManifestAttribute> Out;
  for (const std::string& Line : Lines) {
    const size_t Colon = Line.find(':');
    if (Colon == std::string::npos || Colon == 0) continue;
    Out.push_back({Line.substr(0, Colon), Trimmed(std::string_view(Line).substr(Colon + 1))});
  }
  return Out;
}

const std::string* FindAttribute(const std::vector<TManifestAttribute>& Attributes, std::string_view Name) {
  const std::string* Found = nullptr;
  for (const TManifestAttribute& A : Attributes)
    if (SameName(A.Name, Name)) Found = &A.Value;
  return Found;
}
