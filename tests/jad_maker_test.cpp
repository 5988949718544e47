// MakeJad on crafted JARs: status texts, the copy failure, the scratch folder between
// JARs, refused names, sizes.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "app/jad/interface_texts.h"
#include "app/jad/jad_maker.h"
#include "app/jad/jad_step.h"
#include "app/jad/zip_cask_settings.h"
#include "app/scratch/scratch_folder.h"
#include "archive/ZCStrFunc.h"
#include "archive/ZipCask.h"
#include "platform/Exceptions.h"
#include "platform/FileServices.h"
#include "support/ScriptedPrompts.h"
#include "support/TempDir.h"
#include "support/ZipBuilder.h"

namespace {

const std::string Manifest = "Manifest-Version: 1.0\r\nMIDlet-Name: Test\r\n";

class JadMaker : public ::testing::Test {
protected:
  void SetUp() override {
    InitCaseTables();
    SetRussianTexts();
    ConfigureZipCask(Cask);
  }

  std::string Jar(const std::string& Name, const std::string& Content = Manifest) {
    ZipBuilder B;
    B.Add("META-INF/MANIFEST.MF", Content).Deflate();
    return B.BuildTo(Dir.File(Name));
  }
  std::string JarWithout(const std::string& Name) {
    ZipBuilder B;
    B.Add("res/readme.txt", "no manifest");
    return B.BuildTo(Dir.File(Name));
  }
  std::string Expected(const std::string& JarPath, const std::string& Name, const std::string& Content = Manifest) {
    return Content + "MIDlet-Jar-Size: " + std::to_string(FileSize(JarPath)) + "\r\nMIDlet-Jar-URL: " + Name + "\r\n";
  }
  TJadResult Make(const std::string& Path, bool Replace) { return MakeJad(Cask, Buffer, Path, Replace, Status); }

  TScriptedPromptsScope Prompts;
  TTempDir Dir;
  TZipCask Cask{nullptr};
  std::string Buffer = "Memo1";
  std::string Status = "before";
};

TEST_F(JadMaker, WritesTheJadAndClearsTheStatus) {
  const std::string J = Jar("Game.jar");
  EXPECT_EQ(Make(J, false), TJadResult::jrWritten);
  EXPECT_EQ(Status, "");
  EXPECT_EQ(Dir.Read("Game.jad"), Expected(J, "Game.jar"));
  EXPECT_EQ(Buffer, Dir.Read("Game.jad"));  // the buffer keeps the last JAD's text
  EXPECT_FALSE(Cask.IsOpen());
  EXPECT_EQ(ProcessScratchFolder().Find("MANIFEST.MF"), "");  // the extracted manifest is gone
  EXPECT_TRUE(Prompts.Calls().empty());
}

TEST_F(JadMaker, ExistingJadIsLeftAloneUnlessReplacing) {
  const std::string J = Jar("Game.jar");
  Dir.Write("Game.jad", "old");
  EXPECT_EQ(Make(J, false), TJadResult::jrExists);
  EXPECT_EQ(Status, "File exists ");
  EXPECT_EQ(Dir.Read("Game.jad"), "old");
  EXPECT_EQ(Buffer, "Memo1");

  EXPECT_EQ(Make(J, true), TJadResult::jrWritten);
  EXPECT_EQ(Status, "");
  EXPECT_EQ(Dir.Read("Game.jad"), Expected(J, "Game.jar"));
}

TEST_F(JadMaker, NoManifestShowsErrorTextAndKeepsTheStatus) {
  EXPECT_EQ(Make(JarWithout("Bare.jar"), false), TJadResult::jrNotWritten);
  EXPECT_EQ(Prompts.Texts(TPromptKind::Message), std::vector<std::string>{"Непредвиденная ошибка"});
  EXPECT_EQ(Status, "before");
  EXPECT_FALSE(FileExists(Dir.File("Bare.jad")));
}

TEST_F(JadMaker, AManifestLeftByAFailedCopyNeverBecomesTheNextJarsJad) {
  const std::string First = Jar("First.jar");
  const std::string Locked = Dir.Write("First.jad", "locked");
  ::chmod(Locked.c_str(), 0444);
  EXPECT_EQ(Make(First, true), TJadResult::jrNotWritten);  // its manifest stays in the scratch folder

  EXPECT_EQ(Make(JarWithout("Second.jar"), true), TJadResult::jrNotWritten);
  EXPECT_FALSE(FileExists(Dir.File("Second.jad")));
  EXPECT_EQ(Prompts.Count(TPromptKind::Message), 2);
  EXPECT_EQ(Dir.Read("First.jad"), "locked");
}

TEST_F(JadMaker, ManifestInAnyAsciiCase) {
  ZipBuilder B;
  B.Add("meta-inf/Manifest.mf", Manifest);
  const std::string J = B.BuildTo(Dir.File("Mixed.jar"));
  EXPECT_EQ(Make(J, false), TJadResult::jrWritten);
  EXPECT_EQ(Dir.Read("Mixed.jad"), Expected(J, "Mixed.jar"));
}

TEST_F(JadMaker, ReadOnlyManifestItemGivesAWritableJad) {
  ZipBuilder B;
  B.Add("META-INF/MANIFEST.MF", Manifest).Attributes(0x21);
  const std::string J = B.BuildTo(Dir.File("Ro.jar"));
  EXPECT_EQ(Make(J, false), TJadResult::jrWritten);
  EXPECT_EQ(Dir.Read("Ro.jad"), Expected(J, "Ro.jar"));
  EXPECT_EQ(FileGetAttr(Dir.File("Ro.jad")) & faReadOnly, 0);
}

TEST_F(JadMaker, ControlCharacterInTheNameIsRefusedFirst) {
  const std::string J = Jar("two\nlines.jar");
  try {
    Make(J, true);
    FAIL() << "no error";
  } catch (const Exception& E) {
    EXPECT_NE(E.Message.find("two\\nlines.jar"), std::string::npos) << E.Message;
  }
  EXPECT_FALSE(FileExists(Dir.File("two\nlines.jad")));
  EXPECT_EQ(Status, "before");
}

TEST_F(JadMaker, ArchiveErrorsReachTheCaller) {
  ZipBuilder B;
  B.Add("META-INF/MANIFEST.MF", Manifest).EditCentral([](TCentralHeader& H) { H.Crc32 ^= 1; });
  const std::string J = B.BuildTo(Dir.File("Bad.jar"));
  try {
    Make(J, true);
    FAIL() << "no error";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message, "ZipCask1: Invalid size or check sum of file - Native error: 00008");
  }
  EXPECT_FALSE(FileExists(Dir.File("Bad.jad")));
  EXPECT_EQ(Status, "before");
}

TEST_F(JadMaker, EncryptedManifestAsksThroughThePromptFace) {
  ZipBuilder B;
  B.Add("META-INF/MANIFEST.MF", Manifest).Encrypt("pw");
  const std::string J = B.BuildTo(Dir.File("Enc.jar"));
  Prompts.QueuePasswordCancel();
  EXPECT_EQ(Make(J, true), TJadResult::jrNotWritten);
  EXPECT_FALSE(FileExists(Dir.File("Enc.jad")));

  Cask.Password.clear();
  Prompts.QueuePassword("pw");
  EXPECT_EQ(Make(J, true), TJadResult::jrWritten);
  EXPECT_EQ(Dir.Read("Enc.jad"), Expected(J, "Enc.jar"));
}

// The window's and the command line's mapping alone, on outcomes a fake step gives.
TEST(MapJadOutcome, EachKindToItsResultStatusAndReport) {
  SetRussianTexts();
  TScriptedPromptsScope Shown;
  std::string Buffer = "Memo1", Status = "before";
  TJadOutcome Written;
  Written.Kind = TJadOutcomeKind::jkWritten;
  Written.Jad = "A: 1\r\nMIDlet-Jar-Size: 5\r\nMIDlet-Jar-URL: a.jar\r\n";
  EXPECT_EQ(MapJadOutcome(Written, "/c/a.jar", Buffer, Status), TJadResult::jrWritten);
  EXPECT_EQ(Buffer, "A: 1\r\nMIDlet-Jar-Size: 5\r\nMIDlet-Jar-URL: a.jar\r\n");
  EXPECT_EQ(Status, "");

  TJadOutcome Exists;
  Exists.Kind = TJadOutcomeKind::jkExists;
  EXPECT_EQ(MapJadOutcome(Exists, "/c/a.jar", Buffer, Status), TJadResult::jrExists);
  EXPECT_EQ(Status, "File exists ");

  TJadOutcome Copy;
  Copy.Kind = TJadOutcomeKind::jkNotWritten;
  Copy.Reason = "the JAR holds no manifest";
  Status = "kept";
  EXPECT_EQ(MapJadOutcome(Copy, "/c/a.jar", Buffer, Status), TJadResult::jrNotWritten);
  EXPECT_EQ(Status, "kept");
  ASSERT_EQ(Shown.Calls().size(), 1u);
  EXPECT_EQ(Shown.Calls()[0].Kind, TPromptKind::Message);
  EXPECT_EQ(Shown.Calls()[0].Text, "Непредвиденная ошибка");

  TJadOutcome Failed;
  Failed.Kind = TJadOutcomeKind::jkError;
  Failed.Message = "ZipCask1: broken";
  Failed.Error = std::make_exception_ptr(EInOutError("File access denied", 5));
  EXPECT_THROW(MapJadOutcome(Failed, "/c/a.jar", Buffer, Status), EInOutError);  // raised as it was
  TJadMakeOptions Named;  // as the folder page has it
  Named.NameTheJar = true;
  try {
    MapJadOutcome(Failed, "/c/a.jar", Buffer, Status, Named);
    ADD_FAILURE() << "not raised";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message, "/c/a.jar: ZipCask1: broken");
  }
  EXPECT_EQ(MapJadOutcome(Copy, "/c/a.jar", Buffer, Status, Named), TJadResult::jrNotWritten);
  EXPECT_EQ(Shown.Calls().back().Text, "/c/a.jar: Непредвиденная ошибка");
  Failed.Error = nullptr;
  try {
    MapJadOutcome(Failed, "/c/a.jar", Buffer, Status);
    ADD_FAILURE() << "not raised";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message, "ZipCask1: broken");
  }
  EXPECT_EQ(Buffer, "A: 1\r\nMIDlet-Jar-Size: 5\r\nMIDlet-Jar-URL: a.jar\r\n");  // only a JAD changes it
}

}  // namespace
