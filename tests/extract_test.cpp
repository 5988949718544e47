// Extraction, what lands where: output names and folders, unsafe paths and planted links,
// the overwrite rules, dates and attributes, and real JARs.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "archive/ZCExcept.h"
#include "archive/ZCItemSink.h"
#include "platform/FileServices.h"
#include "support/CaskProbe.h"
#include "support/ScriptedPrompts.h"
#include "support/LinuxOnly.h"
#include "support/Tools.h"

namespace {

namespace fs = std::filesystem;

const char* const MANIFEST = "Manifest-Version: 1.0\r\nMIDlet-Name: Test\r\n";

// Everything below Root, relative, sorted; folders end in "/", links in "@".
std::vector<std::string> Tree(const std::string& Root) {
  std::vector<std::string> Out;
  for (auto It = fs::recursive_directory_iterator(Root); It != fs::recursive_directory_iterator(); ++It) {
    std::string Rel = fs::relative(It->path(), Root).generic_string();
    if (It->is_symlink())
      Rel += "@";
    else if (It->is_directory())
      Rel += "/";
    Out.push_back(Rel);
  }
  std::sort(Out.begin(), Out.end());
  return Out;
}

bool Writable(const std::string& Path) {
  struct stat St;
  return ::stat(Path.c_str(), &St) == 0 && (St.st_mode & S_IWUSR);
}

class ExtractTest : public ::testing::Test {
protected:
  void SetUp() override {
    Out = Dir.MakeDir("out");
    Cask.BaseDir = Out;
  }
  void Extract(ZipBuilder& B, const std::string& Mask = "*") {
    Cask.Open(B, Dir);
    Cask.ExtractByMask(Mask, 63, "");
  }
  // The NativeError of the EZCException that extraction raises; 0 when none.
  int32_t ExtractError(ZipBuilder& B, std::string* Message = nullptr) {
    try {
      Extract(B);
    } catch (const EZCException& E) {
      if (Message) *Message = E.Message;
      return E.NativeError;
    }
    return 0;
  }

  TTempDir Dir;
  TCaskProbe Cask;
  std::string Out;
};

// ---------------------------------------------------------------- names and folders

struct PathCase {
  const char* Name;  // as stored
  bool CreateDirs;
  std::vector<std::string> Tree;  // what the output folder holds afterwards
};

TEST_F(ExtractTest, OutputNamesWithAndWithoutFolders) {
  const std::vector<PathCase> Cases = {
      {"META-INF/MANIFEST.MF", false, {"MANIFEST.MF"}},
      {"META-INF/MANIFEST.MF", true, {"META-INF/", "META-INF/MANIFEST.MF"}},
      {"a/b/c.txt", true, {"a/", "a/b/", "a/b/c.txt"}},
      {"top.txt", true, {"top.txt"}},
      {"../x.txt", true, {"x.txt"}},
      {"X:/x.txt", true, {"x.txt"}},
      {"c:x.txt", true, {"x.txt"}},
      {"/etc/x.txt", true, {"etc/", "etc/x.txt"}},
      {"//x.txt", true, {"x.txt"}},
      {"a/../../b/x.txt", true, {"a/", "a/b/", "a/b/x.txt"}},
      {"..\\..\\w.txt", true, {"w.txt"}},  // stored backslashes are folder delimiters
      {"../x.txt", false, {"x.txt"}},
      {"dir\\file.txt", false, {"file.txt"}},
#ifndef _WIN32  // Windows: a stream of the file "a", refused (win32/platform_win32_test.cpp)
      {"a:b.txt", false, {"a:b.txt"}},  // ":" is an ordinary character here
#endif
  };
  for (const PathCase& C : Cases) {
    SCOPED_TRACE(std::string(C.Name) + (C.CreateDirs ? " (folders)" : " (bare)"));
    TTempDir D;
    TCaskProbe K;
    std::string O = D.MakeDir("out");
    K.BaseDir = O;
    K.Options().CreateDirs = C.CreateDirs;
    ZipBuilder B;
    B.Add(C.Name, MANIFEST);
    K.Open(B, D);
    K.ExtractByMask("*", 63, "");
    EXPECT_EQ(Tree(O), C.Tree);
    EXPECT_EQ(Tree(D.Path()).size(), C.Tree.size() + 2) << "something landed outside the output folder";
    EXPECT_EQ(K.ItemsDone, 1);
  }
}

TEST_F(ExtractTest, BaseDirWithTrailingSlashAndMissingBaseDir) {
  ZipBuilder B;
  B.Add("META-INF/MANIFEST.MF", MANIFEST);
  Cask.BaseDir = Out + "/";
  Extract(B);
  EXPECT_EQ(Dir.Read("out/META-INF/MANIFEST.MF"), MANIFEST);
  // With folders on, a missing destination is made.
  Cask.BaseDir = Dir.File("new/deeper");
  Cask.ExtractByMask("*", 63, "");
  EXPECT_EQ(Dir.Read("new/deeper/META-INF/MANIFEST.MF"), MANIFEST);
}

TEST_F(ExtractTest, EmptyBaseDirMeansTheCurrentFolder) {
  ZipBuilder B;
  B.Add("META-INF/MANIFEST.MF", MANIFEST);
  Cask.Options().CreateDirs = false;
  Cask.BaseDir = "";
  std::string Before = GetCurrentDir();
  ASSERT_EQ(::chdir(Out.c_str()), 0);
  try {
    Extract(B);
  } catch (...) {
    (void)::chdir(Before.c_str());
    throw;
  }
  ASSERT_EQ(::chdir(Before.c_str()), 0);
  EXPECT_EQ(Dir.Read("out/MANIFEST.MF"), MANIFEST);
}

TEST_F(ExtractTest, TwoItemsOfOneBareNameTheLaterWins) {
  ZipBuilder B;
  B.Add("a/X.MF", "first");
  B.Add("b/X.MF", "second");
  Cask.Options().CreateDirs = false;
  Extract(B, "*.MF");
  EXPECT_EQ(Tree(Out), (std::vector<std::string>{"X.MF"}));
  EXPECT_EQ(Dir.Read("out/X.MF"), "second");
  EXPECT_EQ(Cask.ItemsDone, 2);
}

TEST_F(ExtractTest, DirectoryItems) {
  for (bool CreateDirs : {true, false}) {
    SCOPED_TRACE(CreateDirs);
    TTempDir D;
    TCaskProbe K;
    std::string O = D.MakeDir("out");
    K.BaseDir = O;
    K.Options().CreateDirs = CreateDirs;
    ZipBuilder B;
    B.Add("docs/", "").Directory();
    K.Open(B, D);
    K.ExtractByMask("*", 63, "");
    EXPECT_EQ(Tree(O), CreateDirs ? std::vector<std::string>{"docs/"} : std::vector<std::string>{});
    EXPECT_EQ(K.ItemsDone, 1);
  }
}

TEST_F(ExtractTest, NameEndingInSlashWithoutTheDirectoryBitCannotBeCreated) {
  for (bool CreateDirs : {true, false}) {
    SCOPED_TRACE(CreateDirs);
    TTempDir D;
    TCaskProbe K;
    K.BaseDir = D.MakeDir("out");
    K.Options().CreateDirs = CreateDirs;
    ZipBuilder B;
    B.Add("docs/", "");
    K.Open(B, D);
    try {
      K.ExtractByMask("*", 63, "");
      ADD_FAILURE() << "no error";
    } catch (const EZCException& E) {
      EXPECT_EQ(E.NativeError, 19);
      std::string Path = K.BaseDir + (CreateDirs ? "/docs/" : "/");
      EXPECT_EQ(E.Message, "ZipCask1: Cannot create file \"" + Path + "\" - Native error: 00019");
    }
  }
}

TEST_F(ExtractTest, FolderBlockedByAFileRaises20) {
  Dir.Write("out/META-INF", "a file, not a folder");
  ZipBuilder B;
  B.Add("META-INF/MANIFEST.MF", MANIFEST);
  std::string Message;
  EXPECT_EQ(ExtractError(B, &Message), 20);
  EXPECT_EQ(Message, "ZipCask1: Cannot create directory \"" + Out + "/META-INF/\" - Native error: 00020");
}

TEST_F(ExtractTest, MissingDestinationWithoutFoldersRaises19) {
  Cask.BaseDir = Dir.File("missing");
  Cask.Options().CreateDirs = false;
  ZipBuilder B;
  B.Add("a.txt", "x");
  std::string Message;
  EXPECT_EQ(ExtractError(B, &Message), 19);
  EXPECT_EQ(Message, "ZipCask1: Cannot create file \"" + Dir.File("missing/a.txt") + "\" - Native error: 00019");
  EXPECT_FALSE(DirectoryExists(Dir.File("missing")));
}

// ---------------------------------------------------------------- planted links

#ifndef _WIN32  // symbolic links: Wine has none to plant

TEST_F(ExtractTest, LinkedFolderUnderTheDestinationIsRefused) {
  std::string Outside = Dir.MakeDir("outside");
  ASSERT_EQ(::symlink(Outside.c_str(), (Out + "/META-INF").c_str()), 0);
  ZipBuilder B;
  B.Add("META-INF/MANIFEST.MF", MANIFEST);
  B.Add("META-INF/sub/x.txt", "x");
  Cask.OnProcessFileFailure = [](TComponent*, const std::string&, TZCProcessOperation, int32_t NativeError, int32_t,
                                 const std::string&, TZCAction& Action) {
    EXPECT_EQ(NativeError, 20);
    Action = fxaIgnore;
  };
  Extract(B);
  EXPECT_TRUE(Tree(Outside).empty());
  EXPECT_EQ(Cask.ItemsDone, 0);
}

TEST_F(ExtractTest, LinkAtTheOutputPathIsReplacedNotFollowed) {
  std::string Target = Dir.Write("outside/target.txt", "keep");
  ASSERT_EQ(::symlink(Target.c_str(), (Out + "/MANIFEST.MF").c_str()), 0);
  ZipBuilder B;
  B.Add("META-INF/MANIFEST.MF", MANIFEST);
  Cask.Options().CreateDirs = false;
  Extract(B);
  EXPECT_FALSE(IsSymlink(Out + "/MANIFEST.MF"));
  EXPECT_EQ(Dir.Read("out/MANIFEST.MF"), MANIFEST);
  EXPECT_EQ(Dir.Read("outside/target.txt"), "keep");
}

TEST_F(ExtractTest, DanglingLinkAtTheOutputPathIsNotWrittenThrough) {
  ASSERT_EQ(::symlink(Dir.File("outside/new.txt").c_str(), (Out + "/MANIFEST.MF").c_str()), 0);
  Dir.MakeDir("outside");
  ZipBuilder B;
  B.Add("MANIFEST.MF", MANIFEST);
  EXPECT_EQ(ExtractError(B), 19);
  EXPECT_TRUE(Tree(Dir.File("outside")).empty());
}

TEST_F(ExtractTest, FolderSwappedForALinkAfterItWasMadeIsRefused) {
  // The overwrite question comes between making the folders and creating the file: a
  // folder swapped for a link meanwhile must lead neither the delete nor the write outside.
  Dir.Write("out/sub/x.txt", "old");
  Dir.Write("outside/x.txt", "keep");
  Cask.Options().OverwriteMode = omPrompt;
  Cask.OnConfirmOverwrite = [&](TComponent*, const std::string&, std::string&, bool& Confirm) {
    ASSERT_TRUE(RemoveTree(Out + "/sub"));
    ASSERT_EQ(::symlink(Dir.File("outside").c_str(), (Out + "/sub").c_str()), 0);
    Confirm = true;
  };
  ZipBuilder B;
  B.Add("sub/x.txt", "new");
  EXPECT_EQ(ExtractError(B), 19);
  EXPECT_EQ(Dir.Read("outside/x.txt"), "keep");
}
#endif

// ---------------------------------------------------------------- existing files

TEST_F(ExtractTest, ReadOnlyExistingFile) {
  for (bool Replace : {false, true}) {
    SCOPED_TRACE(Replace);
    TTempDir D;
    TCaskProbe K;
    K.BaseDir = D.MakeDir("out");
    K.Options().CreateDirs = false;
    K.Options().ReplaceReadOnly = Replace;
    std::string Old = D.Write("out/MANIFEST.MF", "old");
    ASSERT_TRUE(FileSetAttr(Old, faReadOnly));
    ZipBuilder B;
    B.Add("META-INF/MANIFEST.MF", MANIFEST).Attributes(0x21);  // read-only item
    K.Open(B, D);
    K.ExtractByMask("*", 63, "");
    EXPECT_EQ(D.Read("out/MANIFEST.MF"), Replace ? MANIFEST : "old");
    EXPECT_FALSE(Writable(Old));
    EXPECT_EQ(K.ItemsDone, 1);
  }
}

TEST_F(ExtractTest, OverwriteModesAgainstTheExistingFilesTime) {
  const int32_t ItemTime = static_cast<int32_t>(ZipBuilder::DosDate(2020, 5, 17) << 16 | ZipBuilder::DosTime(10, 20, 30));
  const int32_t Earlier = static_cast<int32_t>(ZipBuilder::DosDate(2019, 1, 1) << 16 | ZipBuilder::DosTime(8, 0, 0));
  const int32_t Later = static_cast<int32_t>(ZipBuilder::DosDate(2022, 12, 31) << 16 | ZipBuilder::DosTime(23, 0, 0));
  struct Case {
    TZCOverwriteMode Mode;
    int32_t Existing;
    bool Replaced;
  };
  const std::vector<Case> Cases = {
      {omAlways, ItemTime, true},  {omNever, Earlier, false},  {omIfNewer, ItemTime, false},
      {omIfOlder, ItemTime, false}, {omIfNewer, Earlier, true}, {omIfNewer, Later, false},
      {omIfOlder, Later, true},    {omIfOlder, Earlier, false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(std::to_string(C.Mode) + " existing " + std::to_string(C.Existing));
    TTempDir D;
    TCaskProbe K;
    K.BaseDir = D.MakeDir("out");
    K.Options().OverwriteMode = C.Mode;
    std::string Old = D.Write("out/a.txt", "old");
    ASSERT_TRUE(FileSetDate(Old, C.Existing));
    ZipBuilder B;
    B.Add("a.txt", "new").DateTime(2020, 5, 17, 10, 20, 30);
    K.Open(B, D);
    K.ExtractByMask("*", 63, "");
    EXPECT_EQ(D.Read("out/a.txt"), C.Replaced ? "new" : "old");
    EXPECT_EQ(K.ItemsDone, 1);
  }
}

// The same rules decide with the outputs in memory as with files: two items of one bare
// name, the second later or earlier, under each mode and the read-only rule.
TEST_F(ExtractTest, AnItemSinkFollowsTheFilesRules) {
  struct Case {
    TZCOverwriteMode Mode;
    bool SecondLater;
    bool FirstReadOnly;  // with ReplaceReadOnly off
    const char* Kept;
  };
  const std::vector<Case> Cases = {
      {omAlways, true, false, "second"},  {omNever, true, false, "first"},   {omIfNewer, true, false, "second"},
      {omIfNewer, false, false, "first"}, {omIfOlder, false, false, "second"}, {omIfOlder, true, false, "first"},
      {omAlways, true, true, "first"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(std::to_string(C.Mode) + (C.SecondLater ? " later" : " earlier") + (C.FirstReadOnly ? " ro" : ""));
    std::string Got[2];
    for (int InMemory = 0; InMemory < 2; ++InMemory) {
      TTempDir D;
      TCaskProbe K;
      K.BaseDir = D.MakeDir("out");
      K.Options().CreateDirs = false;
      K.Options().OverwriteMode = C.Mode;
      K.Options().ReplaceReadOnly = !C.FirstReadOnly;
      ZipBuilder B;
      ZipEntry& First = B.Add("x/a.txt", "first").DateTime(2020, 5, 17, 10, 20, 30);
      if (C.FirstReadOnly) First.Attributes(0x21);
      B.Add("y/a.txt", "second").DateTime(C.SecondLater ? 2021 : 2019, 1, 1, 8, 0, 0);
      TZCMemorySink Sink;
      if (InMemory) K.ItemSink = &Sink;
      K.Open(B, D);
      K.ExtractByMask("*.txt", 63, "");
      if (InMemory) {
        ASSERT_EQ(Sink.Outputs().size(), 1u);
        const auto& [Path, Output] = *Sink.Outputs().begin();
        EXPECT_EQ(Path, K.BaseDir + "/a.txt");
        Got[1] = Output->Bytes;
      } else {
        Got[0] = D.Read("out/a.txt");
        EXPECT_EQ(Names(D.File("out")).size(), 1u);
      }
    }
    EXPECT_EQ(Got[0], C.Kept);
    EXPECT_EQ(Got[1], C.Kept);
  }
}

// No output takes more than its cap, whatever the directory declares: a file under
// MaxOutputBytes and a memory output under its sink's limit, stored and deflated.
TEST_F(ExtractTest, OutputsStopAtTheirCap) {
  constexpr uint64_t Cap = 3000;
  struct Case {
    const char* What;
    size_t Bytes;      // the item's true length
    uint64_t Declared;  // what the directory says (Zip64)
    bool Deflated;
    bool Fails;
  };
  const Case Cases[] = {
      {"below", Cap - 1, Cap - 1, true, false},
      {"at the cap", Cap, Cap, false, false},
      {"at the cap, deflated", Cap, Cap, true, false},
      {"one more", Cap + 1, Cap + 1, false, true},
      {"declared 2^63 and more", 5000, 0x8000000000001388ull, true, true},
      {"declared all 64 bits", 1u << 20, ~0ull, true, true},
  };
  for (const Case& C : Cases) {
    for (int InMemory = 0; InMemory < 2; ++InMemory) {
      SCOPED_TRACE(std::string(C.What) + (InMemory ? ", in memory" : ", a file"));
      TTempDir D;
      TCaskProbe K;
      K.BaseDir = D.MakeDir("out");
      K.MaxOutputBytes = InMemory ? ~0ull : Cap;
      TZCMemorySink Sink(Cap);
      if (InMemory) K.ItemSink = &Sink;
      ZipBuilder B;
      ZipEntry& E = B.Add("a.bin", std::string(C.Bytes, 'z'));
      if (C.Deflated) E.Deflate();
      E.Zip64Sizes();
      K.Open(B, D);
      K.DirManager()->Items.ItemRef(0).Zip64UncompressedSize = C.Declared;
      int32_t Error = 0;
      try {
        K.ExtractByMask("*", 63, "");
      } catch (const EZCException& Ex) {
        Error = Ex.NativeError;
      }
      EXPECT_EQ(Error, C.Fails ? 8 : 0);
      const std::string Out = InMemory ? Sink.Outputs().begin()->second->Bytes : D.Read("out/a.bin");
      EXPECT_EQ(Out.size(), std::min<size_t>(C.Bytes, Cap));
      EXPECT_EQ(Out, std::string(Out.size(), 'z'));
    }
  }
}

// What a sink keeps: the items it takes (the others become files), the bytes of the
// outputs it keeps (the others keep their name and date, which the overwrite rules see),
// and the held item's output after a later one took its path, unless it was skipped.
TEST_F(ExtractTest, AnItemSinkKeepsWhatItIsToldTo) {
  struct Case {
    const char* What;
    std::function<void(TZCMemorySink&)> Set;
    TZCOverwriteMode Mode;
    bool SkipSecond;           // the second item is encrypted and its password declined
    std::string Standing;      // the output standing at a.MF: "first", "second", "" (bytes dropped), "-" (none)
    std::string HeldBytes;     // the held output's bytes, "-" for none
    std::vector<std::string> Files;  // what went to files
  };
  const std::vector<Case> Cases = {
      {"everything", [](TZCMemorySink&) {}, omAlways, false, "second", "-", {}},
      {"nothing kept", [](TZCMemorySink& S) { S.Keeps = [](int32_t, const std::string&) { return false; }; },
       omAlways, false, "", "-", {}},
      {"the second kept", [](TZCMemorySink& S) { S.Keeps = [](int32_t I, const std::string&) { return I == 1; }; },
       omAlways, false, "second", "-", {}},
      {"a dropped output still stands", [](TZCMemorySink& S) {
         S.Keeps = [](int32_t I, const std::string&) { return I == 1; };
       },
       omNever, false, "", "-", {}},
      {"the first held", [](TZCMemorySink& S) {
         S.Held = 0;
         S.Keeps = [](int32_t, const std::string&) { return false; };
       },
       omAlways, false, "", "first", {}},
      {"the second held, then skipped", [](TZCMemorySink& S) { S.Held = 1; }, omAlways, true, "-", "-", {}},
      {"only the first taken", [](TZCMemorySink& S) {
         S.Held = 0;
         S.TakesItem = [](int32_t I) { return I == 0; };
       },
       omAlways, false, "first", "first", {"a.MF"}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    TTempDir D;
    TCaskProbe K;
    K.BaseDir = D.MakeDir("out");
    K.Options().CreateDirs = false;
    K.Options().OverwriteMode = C.Mode;
    K.OnPassword = [](TComponent*, const std::string&, std::string&, bool& Skip) { Skip = true; };
    TZCMemorySink Sink(1 << 20);
    C.Set(Sink);
    K.ItemSink = &Sink;
    ZipBuilder B;
    B.Add("x/a.MF", "first").Deflate();
    ZipEntry& Second = B.Add("y/a.MF", "second");
    if (C.SkipSecond) Second.Encrypt("pw").EncryptionHeader(ZipBytes(12, 0x55));
    K.Open(B, D);
    K.ExtractByMask("*.MF", 63, "");
    const auto It = Sink.Outputs().find(K.BaseDir + "/a.MF");
    EXPECT_EQ(It == Sink.Outputs().end() ? "-" : It->second->Bytes, C.Standing);
    EXPECT_EQ(Sink.HeldOutput() ? Sink.HeldOutput()->Bytes : "-", C.HeldBytes);
    EXPECT_EQ(Names(D.File("out")), C.Files);
    if (!C.Files.empty()) {
      EXPECT_EQ(D.Read("out/a.MF"), "second");
    }
  }
}

TEST_F(ExtractTest, PromptWithoutHandlerAsksThroughTheProvider) {
  struct Case {
    TOverwriteAnswer Answer;
    bool Replaced;
    TZCOverwriteMode After;
    int Questions;  // for two existing files
  };
  const std::vector<Case> Cases = {
      {TOverwriteAnswer::Yes, true, omPrompt, 2},
      {TOverwriteAnswer::No, false, omPrompt, 2},
      {TOverwriteAnswer::YesToAll, true, omAlways, 1},
      {TOverwriteAnswer::NoToAll, false, omNever, 1},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(static_cast<int>(C.Answer));
    TTempDir D;
    TCaskProbe K;
    K.BaseDir = D.MakeDir("out");
    K.Options().CreateDirs = false;
    K.Options().OverwriteMode = omPrompt;
    D.Write("out/MANIFEST.MF", "old");
    D.Write("out/B.MF", "old");
    ZipBuilder B;
    B.Add("META-INF/MANIFEST.MF", MANIFEST);
    B.Add("B.MF", "b");
    K.Open(B, D);
    TScriptedPromptsScope Prompts;
    Prompts.QueueOverwrite(C.Answer);
    Prompts.DefaultOverwrite = C.Answer;
    K.ExtractByMask("*.MF", 63, "");
    std::vector<std::string> Asked = Prompts.Texts(TPromptKind::Overwrite);
    ASSERT_EQ(static_cast<int>(Asked.size()), C.Questions);
    EXPECT_EQ(Asked[0], "Overwrite file \"" + K.BaseDir + "/MANIFEST.MF\" with \"MANIFEST.MF\"");
    EXPECT_EQ(D.Read("out/MANIFEST.MF"), C.Replaced ? MANIFEST : "old");
    EXPECT_EQ(D.Read("out/B.MF"), C.Replaced ? "b" : "old");
    EXPECT_EQ(K.Options().OverwriteMode, C.After);
    EXPECT_EQ(K.ItemsDone, 2);
  }
}

TEST_F(ExtractTest, OverwriteHandlerSeesNamesAndMayRedirect) {
  Dir.Write("out/META-INF/MANIFEST.MF", "old");
  Cask.Options().OverwriteMode = omPrompt;
  std::string Redirect = Dir.File("elsewhere.MF");
  TScriptedPromptsScope Prompts;
  Cask.OnConfirmOverwrite = [&](TComponent* S, const std::string& Source, std::string& Dest, bool& Confirm) {
    EXPECT_EQ(S, &Cask);
    EXPECT_EQ(Source, "META-INF/MANIFEST.MF");
    EXPECT_EQ(Dest, Out + "/META-INF/MANIFEST.MF");
    EXPECT_FALSE(Confirm);
    Dest = Redirect;
    Confirm = true;
  };
  ZipBuilder B;
  B.Add("META-INF/MANIFEST.MF", MANIFEST);
  Extract(B);
  EXPECT_EQ(Dir.Read("out/META-INF/MANIFEST.MF"), "old");
  EXPECT_EQ(ReadWholeFile(Redirect), MANIFEST);
  EXPECT_EQ(Prompts.Count(TPromptKind::Overwrite), 0);
}

// ---------------------------------------------------------------- dates and attributes

TEST_F(ExtractTest, DateAndAttributesOfTheWrittenFile) {
  struct Case {
    uint32_t Attr;
    bool SetAttributes;
    bool Writable;
  };
  for (Case C : {Case{0x20, true, true}, Case{0x21, true, false}, Case{0x21, false, true},
                 Case{0x81A40021, true, false}, Case{0x81240000, true, true}}) {
    SCOPED_TRACE(C.Attr);
    TTempDir D;
    TCaskProbe K;
    K.BaseDir = D.MakeDir("out");
    K.Options().SetAttributes = C.SetAttributes;
    ZipBuilder B;
    B.Add("a.txt", "dated").DateTime(2004, 2, 29, 23, 59, 58).Attributes(C.Attr);
    K.Open(B, D);
    K.ExtractByMask("*", 63, "");
    std::string Path = D.File("out/a.txt");
    EXPECT_EQ(FileAge(Path), static_cast<int32_t>(ZipBuilder::DosDate(2004, 2, 29) << 16 | ZipBuilder::DosTime(23, 59, 58)));
    EXPECT_EQ(Writable(Path), C.Writable);
    EXPECT_FALSE(IsSymlink(Path));
  }
}

// ---------------------------------------------------------------- real JARs

TEST_F(ExtractTest, ManifestOfRealJarsTheWayTheProgramAsks) {
  LINUX_ONLY("runs jar, zip, unzip");
  ASSERT_TRUE(ToolsPresent({"jar", "zip", "unzip"}));
  Dir.Write("src/m.txt", "MIDlet-Name: Demo\nMIDlet-Version: 1.0\n");
  Dir.Write("src/classes/demo/Main.class", NoiseBytes(5000));
  Dir.Write("src/classes/icon.png", NoiseBytes(300));
  Dir.Write("src/zipped/META-INF/MANIFEST.MF", "Manifest-Version: 1.0\r\nMIDlet-Name: Zipped\r\n");
  Dir.Write("src/zipped/a.txt", "a");
  std::string Log;
  ASSERT_EQ(RunShell("cd '" + Dir.File("src") + "' && jar --create --file ../jar.jar --manifest m.txt -C classes . && "
                     "cd zipped && zip -q -r ../../zip.jar META-INF a.txt", &Log), 0) << Log;
  // The program's settings: bare names, flushed, replacing what is there.
  Cask.Options().CreateDirs = false;
  Cask.Options().FlushBuffers = true;
  for (const char* Jar : {"jar.jar", "zip.jar"}) {
    SCOPED_TRACE(Jar);
    Dir.Write("out/MANIFEST.MF", "stale");
    Cask.FileName = Dir.File(Jar);
    Cask.OpenArchiveFile();
    Cask.ExtractByMask("*.MF", 63, "");
    Cask.CloseArchiveFile();
    std::string Expected;
    ASSERT_EQ(RunShell("unzip -p '" + Dir.File(Jar) + "' META-INF/MANIFEST.MF", &Expected), 0);
    EXPECT_EQ(Dir.Read("out/MANIFEST.MF"), Expected);
    EXPECT_EQ(Tree(Out), (std::vector<std::string>{"MANIFEST.MF"}));
  }
}

}  // namespace
