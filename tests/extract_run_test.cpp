// Extraction, how a run goes: the order of its events, the four places where Cancel is
// tested, the failure handler's retry, ignore and abort, and what a failure leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "archive/ZCExcept.h"
#include "platform/Exceptions.h"
#include "platform/FileServices.h"
#include "support/CaskProbe.h"
#include "support/ScriptedPrompts.h"

namespace {

class ExtractRunTest : public ::testing::Test {
protected:
  void SetUp() override {
    Out = Dir.MakeDir("out");
    Cask.BaseDir = Out;
  }
  void Open(ZipBuilder& B) { Cask.Open(B, Dir); }
  // Every event into Log; OnProcessFileFailure answers from Actions (then fxaIgnore).
  void WatchAll() {
    Log.WatchProgress(Cask);
    Cask.OnConfirmProcessFile = [this](TComponent*, const std::string& Name, TZCProcessOperation Op, bool& Confirm) {
      EXPECT_EQ(Op, poExtract);
      Log.Lines.push_back("confirm " + Name);
      Confirm = true;
    };
    Cask.OnProcessFileFailure = [this](TComponent*, const std::string& Name, TZCProcessOperation, int32_t NativeError,
                                       int32_t, const std::string&, TZCAction& Action) {
      Log.Lines.push_back("failure " + std::to_string(NativeError) + " " + Name);
      EXPECT_EQ(Action, fxaIgnore);
      if (!Actions.empty()) {
        Action = Actions.front();
        Actions.erase(Actions.begin());
      }
    };
  }
  bool Exists(const std::string& Relative) { return FileExists(Dir.File("out/" + Relative)); }

  TTempDir Dir;
  TCaskProbe Cask;
  std::string Out;
  TEventLog Log;
  std::vector<TZCAction> Actions;
};

// A stored item whose data no longer matches its CRC.
void AddDamaged(ZipBuilder& B, const std::string& Name) {
  B.Add(Name, "damaged content").EditCentral([](TCentralHeader& H) { H.Crc32 ^= 1; });
}

TEST_F(ExtractRunTest, NoMatchMakesTheStartAndEndReportsOnly) {
  ZipBuilder B;
  B.Add("a.txt", "a");
  Open(B);
  WatchAll();
  Cask.ExtractByMask("*.MF", 63, "");
  EXPECT_EQ(Log.Lines, (std::vector<std::string>{"overall start 0.0", "overall end 100.0"}));
  EXPECT_EQ(Cask.ItemsSelected, 0);
  EXPECT_EQ(Cask.ItemsDone, 0);
  EXPECT_FALSE(Exists("a.txt"));
}

TEST_F(ExtractRunTest, EventsOfOneItemWithEveryHandler) {
  Dir.Write("out/MANIFEST.MF", "old");
  ZipBuilder B;
  B.Add("META-INF/MANIFEST.MF", "Manifest-Version: 1.0\r\n").Deflate().Encrypt("pw");
  Open(B);
  WatchAll();
  Cask.Options().CreateDirs = false;
  Cask.Options().OverwriteMode = omPrompt;
  Cask.OnConfirmOverwrite = [this](TComponent*, const std::string& Source, std::string& Dest, bool& Confirm) {
    Log.Lines.push_back("overwrite " + Source + " -> " + Dest);
    Confirm = true;
  };
  Cask.OnPassword = [this](TComponent*, const std::string& Name, std::string& Password, bool&) {
    Log.Lines.push_back("password " + Name);
    Password = "pw";
  };
  Cask.ExtractByMask("*", 63, "");
  EXPECT_EQ(Log.Lines, (std::vector<std::string>{
                           "overall start 0.0",
                           "confirm META-INF/MANIFEST.MF",
                           "file start META-INF/MANIFEST.MF 0.0",
                           "overwrite MANIFEST.MF -> " + Out + "/MANIFEST.MF",
                           "password META-INF/MANIFEST.MF",
                           "file process META-INF/MANIFEST.MF 0.0",
                           "overall process 0.0",
                           "file end META-INF/MANIFEST.MF 100.0",
                           "overall end 100.0",
                       }));
  EXPECT_EQ(Dir.Read("out/MANIFEST.MF"), "Manifest-Version: 1.0\r\n");
  EXPECT_EQ(Cask.ItemsDone, 1);
}

TEST_F(ExtractRunTest, ConfirmStartsFalseAndKeepsWhatTheHandlerLeft) {
  ZipBuilder B;
  B.Add("one", "1");
  B.Add("two", "2");
  B.Add("three", "3");
  B.Add("four", "4");
  Open(B);
  std::vector<std::string> Seen;
  Cask.OnConfirmProcessFile = [&](TComponent*, const std::string& Name, TZCProcessOperation, bool& Confirm) {
    Seen.push_back(Name + (Confirm ? "+" : "-"));
    if (Name == "one") Confirm = true;   // processed
    if (Name == "three") Confirm = false;  // declined; "two" and "four" keep what stands
  };
  Cask.ExtractByMask("*", 63, "");
  EXPECT_EQ(Seen, (std::vector<std::string>{"one-", "two+", "three+", "four-"}));
  EXPECT_TRUE(Exists("one"));
  EXPECT_TRUE(Exists("two"));
  EXPECT_FALSE(Exists("three"));
  EXPECT_FALSE(Exists("four"));
  EXPECT_EQ(Cask.ItemsDone, 2);
  // A new run starts from false again.
  Seen.clear();
  Cask.ExtractByMask("one", 63, "");
  EXPECT_EQ(Seen, (std::vector<std::string>{"one-"}));
}

TEST_F(ExtractRunTest, DamagedItemWithoutFailureHandlerEndsTheRun) {
  ZipBuilder B;
  B.Add("first.txt", "fine");
  AddDamaged(B, "bad.txt");
  B.Add("later.txt", "never");
  Open(B);
  Log.WatchProgress(Cask);
  try {
    Cask.ExtractByMask("*", 63, "");
    FAIL() << "no error";
  } catch (const EZCException& E) {
    EXPECT_EQ(E.NativeError, 8);
    EXPECT_EQ(E.ErrorCode, 4);
    EXPECT_EQ(E.Message, "ZipCask1: Invalid size or check sum of file - Native error: 00008");
  }
  EXPECT_EQ(Dir.Read("out/first.txt"), "fine");
  EXPECT_EQ(Dir.Read("out/bad.txt"), "damaged content");  // the partial file stays
  EXPECT_FALSE(Exists("later.txt"));
  // No end report of any kind after the decoding reports of the damaged item.
  ASSERT_GE(Log.Lines.size(), 2u);
  EXPECT_EQ(std::vector<std::string>(Log.Lines.end() - 2, Log.Lines.end()),
            (std::vector<std::string>{"file process bad.txt 0.0", "overall process 33.3"}));
  EXPECT_EQ(Cask.ItemsDone, 1);
}

TEST_F(ExtractRunTest, DamagedItemWithExtractCorruptedFilesStaysWithoutError) {
  ZipBuilder B;
  AddDamaged(B, "bad.txt");
  B.Add("later.txt", "later");
  Open(B);
  Cask.ExtractCorruptedFiles = true;
  Cask.ExtractByMask("*", 63, "");
  EXPECT_EQ(Dir.Read("out/bad.txt"), "damaged content");
  EXPECT_EQ(Dir.Read("out/later.txt"), "later");
  EXPECT_EQ(Cask.ItemsDone, 2);
}

TEST_F(ExtractRunTest, FailureHandlerActions) {
  struct Case {
    TZCAction Action;
    std::vector<std::string> Tail;  // the log from the failure on
    int32_t Done;
  };
  const std::vector<Case> Cases = {
      {fxaIgnore, {"failure 8 dir/bad.txt", "confirm later.txt", "file start later.txt 0.0", "file process later.txt 0.0",
                   "overall process 0.0", "file end later.txt 100.0", "overall end 100.0"}, 1},
      {fxaAbort, {"failure 8 dir/bad.txt", "overall end 100.0"}, 0},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Action);
    TTempDir D;
    TCaskProbe K;
    K.BaseDir = D.MakeDir("out");
    ZipBuilder B;
    AddDamaged(B, "dir/bad.txt");
    B.Add("later.txt", "later");
    K.Open(B, D);
    std::vector<std::string> Lines;
    TEventLog L;
    L.WatchProgress(K);
    K.OnConfirmProcessFile = [&](TComponent*, const std::string& Name, TZCProcessOperation, bool& Confirm) {
      L.Lines.push_back("confirm " + Name);
      Confirm = true;
    };
    K.OnProcessFileFailure = [&](TComponent*, const std::string& Name, TZCProcessOperation, int32_t NativeError, int32_t,
                                 const std::string&, TZCAction& Action) {
      L.Lines.push_back("failure " + std::to_string(NativeError) + " " + Name);
      Action = C.Action;
    };
    K.ExtractByMask("*", 63, "");
    auto At = std::find(L.Lines.begin(), L.Lines.end(), "failure 8 dir/bad.txt");
    ASSERT_NE(At, L.Lines.end());
    EXPECT_EQ(std::vector<std::string>(At, L.Lines.end()), C.Tail);
    EXPECT_EQ(K.ItemsDone, C.Done);
    EXPECT_EQ(FileExists(D.File("out/later.txt")), C.Action == fxaIgnore);
    EXPECT_TRUE(FileExists(D.File("out/dir/bad.txt")));
  }
}

// On Linux the relative path keeps its "/" wherever a handler sees it, as the item's
// name does in the progress reports; a stored backslash has become a "/" on loading.
TEST_F(ExtractRunTest, HandlersSeeTheRelativePathWithSlashes) {
  ZipBuilder B;
  AddDamaged(B, "dir/sub/bad.txt");
  B.Add("old\\style.txt", "x");
  Open(B);
  WatchAll();
  Cask.ExtractByMask("*", 63, "");
  EXPECT_EQ(Log.With("confirm"), (std::vector<std::string>{"confirm dir/sub/bad.txt", "confirm old/style.txt"}));
  EXPECT_EQ(Log.With("failure"), (std::vector<std::string>{"failure 8 dir/sub/bad.txt"}));
  EXPECT_EQ(Dir.Read("out/old/style.txt"), "x");
}

TEST_F(ExtractRunTest, RetryStartsTheItemAgainAndCountsItOnce) {
  Dir.Write("out/dir", "blocks the folder");
  ZipBuilder B;
  B.Add("dir/a.txt", "a");
  B.Add("b.txt", "b");
  Open(B);
  WatchAll();
  std::string Message;
  int32_t Code = -1;
  Cask.OnProcessFileFailure = [&](TComponent*, const std::string& Name, TZCProcessOperation, int32_t NativeError,
                                  int32_t ErrorCode, const std::string& Text, TZCAction& Action) {
    Log.Lines.push_back("failure " + std::to_string(NativeError) + " " + Name);
    Message = Text;
    Code = ErrorCode;
    DeleteFile(Dir.File("out/dir"));
    Action = fxaRetry;
  };
  Cask.ExtractByMask("*", 63, "");
  EXPECT_EQ(Log.With("confirm"), (std::vector<std::string>{"confirm dir/a.txt", "confirm dir/a.txt", "confirm b.txt"}));
  EXPECT_EQ(Log.With("failure"), (std::vector<std::string>{"failure 20 dir/a.txt"}));
  EXPECT_EQ(Log.With("file start dir"), (std::vector<std::string>{"file start dir/a.txt 0.0", "file start dir/a.txt 0.0"}));
  EXPECT_EQ(Code, 10);
  EXPECT_EQ(Message, "ZipCask1: Cannot create directory \"" + Out + "/dir/\" - Native error: 00020");
  EXPECT_EQ(Dir.Read("out/dir/a.txt"), "a");
  EXPECT_EQ(Dir.Read("out/b.txt"), "b");
  EXPECT_EQ(Cask.ItemsDone, 2);
}

TEST_F(ExtractRunTest, FileStartCancelOfTheSecondOfThreeSkipsTheRest) {
  ZipBuilder B;
  B.Add("1.txt", "1");
  B.Add("2.txt", "2");
  B.Add("3.txt", "3");
  Open(B);
  WatchAll();
  Cask.OnFileProgress = [this](TComponent*, const std::string& Name, double, TZCProcessOperation, TZCProgressPhase P,
                               bool& Cancel) {
    Log.Lines.push_back("file " + TEventLog::PhaseText(P) + " " + Name);
    if (P == ppStart && Name == "2.txt") Cancel = true;  // and never cleared
  };
  Cask.ExtractByMask("*", 63, "");
  EXPECT_EQ(Log.Lines, (std::vector<std::string>{
                           "overall start 0.0", "confirm 1.txt", "file start 1.txt", "file process 1.txt",
                           "overall process 0.0", "file end 1.txt", "confirm 2.txt", "file start 2.txt",
                           "confirm 3.txt", "file start 3.txt", "overall end 100.0"}));
  EXPECT_EQ(Cask.ItemsDone, 1);
  EXPECT_TRUE(Exists("1.txt"));
  EXPECT_FALSE(Exists("2.txt"));
  EXPECT_FALSE(Exists("3.txt"));
}

TEST_F(ExtractRunTest, FileEndCancelLeavesTheFileButDoesNotCountIt) {
  ZipBuilder B;
  B.Add("1.txt", "1");
  B.Add("2.txt", "2");
  Open(B);
  Cask.OnFileProgress = [](TComponent*, const std::string& Name, double, TZCProcessOperation, TZCProgressPhase P,
                           bool& Cancel) { Cancel = P == ppEnd && Name == "1.txt"; };
  Cask.ExtractByMask("*", 63, "");
  EXPECT_TRUE(Exists("1.txt"));
  EXPECT_TRUE(Exists("2.txt"));  // the next start report cleared the flag
  EXPECT_EQ(Cask.ItemsDone, 1);
}

TEST_F(ExtractRunTest, OverallStartCancelSkipsTheWholeRun) {
  ZipBuilder B;
  B.Add("1.txt", "1");
  Open(B);
  WatchAll();
  Cask.OnOverallProgress = [this](TComponent*, double, TZCProcessOperation, TZCProgressPhase P, bool& Cancel) {
    Log.Lines.push_back("overall " + TEventLog::PhaseText(P));
    Cancel = true;
  };
  Cask.ExtractByMask("*", 63, "");
  EXPECT_EQ(Log.Lines, (std::vector<std::string>{"overall start"}));
  EXPECT_EQ(Cask.ItemsSelected, 1);
  EXPECT_EQ(Cask.ItemsDone, 0);
  EXPECT_FALSE(Exists("1.txt"));
}

TEST_F(ExtractRunTest, CancelDuringDecodingLeavesTheShortFileAndRaises8) {
  ZipBuilder B;
  B.Add("big.bin", NoiseBytes(3000000));
  Open(B);
  Cask.OnOverallProgress = [](TComponent*, double P, TZCProcessOperation, TZCProgressPhase Phase, bool& Cancel) {
    Cancel = Phase == ppProcess && P > 50.0;
  };
  EXPECT_THROW(Cask.ExtractByMask("*", 63, ""), EZCException);
  EXPECT_EQ(FileSize(Dir.File("out/big.bin")), 2 * 1048576);
}

TEST_F(ExtractRunTest, SkippedPasswordRemovesTheFileAndCountsTheItem) {
  Dir.Write("out/s.txt", "an older file of that name");
  ZipBuilder B;
  B.Add("s.txt", "secret").Encrypt("pw");
  B.Add("t.txt", "plain");
  Open(B);
  TScriptedPromptsScope Prompts;
  Prompts.QueuePasswordCancel();
  Cask.ExtractByMask("*", 63, "");
  EXPECT_FALSE(Exists("s.txt"));
  EXPECT_TRUE(Exists("t.txt"));
  EXPECT_EQ(Cask.ItemsDone, 2);
  EXPECT_EQ(Prompts.Count(TPromptKind::Password), 1);
}

TEST_F(ExtractRunTest, ClosedComponentRaises13BeforeAnything) {
  WatchAll();
  try {
    Cask.ExtractByMask("*", 63, "");
    FAIL() << "no error";
  } catch (const EZCException& E) {
    EXPECT_EQ(E.NativeError, 13);
  }
  EXPECT_TRUE(Log.Lines.empty());
}

TEST_F(ExtractRunTest, ReadErrorOfTheArchivePassesUnchangedAndSkipsTheHandler) {
  ZipBuilder B;
  B.Add("a.txt", "a").EditCentral([](TCentralHeader& H) { H.LocalHeaderOffset = 0x7FFFFFF0; });
  Open(B);
  WatchAll();
  EXPECT_THROW(Cask.ExtractByMask("*", 63, ""), EReadError);
  EXPECT_TRUE(Log.With("failure").empty());
  EXPECT_TRUE(Log.With("overall end").empty());
}

TEST_F(ExtractRunTest, IndexOutsideTheDirectoryRaises16) {
  ZipBuilder B;
  B.Add("a.txt", "a");
  Open(B);
  TMemoryStream M;
  for (int32_t I : {-1, 1}) {
    try {
      Cask.ExtractItemData(I, M);
      ADD_FAILURE() << "no error for " << I;
    } catch (const EZCException& E) {
      EXPECT_EQ(E.NativeError, 16);
    }
  }
}

TEST_F(ExtractRunTest, SelectedFlagsStayAfterTheRun) {
  ZipBuilder B;
  B.Add("a.MF", "a");
  B.Add("b.txt", "b");
  Open(B);
  Cask.ExtractByMask("*.MF", 63, "");
  EXPECT_TRUE(Cask.Item(0).Selected);
  EXPECT_FALSE(Cask.Item(1).Selected);
  EXPECT_TRUE(Cask.IsOpen());
}

}  // namespace
