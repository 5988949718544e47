#pragma once
// Test-only: a component that opens built archives and exposes its decoding and
// extraction internals, and a log that records every event of a run in order.
#include <cstdio>
#include <string>
#include <vector>

#include "archive/ZCStrFunc.h"
#include "archive/ZipCask.h"
#include "support/TempDir.h"
#include "support/ZipBuilder.h"

class TCaskProbe : public TZipCask {
public:
  TCaskProbe() : TZipCask(nullptr) {
    Name = "ZipCask1";
    InitCaseTables();
  }
  using TZCBaseArchiver::DecodeItem;
  using TZCBaseArchiver::ExtractItemData;
  using TZCBaseArchiver::ProcessSelectedItems;

  // Writes the archive to Dir/Name and opens it the way the program does.
  void Open(ZipBuilder& B, const TTempDir& Dir, const std::string& Name = "test.jar") {
    FileName = B.BuildTo(Dir.File(Name));
    OpenArchiveFile();
  }
  const TDirItem& Item(int32_t I) { return DirManager()->Items.ItemRef(I); }
  // Decodes item I of the open archive into Out, from its local header on.
  bool Decode(int32_t I, TStream& Out) {
    ArchiveStream()->SetPosition(static_cast<int64_t>(Item(I).HeaderOffset()));
    return DecodeItem(*ArchiveStream(), Out, Item(I));
  }
};

// Every event of a run as one text each, in order:
//   "confirm <relative path>", "file <phase> <name> <percent>", "overall <phase> <percent>",
//   "overwrite <source> -> <dest>", "password <name>", "failure <native error> <path>".
class TEventLog {
public:
  std::vector<std::string> Lines;
  // Progress handlers only (they leave Cancel alone).
  void WatchProgress(TZCBaseArchiver& C) {
    C.OnFileProgress = [this](TComponent*, const std::string& Name, double P, TZCProcessOperation,
                              TZCProgressPhase Phase, bool&) { Lines.push_back("file " + PhaseText(Phase) + " " + Name + " " + Pct(P)); };
    C.OnOverallProgress = [this](TComponent*, double P, TZCProcessOperation, TZCProgressPhase Phase, bool&) {
      Lines.push_back("overall " + PhaseText(Phase) + " " + Pct(P));
    };
  }
  static std::string PhaseText(TZCProgressPhase Phase) {
    return Phase == ppStart ? "start" : Phase == ppProcess ? "process" : "end";
  }
  static std::string Pct(double P) {
    char Buf[32];
    std::snprintf(Buf, sizeof Buf, "%.1f", P);
    return Buf;
  }
  // The lines that start with Prefix.
  std::vector<std::string> With(const std::string& Prefix) const {
    std::vector<std::string> Out;
    for (const std::string& L : Lines)
      if (L.compare(0, Prefix.size(), Prefix) == 0) Out.push_back(L);
    return Out;
  }
};

// Deterministic bytes that deflate does not shrink.
inline std::string NoiseBytes(size_t Count, uint32_t Key = 12345) {
  std::string Out(Count, '\0');
  uint32_t X = Key;
  for (size_t I = 0; I < Count; ++I) {
    X = X * 1664525u + 1013904223u;
    Out[I] = static_cast<char>(X >> 24);
  }
  return Out;
}

// Runs a shell command; the answer is its exit status (-1 when it could not start), and
// its standard output and error go to Output when given.
inline int RunShell(const std::string& Command, std::string* Output = nullptr) {
  // Never the terminal as input: a tool that prompts must not wait on the person.
  FILE* P = ::popen(("(" + Command + ") </dev/null 2>&1").c_str(), "r");
  if (!P) return -1;
  char Buf[4096];
  size_t N;
  std::string Out;
  while ((N = std::fread(Buf, 1, sizeof Buf, P)) > 0) Out.append(Buf, N);
  if (Output) *Output = Out;
  return ::pclose(P);
}
