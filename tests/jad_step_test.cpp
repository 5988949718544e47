// The JAD step alone: its bytes, against literal JADs, on crafted JARs; and what each
// kind of outcome carries. The window, the command line and the folder mode test only
// their own mapping of these outcomes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "app/jad/jad_files.h"
#include "app/jad/jad_maker.h"
#include "app/jad/jad_step.h"
#include "app/jad/zip_cask_settings.h"
#include "app/scratch/scratch_folder.h"
#include "archive/ZCStrFunc.h"
#include "archive/ZipCask.h"
#include "platform/FileServices.h"
#include "support/TempDir.h"
#include "support/ZipBuilder.h"

namespace {

// A central Zip64 block that holds only the uncompressed size.
ZipBytes Zip64Unpacked(uint64_t Size) {
  ZipBytes Block = {0x01, 0x00, 0x08, 0x00};
  for (int I = 0; I < 8; ++I) Block.push_back(static_cast<uint8_t>(Size >> (8 * I)));
  return Block;
}

class JadStep : public ::testing::Test {
protected:
  void SetUp() override {
    InitCaseTables();
    ConfigureZipCask(Cask);
  }
  // A JAR of Size bytes in all; "{S}" in the expected JAD stands for that size.
  std::string Jar(const std::string& Name, const std::string& ManifestName, const std::string& Manifest,
                  bool Descriptor) {
    ZipBuilder B;
    B.Add("META-INF/", "").Directory();
    ZipEntry& M = B.Add(ManifestName, Manifest).Deflate();
    if (Descriptor) M.DataDescriptor();
    B.Add("g/Main.class", std::string(700, 'k')).Deflate();
    const ZipBytes Bytes = B.Build();
    Size = std::to_string(Bytes.size());
    ZipBuilder::WriteFile(Dir.File(Name), Bytes);
    return Dir.File(Name);
  }
  std::string WithSize(std::string Jad) const {
    for (size_t At; (At = Jad.find("{S}")) != std::string::npos;) Jad.replace(At, 3, Size);
    return Jad;
  }
  TJadOutcome Step(const std::string& Path, bool Replace = false, bool DryRun = false) {
    TJadRequest R;
    R.JarPath = Path;
    R.Replace = Replace;
    R.DryRun = DryRun;
    return MakeJadStep(Cask, Scratch, R);
  }

  TTempDir Dir, ScratchRoot;
  TScratchFolder Scratch{{ScratchRoot.Path()}};
  TZipCask Cask{nullptr};
  std::string Size;
};

TEST_F(JadStep, JadBytesTable) {
  struct TCase {
    const char* Jar;
    const char* ManifestName;
    std::string Manifest;
    bool Descriptor;
    std::string Jad;  // {S}: the JAR's size
  };
  const TCase Cases[] = {
      {"Game.jar", "META-INF/MANIFEST.MF", "Manifest-Version: 1.0\r\nMIDlet-Name: Game\r\n\r\n", true,
       "Manifest-Version: 1.0\r\nMIDlet-Name: Game\r\nMIDlet-Jar-Size: {S}\r\nMIDlet-Jar-URL: Game.jar\r\n"},
      {"LF.JAR", "META-INF/MANIFEST.MF", "A: 1\nB: 2\n", false,
       "A: 1\r\nB: 2\r\nMIDlet-Jar-Size: {S}\r\nMIDlet-Jar-URL: LF.JAR\r\n"},
      {"open.jar", "META-INF/MANIFEST.MF", "A: 1\r\nB: 2", false,
       "A: 1\r\nB: 2\r\nMIDlet-Jar-Size: {S}\r\nMIDlet-Jar-URL: open.jar\r\n"},
      {"cr.jar", "META-INF/MANIFEST.MF", "A: 1\rB: 2\r", true,
       "A: 1\r\nB: 2\r\nMIDlet-Jar-Size: {S}\r\nMIDlet-Jar-URL: cr.jar\r\n"},
      {"nul.jar", "META-INF/MANIFEST.MF", std::string("A: 1\r\nB: x\0y\r\n", 14), true,
       "A: 1\r\nB: x\r\nMIDlet-Jar-Size: {S}\r\nMIDlet-Jar-URL: nul.jar\r\n"},
      {"fold.jar", "META-INF/MANIFEST.MF", "MIDlet-1: A, /a.png, com.exa\r\n mple.Main\r\nB: 2\r\n", true,
       "MIDlet-1: A, /a.png, com.example.Main\r\nB: 2\r\nMIDlet-Jar-Size: {S}\r\nMIDlet-Jar-URL: fold.jar\r\n"},
      {"signed.jar", "META-INF/MANIFEST.MF", "A: 1\r\n\r\nName: g/Main.class\r\nSHA1-Digest: q=\r\n\r\n", true,
       "A: 1\r\nMIDlet-Jar-Size: {S}\r\nMIDlet-Jar-URL: signed.jar\r\n"},
      {"stale.jar", "META-INF/MANIFEST.MF", "A: 1\r\nMIDlet-Jar-Size: 12\r\nmidlet-jar-url: x\r\nB: 2\r\n", true,
       "A: 1\r\nB: 2\r\nMIDlet-Jar-Size: {S}\r\nMIDlet-Jar-URL: stale.jar\r\n"},
      {"low.jar", "meta-inf/manifest.mf", "A: low\r\n", true,
       "A: low\r\nMIDlet-Jar-Size: {S}\r\nMIDlet-Jar-URL: low.jar\r\n"},
      {"empty.jar", "META-INF/MANIFEST.MF", "", false, "MIDlet-Jar-Size: {S}\r\nMIDlet-Jar-URL: empty.jar\r\n"},
      {"bom.jar", "META-INF/MANIFEST.MF", "\xEF\xBB\xBFMIDlet-Name: Bom\r\n", true,
       "MIDlet-Name: Bom\r\nMIDlet-Jar-Size: {S}\r\nMIDlet-Jar-URL: bom.jar\r\n"},
      {"Игра.jar", "META-INF/MANIFEST.MF", "MIDlet-Name: Игра\r\n", true,
       "MIDlet-Name: Игра\r\nMIDlet-Jar-Size: {S}\r\nMIDlet-Jar-URL: Игра.jar\r\n"},
  };
  for (const TCase& C : Cases) {
    const std::string J = Jar(C.Jar, C.ManifestName, C.Manifest, C.Descriptor);
    const std::string Jad = WithSize(C.Jad);
    const std::string JadPath = J.substr(0, J.size() - 4) + ".jad";

    const TJadOutcome Dry = Step(J, false, true);  // a dry run first: the same text, no file
    EXPECT_EQ(Dry.Kind, TJadOutcomeKind::jkWritten) << C.Jar << ": " << Dry.Message;
    EXPECT_EQ(Dry.Jad, Jad) << C.Jar;
    EXPECT_FALSE(FileExists(JadPath)) << C.Jar;

    const TJadOutcome Out = Step(J);
    EXPECT_EQ(Out.Kind, TJadOutcomeKind::jkWritten) << C.Jar << ": " << Out.Message;
    EXPECT_EQ(Out.JadPath, JadPath);
    EXPECT_EQ(Out.JarBytes, std::stoll(Size));
    EXPECT_EQ(ReadWholeFile(JadPath), Jad) << C.Jar;
    EXPECT_EQ(Out.Jad, Jad) << C.Jar;
  }
}

TEST_F(JadStep, ExistingJadIsLeftUnlessReplacing) {
  const std::string J = Jar("a.jar", "META-INF/MANIFEST.MF", "A: 1\r\n", true);
  Dir.Write("a.jad", "old");
  EXPECT_EQ(Step(J).Kind, TJadOutcomeKind::jkExists);
  EXPECT_EQ(Dir.Read("a.jad"), "old");
  EXPECT_EQ(Step(J, false, true).Kind, TJadOutcomeKind::jkExists);
  EXPECT_EQ(Step(J, true, true).Kind, TJadOutcomeKind::jkWritten);
  EXPECT_EQ(Dir.Read("a.jad"), "old");
  EXPECT_EQ(Step(J, true).Kind, TJadOutcomeKind::jkWritten);
  EXPECT_EQ(Dir.Read("a.jad"), WithSize("A: 1\r\nMIDlet-Jar-Size: {S}\r\nMIDlet-Jar-URL: a.jar\r\n"));
}

TEST_F(JadStep, FailuresSayWhatWentWrongAndWriteNothing) {
  {
    ZipBuilder B;
    B.Add("res/a.txt", "x");
    B.BuildTo(Dir.File("none.jar"));
  }
  TJadOutcome Out = Step(Dir.File("none.jar"));
  EXPECT_EQ(Out.Kind, TJadOutcomeKind::jkNotWritten);
  EXPECT_FALSE(Out.Reason.empty());

  Dir.Write("bad.jar", "no archive at all");
  Out = Step(Dir.File("bad.jar"));
  EXPECT_EQ(Out.Kind, TJadOutcomeKind::jkError);
  EXPECT_NE(Out.Message.find("Invalid archive file"), std::string::npos) << Out.Message;
  EXPECT_TRUE(Out.Error);

  Jar("a\tb.jar", "META-INF/MANIFEST.MF", "A: 1\r\n", true);
  Out = Step(Dir.File("a\tb.jar"));
  EXPECT_EQ(Out.Kind, TJadOutcomeKind::jkError);
  EXPECT_NE(Out.Message.find("a\\tb.jar"), std::string::npos) << Out.Message;

  for (const char* Name : {"none.jad", "bad.jad", "a\tb.jad"}) EXPECT_FALSE(FileExists(Dir.File(Name))) << Name;
}

// The folder mode's workers keep the manifest in memory; the scratch folder's path and
// the in-memory one must agree on every outcome, text and byte, over the JARs where the
// extraction's own rules decide (several manifests, case, skips, names no file can have).
TEST_F(JadStep, ManifestInMemoryGivesTheScratchFolderOutcome) {
  Cask.OnPassword = [](TComponent*, const std::string&, std::string&, bool& Skip) { Skip = true; };
  using TBuild = std::function<void(ZipBuilder&)>;
  struct TCase {
    const char* Jar;
    TBuild Build;
    TJadOutcomeKind Kind;
    std::string Expected;  // the JAD ({S}: the JAR's size), else a part of the message or reason
  };
  const std::string Long = "META-INF/" + std::string(300, 'x') + ".MF";
  const TCase Cases[] = {
      {"plain.jar", [](ZipBuilder& B) { B.Add("META-INF/MANIFEST.MF", "A: 1\r\n").Deflate().DataDescriptor(); },
       TJadOutcomeKind::jkWritten, "A: 1\r\nMIDlet-Jar-Size: {S}\r\nMIDlet-Jar-URL: plain.jar\r\n"},
      // Phones read the first item stored exactly as META-INF/MANIFEST.MF, whatever the
      // other *.MF items are extracted over it.
      {"two.jar",
       [](ZipBuilder& B) {
         B.Add("META-INF/MANIFEST.MF", "A: first\r\n").Deflate();
         B.Add("x/MANIFEST.MF", "A: second\r\n");
       },
       TJadOutcomeKind::jkWritten, "A: first\r\nMIDlet-Jar-Size: {S}\r\nMIDlet-Jar-URL: two.jar\r\n"},
      {"twice.jar",
       [](ZipBuilder& B) {
         B.Add("META-INF/MANIFEST.MF", "A: first\r\n").Deflate();
         B.Add("META-INF/MANIFEST.MF", "A: second\r\n").Deflate();
       },
       TJadOutcomeKind::jkWritten, "A: first\r\nMIDlet-Jar-Size: {S}\r\nMIDlet-Jar-URL: twice.jar\r\n"},
      {"twice-damaged.jar",  // the later copy is still extracted, and its error counts
       [](ZipBuilder& B) {
         B.Add("META-INF/MANIFEST.MF", "A: first\r\n").Deflate();
         B.Add("META-INF/MANIFEST.MF", "A: second\r\n").EditCentral([](TCentralHeader& H) { H.Crc32 ^= 1; });
       },
       TJadOutcomeKind::jkError, "Invalid size or check sum of file - Native error: 00008"},
      {"exact-later.jar",
       [](ZipBuilder& B) {
         B.Add("x/MANIFEST.MF", "A: other\r\n");
         B.Add("META-INF/MANIFEST.MF", "A: exact\r\n").Deflate();
         B.Add("y/manifest.mf", "A: low\r\n");
       },
       TJadOutcomeKind::jkWritten, "A: exact\r\nMIDlet-Jar-Size: {S}\r\nMIDlet-Jar-URL: exact-later.jar\r\n"},
      {"exact-folder.jar",  // a folder item writes nothing: an earlier file is not its bytes
       [](ZipBuilder& B) {
         B.Add("x/MANIFEST.MF", "A: other\r\n");
         B.Add("META-INF/MANIFEST.MF", "").Directory();
       },
       TJadOutcomeKind::jkNotWritten, "the JAR holds no manifest"},
      {"exact.jar",
       [](ZipBuilder& B) {
         B.Add("a/MANIFEST.mf", "A: other\r\n");
         B.Add("META-INF/MANIFEST.MF", "A: exact\r\n").Deflate();
         B.Add("z/manifest.mf", "A: low\r\n");
       },
       TJadOutcomeKind::jkWritten, "A: exact\r\nMIDlet-Jar-Size: {S}\r\nMIDlet-Jar-URL: exact.jar\r\n"},
      {"cases.jar",  // no exact name: the lowest other spelling
       [](ZipBuilder& B) {
         B.Add("META-INF/manifest.mf", "A: low\r\n");
         B.Add("x/Manifest.MF", "A: mixed\r\n");
       },
       TJadOutcomeKind::jkWritten, "A: mixed\r\nMIDlet-Jar-Size: {S}\r\nMIDlet-Jar-URL: cases.jar\r\n"},
      {"secret.jar",  // the skipped encrypted item takes the earlier one of its name along
       [](ZipBuilder& B) {
         B.Add("b/MANIFEST.MF", "A: plain\r\n");
         B.Add("META-INF/MANIFEST.MF", "A: hidden\r\n").Encrypt("pw").EncryptionHeader(ZipBytes(12, 0x55));
       },
       TJadOutcomeKind::jkNotWritten, "the JAR holds no manifest"},
      {"secret-first.jar",  // the manifest phones read was skipped: no other spelling stands in
       [](ZipBuilder& B) {
         B.Add("META-INF/MANIFEST.MF", "A: hidden\r\n").Encrypt("pw").EncryptionHeader(ZipBytes(12, 0x55));
         B.Add("b/manifest.mf", "A: plain\r\n");
       },
       TJadOutcomeKind::jkNotWritten, "the JAR holds no manifest"},
      {"secret-other.jar",  // without META-INF/MANIFEST.MF the rule is as before
       [](ZipBuilder& B) {
         B.Add("a/MANIFEST.MF", "A: hidden\r\n").Encrypt("pw").EncryptionHeader(ZipBytes(12, 0x55));
         B.Add("b/manifest.mf", "A: plain\r\n");
       },
       TJadOutcomeKind::jkWritten, "A: plain\r\nMIDlet-Jar-Size: {S}\r\nMIDlet-Jar-URL: secret-other.jar\r\n"},
      {"damaged.jar",
       [](ZipBuilder& B) {
         B.Add("META-INF/MANIFEST.MF", "A: 1\r\n").Deflate().EditCentral([](TCentralHeader& H) { H.Crc32 ^= 1; });
       },
       TJadOutcomeKind::jkError, "Invalid size or check sum of file - Native error: 00008"},
      {"none.jar", [](ZipBuilder& B) { B.Add("res/a.txt", "x"); }, TJadOutcomeKind::jkNotWritten,
       "the JAR holds no manifest"},
      {"long.jar",  // a name no file can have fails the extraction
       [&Long](ZipBuilder& B) {
         B.Add("META-INF/MANIFEST.MF", "A: 1\r\n");
         B.Add(Long, "A: 2\r\n");
       },
       TJadOutcomeKind::jkError, std::string(300, 'x') + ".MF"},
      {"nul.jar",  // the system call sees the name up to its zero byte: MANIFEST.MF, over the first
       [](ZipBuilder& B) {
         B.Add("META-INF/MANIFEST.MF", "A: 1\r\n");
         B.Add(std::string("x/MANIFEST.MF\0.MF", 17), "A: nul\r\n");
       },
       TJadOutcomeKind::jkWritten, "A: 1\r\nMIDlet-Jar-Size: {S}\r\nMIDlet-Jar-URL: nul.jar\r\n"},
      {"nul-other.jar",  // ... and the exact spelling, over another one
       [](ZipBuilder& B) {
         B.Add("META-INF/manifest.mf", "A: 1\r\n");
         B.Add(std::string("x/MANIFEST.MF\0.MF", 17), "A: nul\r\n");
       },
       TJadOutcomeKind::jkWritten, "A: nul\r\nMIDlet-Jar-Size: {S}\r\nMIDlet-Jar-URL: nul-other.jar\r\n"},
      // What the *.MF items declare is refused before anything is extracted: their data
      // is damaged, so an extraction would fail with another message.
      {"huge.jar",
       [](ZipBuilder& B) {
         B.Add("META-INF/MANIFEST.MF", "A: 1\r\n").EditCentral([](TCentralHeader& H) {
           H.UncompressedSize = 16 * 1024 * 1024 + 1;
         });
       },
       TJadOutcomeKind::jkError, "declares 16777217 bytes, more than a JAD may hold (16 MiB)"},
      {"negative.jar",  // 2^63 and more is no negative size
       [](ZipBuilder& B) {
         B.Add("META-INF/MANIFEST.MF", "A: 1\r\n").CentralExtra(Zip64Unpacked(0x8000000000000006ull)).EditCentral(
             [](TCentralHeader& H) { H.UncompressedSize = 0xFFFFFFFF; });
       },
       TJadOutcomeKind::jkError,
       "its manifest \"META-INF/MANIFEST.MF\" declares 9223372036854775814 bytes, more than a JAD may hold"},
      {"top.jar",
       [](ZipBuilder& B) {
         B.Add("META-INF/MANIFEST.MF", "A: 1\r\n").CentralExtra(Zip64Unpacked(~0ull)).EditCentral(
             [](TCentralHeader& H) { H.UncompressedSize = 0xFFFFFFFF; });
       },
       TJadOutcomeKind::jkError, "declares 18446744073709551615 bytes, more than a JAD may hold"},
      {"wrap.jar",  // two halves of 2^64: a sum of 0 in 64 bits
       [](ZipBuilder& B) {
         for (const char* Name : {"a/X.MF", "META-INF/MANIFEST.MF"})
           B.Add(Name, "A: 1\r\n").CentralExtra(Zip64Unpacked(0x8000000000000000ull)).EditCentral(
               [](TCentralHeader& H) { H.UncompressedSize = 0xFFFFFFFF; });
       },
       TJadOutcomeKind::jkError, "its manifest \"a/X.MF\" declares 9223372036854775808 bytes"},
      {"many.jar",  // each within the cap, together above it
       [](ZipBuilder& B) {
         B.Add("META-INF/MANIFEST.MF", "A: 1\r\n");
         for (int I = 0; I < 16; ++I)
           B.Add("x/" + std::to_string(I) + ".MF", "y").EditCentral([](TCentralHeader& H) {
             H.UncompressedSize = 1024 * 1024;
             H.Crc32 ^= 1;
           });
       },
       TJadOutcomeKind::jkError,
       "many.jar\": its 17 *.MF items declare 16777222 bytes together, more than a JAD may hold (16 MiB)"},
  };
  for (const TCase& C : Cases) {
    ZipBuilder B;
    B.Add("META-INF/", "").Directory();
    C.Build(B);
    const ZipBytes Bytes = B.Build();
    Size = std::to_string(Bytes.size());
    const std::string J = Dir.File(C.Jar);
    ZipBuilder::WriteFile(J, Bytes);
    const std::string JadPath = J.substr(0, J.size() - 4) + ".jad";

    TJadOutcome Outs[2];
    std::string Written[2];
    for (int InMemory = 0; InMemory < 2; ++InMemory) {
      DeleteFile(JadPath);
      TJadRequest R;
      R.JarPath = J;
      R.ManifestInMemory = InMemory != 0;
      Outs[InMemory] = MakeJadStep(Cask, Scratch, R);
      Written[InMemory] = FileExists(JadPath) ? ReadWholeFile(JadPath) : "(none)";
      const TJadOutcome& Out = Outs[InMemory];
      EXPECT_EQ(Out.Kind, C.Kind) << C.Jar << " in memory " << InMemory << ": " << Out.Message << Out.Reason;
      if (C.Kind == TJadOutcomeKind::jkWritten) {
        EXPECT_EQ(Out.Jad, WithSize(C.Expected)) << C.Jar;
        EXPECT_EQ(Written[InMemory], WithSize(C.Expected)) << C.Jar;
      } else {
        EXPECT_NE((Out.Message + Out.Reason).find(C.Expected), std::string::npos)
            << C.Jar << ": " << Out.Message << Out.Reason;
        EXPECT_EQ(Written[InMemory], "(none)") << C.Jar;
      }
      std::vector<TFolderEntry> Left;
      ListFolder(Scratch.Path(), Left);
      size_t Files = 0;
      for (const TFolderEntry& E : Left) Files += E.Name != "." && E.Name != "..";
      EXPECT_EQ(Files, 0u) << C.Jar << ": the scratch folder is left empty";
    }
    EXPECT_EQ(Outs[1].Message, Outs[0].Message) << C.Jar;
    EXPECT_EQ(Outs[1].Reason, Outs[0].Reason) << C.Jar;
    EXPECT_EQ(Outs[1].JarBytes, Outs[0].JarBytes) << C.Jar;
    EXPECT_EQ(Written[1], Written[0]) << C.Jar;
  }
}

// A write told that nothing stood at the JAD's path still judges what came meanwhile.
TEST(JadWriteLikelyNew, WhatCameMeanwhileIsJudgedAsBefore) {
  TTempDir Dir;
  struct TCase {
    const char* Name;
    std::function<void(const std::string&)> Put;
    TJadWriteResult Result;
    std::string After;  // the path's bytes after the write, "(link)" or "(folder)"
  };
  const TCase Cases[] = {
      {"none.jad", [](const std::string&) {}, TJadWriteResult::jwWritten, "new"},
      {"file.jad", [](const std::string& P) { WriteWholeFile(P, "old"); }, TJadWriteResult::jwWritten, "new"},
      {"ro.jad",
       [](const std::string& P) {
         WriteWholeFile(P, "old");
         ::chmod(P.c_str(), 0444);
       },
       TJadWriteResult::jwReadOnly, "old"},
      {"link.jad", [&Dir](const std::string& P) { ::symlink(Dir.File("target").c_str(), P.c_str()); },
       TJadWriteResult::jwRefused, "(link)"},
      {"dir.jad", [](const std::string& P) { ::mkdir(P.c_str(), 0755); }, TJadWriteResult::jwRefused, "(folder)"},
  };
  for (const TCase& C : Cases) {
    const std::string P = Dir.File(C.Name);
    C.Put(P);
    const TJadWrite W = WriteJadFile(P, "new", true);
    EXPECT_EQ(W.Result, C.Result) << C.Name << ": " << W.Reason;
    struct stat St;
    ASSERT_EQ(::lstat(P.c_str(), &St), 0) << C.Name;
    const std::string After = S_ISLNK(St.st_mode) ? "(link)" : S_ISDIR(St.st_mode) ? "(folder)" : ReadWholeFile(P);
    EXPECT_EQ(After, C.After) << C.Name;
  }
  EXPECT_FALSE(FileExists(Dir.File("target")));
  std::vector<TFolderEntry> Left;
  ListFolder(Dir.Path(), Left);
  for (const TFolderEntry& E : Left) EXPECT_NE(E.Name.rfind(".", 0) == 0 && E.Name.size() > 2, true) << E.Name;
}

}  // namespace
