// A full extraction of every item of an archive made from the input, once with CreateDirs
// on and once with it off. Whatever the names say, every output must land inside BaseDir:
// the folders around it (five levels up) and the working folder stay as they were, no link
// or special file appears, and the archive itself is not changed.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FolderCheck.h"
#include "archive/ZCStrFunc.h"
#include "archive/ZipCask.h"
#include "platform/Exceptions.h"
#include "support/ScriptedPrompts.h"
#include "support/TempDir.h"

namespace {

// Passwords are cancelled and the overwrite question is answered No.
TScriptedPrompts* Answers = nullptr;
TTempDir* Scratch = nullptr;

void Fail(const std::string& What) {
  std::fprintf(stderr, "fuzz_extract: %s\n", What.c_str());
  std::abort();
}

void Expect(bool Ok, const std::string& What) {
  if (!Ok) Fail(What);
}

void Extract(const std::string& Archive, const std::string& Target, bool CreateDirs) {
  TZipCask Cask(nullptr);
  Cask.Name = "ZipCask1";
  Cask.FileName = Archive;
  Cask.BaseDir = Target;
  Cask.Options().CreateDirs = CreateDirs;
  // Prompt mode meets the scripted No for every name met twice; fsync adds nothing here.
  Cask.Options().OverwriteMode = CreateDirs ? omAlways : omPrompt;
  Cask.Options().FlushBuffers = false;
  try {
    Cask.OpenArchiveFile();
    Cask.ExtractByMask("*", 63, "");
  } catch (const Exception&) {
    // Damaged archives raise; only where their bytes went matters here.
  }
  Cask.CloseArchiveFile();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InitCaseTables();
  Answers = new TScriptedPrompts;
  SetPrompts(Answers);
  Scratch = new TTempDir;
  Scratch->MakeDir("cwd");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string Bytes(reinterpret_cast<const char*>(Data), Size);
  const std::string Run = Scratch->File("run");
  const std::string Archive = Run + "/in.zip";
  const std::string Target = Run + "/a/b/c/out";
  for (bool CreateDirs : {true, false}) {
    Answers->Reset();
    RemoveTree(Run);
    Scratch->MakeDir("run/a/b/c/out");
    WriteWholeFile(Archive, Bytes);

    // An empty working folder while the reader runs: an output that fell back to it
    // would show. libFuzzer's own relative paths need the real one back afterwards.
    const int Home = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (Home < 0 || ::chdir(Scratch->File("cwd").c_str()) != 0) Fail("cannot enter the working folder");
    Extract(Archive, Target, CreateDirs);
    if (::fchdir(Home) != 0) Fail("cannot return to the working folder");
    ::close(Home);

    const std::string Mode = CreateDirs ? " (CreateDirs on)" : " (CreateDirs off)";
    Expect(FolderHoldsOnly(Scratch->Path(), {"cwd", "run"}), "something written beside the run folder" + Mode);
    Expect(FolderNames(Scratch->File("cwd")).empty(), "something written into the working folder" + Mode);
    Expect(FolderHoldsOnly(Run, {"a", "in.zip"}), "something written outside BaseDir" + Mode);
    Expect(FolderHoldsOnly(Run + "/a", {"b"}), "something written outside BaseDir" + Mode);
    Expect(FolderHoldsOnly(Run + "/a/b", {"c"}), "something written outside BaseDir" + Mode);
    Expect(FolderHoldsOnly(Run + "/a/b/c", {"out"}), "something written outside BaseDir" + Mode);
    const std::string Strange = FirstStrangeEntry(Target);
    Expect(Strange.empty(), "not a plain file or folder: " + Strange + Mode);
    Expect(ReadWholeFile(Archive) == Bytes, "the archive was changed" + Mode);
  }
  RemoveTree(Run);
  return 0;
}
