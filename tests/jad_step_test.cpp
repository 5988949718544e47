// The JAD step alone: its bytes, against literal JADs, on crafted JARs; and what each
// kind of outcome carries. The window, the command line and the folder mode test only
// their own mapping of these outcomes.
#include <gtest/gtest.h>

#include <string>

#include "app/jad_maker.h"
#include "app/jad_step.h"
#include "app/scratch_folder.h"
#include "archive/ZCStrFunc.h"
#include "archive/ZipCask.h"
#include "platform/FileServices.h"
#include "support/TempDir.h"
#include "support/ZipBuilder.h"

namespace {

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
       "A: 1\r\nB: 2\r\nMIDlet-Jar-Size: {S}\r\nMIDlet-Jar-URL: open.jar"},
      {"cr.jar", "META-INF/MANIFEST.MF", "A: 1\rB: 2\r", true,
       "A: 1\r\nB: 2\r\nMIDlet-Jar-Size: {S}\r\nMIDlet-Jar-URL: cr.jar\r\n"},
      {"nul.jar", "META-INF/MANIFEST.MF", std::string("A: 1\r\nB: x\0y\r\n", 14), true,
       "A: 1\r\nB: x\r\nMIDlet-Jar-Size: {S}\r\nMIDlet-Jar-URL: nul.jar"},
      {"fold.jar", "META-INF/MANIFEST.MF", "MIDlet-1: A, /a.png, com.exa\r\n mple.Main\r\nB: 2\r\n", true,
       "MIDlet-1: A, /a.png, com.example.Main\r\nB: 2\r\nMIDlet-Jar-Size: {S}\r\nMIDlet-Jar-URL: fold.jar\r\n"},
      {"signed.jar", "META-INF/MANIFEST.MF", "A: 1\r\n\r\nName: g/Main.class\r\nSHA1-Digest: q=\r\n\r\n", true,
       "A: 1\r\nMIDlet-Jar-Size: {S}\r\nMIDlet-Jar-URL: signed.jar\r\n"},
      {"stale.jar", "META-INF/MANIFEST.MF", "A: 1\r\nMIDlet-Jar-Size: 12\r\nmidlet-jar-url: x\r\nB: 2\r\n", true,
       "A: 1\r\nB: 2\r\nMIDlet-Jar-Size: {S}\r\nMIDlet-Jar-URL: stale.jar\r\n"},
      {"low.jar", "meta-inf/manifest.mf", "A: low\r\n", true,
       "A: low\r\nMIDlet-Jar-Size: {S}\r\nMIDlet-Jar-URL: low.jar\r\n"},
      {"empty.jar", "META-INF/MANIFEST.MF", "", false, "MIDlet-Jar-Size: {S}\r\nMIDlet-Jar-URL: empty.jar"},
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
  EXPECT_EQ(Out.Kind, TJadOutcomeKind::jkCopyFailed);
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

}  // namespace
