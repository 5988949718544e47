// Run state and progress reports: what the handlers receive, how Cancel flows back, and
// where a cancel takes effect while an item decodes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/CaskProbe.h"

namespace {

TEST(RunStateTest, ReportsWithoutHandlersClearTheCancelFlag) {
  TCaskProbe C;
  C.CancelFlag = true;
  C.ReportOverallProgress(poExtract, ppStart, 0.0);
  EXPECT_FALSE(C.CancelFlag);
  C.CancelFlag = true;
  C.ReportFileProgress("a.txt", poExtract, ppEnd, 100.0);
  EXPECT_FALSE(C.CancelFlag);
}

TEST(RunStateTest, HandlersReceiveTheReportAndTheCurrentFlag) {
  TCaskProbe C;
  std::vector<std::string> Seen;
  C.OnOverallProgress = [&](TComponent* S, double P, TZCProcessOperation Op, TZCProgressPhase Ph, bool& Cancel) {
    EXPECT_EQ(S, &C);
    Seen.push_back("overall " + TEventLog::Pct(P) + " " + std::to_string(Op) + " " + TEventLog::PhaseText(Ph) +
                   (Cancel ? " cancel" : ""));
  };
  C.OnFileProgress = [&](TComponent* S, const std::string& Name, double P, TZCProcessOperation Op, TZCProgressPhase Ph,
                         bool& Cancel) {
    EXPECT_EQ(S, &C);
    Seen.push_back("file " + Name + " " + TEventLog::Pct(P) + " " + std::to_string(Op) + " " +
                   TEventLog::PhaseText(Ph) + (Cancel ? " cancel" : ""));
  };
  C.ReportOverallProgress(poExtract, ppProcess, 12.5);
  C.CancelFlag = true;
  C.ReportFileProgress("dir/a.txt", poTest, ppEnd, 100.0);
  EXPECT_EQ(Seen, (std::vector<std::string>{"overall 12.5 4 process", "file dir/a.txt 100.0 5 end cancel"}));
  EXPECT_TRUE(C.CancelFlag);  // the handler left it as it was
}

TEST(RunStateTest, WhatTheHandlerLeavesInCancelBecomesTheFlag) {
  struct Case {
    bool Before, Set, After;
  };
  for (Case K : {Case{false, true, true}, Case{true, false, false}, Case{true, true, true}}) {
    TCaskProbe C;
    C.OnOverallProgress = [&](TComponent*, double, TZCProcessOperation, TZCProgressPhase, bool& Cancel) { Cancel = K.Set; };
    C.OnFileProgress = [&](TComponent*, const std::string&, double, TZCProcessOperation, TZCProgressPhase, bool& Cancel) {
      Cancel = K.Set;
    };
    C.CancelFlag = K.Before;
    C.ReportOverallProgress(poExtract, ppProcess, 0.0);
    EXPECT_EQ(C.CancelFlag, K.After);
    C.CancelFlag = K.Before;
    C.ReportFileProgress("x", poExtract, ppProcess, 0.0);
    EXPECT_EQ(C.CancelFlag, K.After);
  }
}

TEST(RunStateTest, AnOverallCancelIsClearedByTheNextFileReportWithoutHandler) {
  TCaskProbe C;
  C.OnOverallProgress = [](TComponent*, double, TZCProcessOperation, TZCProgressPhase, bool& Cancel) { Cancel = true; };
  C.ReportOverallProgress(poExtract, ppStart, 0.0);
  EXPECT_TRUE(C.CancelFlag);
  C.ReportFileProgress("a", poExtract, ppStart, 0.0);
  EXPECT_FALSE(C.CancelFlag);
}

// A cancel during decoding: the chunk after the report is not read, the item comes out
// short and fails the size check.
class DecodeCancelTest : public ::testing::Test {
protected:
  void SetUp() override {
    ZipBuilder B;
    B.Add("big.bin", NoiseBytes(3000000));  // three chunks
    Cask.Open(B, Dir);
    Cask.ItemsSelected = 1;
  }
  TTempDir Dir;
  TCaskProbe Cask;
  TMemoryStream Out;
};

TEST_F(DecodeCancelTest, FileReportCancelStopsBeforeTheChunk) {
  int Reports = 0;
  bool OverallAfterCancel = false;
  Cask.OnFileProgress = [&](TComponent*, const std::string&, double, TZCProcessOperation, TZCProgressPhase, bool& Cancel) {
    if (++Reports == 2) Cancel = true;
  };
  Cask.OnOverallProgress = [&](TComponent*, double, TZCProcessOperation, TZCProgressPhase, bool&) {
    if (Reports == 2) OverallAfterCancel = true;
  };
  EXPECT_FALSE(Cask.Decode(0, Out));
  EXPECT_EQ(Out.Size(), 1048576);
  EXPECT_FALSE(OverallAfterCancel);  // the loop ends at the file report
  EXPECT_TRUE(Cask.CancelFlag);
}

TEST_F(DecodeCancelTest, OverallReportCancelStopsBeforeTheChunkEvenWithoutFileHandler) {
  int Reports = 0;
  Cask.OnOverallProgress = [&](TComponent*, double, TZCProcessOperation, TZCProgressPhase, bool& Cancel) {
    if (++Reports == 3) Cancel = true;
  };
  EXPECT_FALSE(Cask.Decode(0, Out));
  EXPECT_EQ(Out.Size(), 2 * 1048576);
}

TEST_F(DecodeCancelTest, AHandlerThatClearsCancelUndoesAnEarlierRequest) {
  // A request left by an earlier report of the run (the flag stands set when the item
  // starts) is undone by the first handler that clears it.
  Cask.OnFileProgress = [&](TComponent*, const std::string&, double, TZCProcessOperation, TZCProgressPhase, bool& Cancel) {
    Cancel = false;
  };
  Cask.CancelFlag = true;
  EXPECT_TRUE(Cask.Decode(0, Out));
  EXPECT_EQ(Out.Size(), 3000000);
}

TEST_F(DecodeCancelTest, CancelAfterTheLastChunkHasNoEffect) {
  // No report follows the last chunk, so nothing stops it; the item is complete.
  int Reports = 0;
  Cask.OnOverallProgress = [&](TComponent*, double, TZCProcessOperation, TZCProgressPhase, bool&) { ++Reports; };
  EXPECT_TRUE(Cask.Decode(0, Out));
  EXPECT_EQ(Reports, 3);
}

TEST_F(DecodeCancelTest, OverallPercentCountsTheItemsDone) {
  Cask.ItemsSelected = 4;
  Cask.ItemsDone = 2;
  std::vector<std::string> Seen;
  Cask.OnOverallProgress = [&](TComponent*, double P, TZCProcessOperation, TZCProgressPhase, bool&) {
    Seen.push_back(TEventLog::Pct(P));
  };
  EXPECT_TRUE(Cask.Decode(0, Out));
  // (0 + 2) / 4, (0.3495 + 2) / 4, (0.699 + 2) / 4.
  EXPECT_EQ(Seen, (std::vector<std::string>{"50.0", "58.7", "67.5"}));
}

}  // namespace
