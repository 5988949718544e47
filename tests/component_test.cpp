// The archive component: defaults, options, setters, and the open/close lifecycle.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <clocale>
#include <filesystem>
#include <functional>
#include <locale>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "archive/ZCExcept.h"
#include "archive/ZipCask.h"
#include "platform/Exceptions.h"
#include "platform/FileServices.h"
#include "support/OpenHandles.h"
#include "support/SystemText.h"
#include "support/TempDir.h"
#include "support/Unprivileged.h"
#include "support/ZipBuilder.h"

namespace {

int OpenDescriptors() { return OpenHandleCount(); }

std::string TwoItemArchive(const TTempDir& Dir, const std::string& Name) {
  ZipBuilder B;
  B.Add("META-INF/MANIFEST.MF", "Manifest-Version: 1.0\r\n").Deflate();
  B.Add("a.txt", "hello");
  return B.BuildTo(Dir.File(Name));
}

std::string OneItemArchive(const TTempDir& Dir, const std::string& Name) {
  ZipBuilder B;
  B.Add("only.txt", "x");
  return B.BuildTo(Dir.File(Name));
}

// Runs Call, which must raise an EZCException; the answer is it.
EZCException Raised(const std::function<void()>& Call) {
  try {
    Call();
  } catch (const EZCException& E) {
    return E;
  }
  ADD_FAILURE() << "no EZCException";
  return EZCException(0, nullptr);
}

// The options' four on/off fields by name.
std::vector<std::pair<const char*, bool>> Switches(const TZCOptions& O) {
  return {{"CreateDirs", O.CreateDirs},
          {"ReplaceReadOnly", O.ReplaceReadOnly},
          {"SetAttributes", O.SetAttributes},
          {"FlushBuffers", O.FlushBuffers}};
}

void ExpectClosed(const TZipCask& Cask) {
  EXPECT_FALSE(Cask.IsOpen());
  EXPECT_EQ(Cask.DirManager(), nullptr);
  EXPECT_EQ(Cask.ArchiveStream(), nullptr);
}

// ---------------------------------------------------------------- defaults and setters

TEST(ComponentDefaults, AsConstructed) {
  TZipCask C(nullptr);
  EXPECT_FALSE(C.ExtractCorruptedFiles);
  EXPECT_EQ(C.CompressionLevel(), clFastest);
  EXPECT_EQ(C.CompressionMode(), 1);
  EXPECT_EQ(C.CompressionMethod(), 8);
  EXPECT_TRUE(C.CompressionEnabled());
  EXPECT_EQ(C.CurrentVersion(), "1.60 ");
  const std::pair<const char*, const std::string*> Texts[] = {
      {"Password", &C.Password}, {"FileName", &C.FileName}, {"BaseDir", &C.BaseDir},
      {"TempDir", &C.TempDir},   {"SFXStub", &C.SFXStub}};
  for (const auto& [Name, Text] : Texts) EXPECT_EQ(*Text, "") << Name;
  const std::pair<const char*, TStringList*> Lists[] = {
      {"FileMasks", &C.FileMasks()}, {"ExclusionMasks", &C.ExclusionMasks()}, {"NoCompressionMasks", &C.NoCompressionMasks()}};
  for (const auto& [Name, List] : Lists) EXPECT_EQ(List->Count(), 0) << Name;
  EXPECT_FALSE(C.InMemory());
  const std::pair<const char*, bool> Handlers[] = {
      {"OnFileProgress", static_cast<bool>(C.OnFileProgress)},
      {"OnOverallProgress", static_cast<bool>(C.OnOverallProgress)},
      {"OnConfirmOverwrite", static_cast<bool>(C.OnConfirmOverwrite)},
      {"OnConfirmProcessFile", static_cast<bool>(C.OnConfirmProcessFile)},
      {"AfterOpen", static_cast<bool>(C.AfterOpen)},
      {"OnPassword", static_cast<bool>(C.OnPassword)},
      {"OnProcessFileFailure", static_cast<bool>(C.OnProcessFileFailure)}};
  for (const auto& [Name, Set] : Handlers) EXPECT_FALSE(Set) << Name;
  ExpectClosed(C);
  EXPECT_FALSE(C.IsUpdating());

  const TZCOptions& O = C.Options();
  EXPECT_EQ(O.StorePath, spRelativePath);
  EXPECT_TRUE(O.Recurse);
  EXPECT_EQ(O.ShareMode, smShareDenyNone);
  EXPECT_EQ(O.OverwriteMode, omAlways);
  for (const auto& [Name, Value] : Switches(O)) EXPECT_TRUE(Value) << Name;
  EXPECT_EQ(O.SearchAttr, 63);

  const TZCSpanningOptions& S = C.SpanningOptions();
  EXPECT_TRUE(S.AdvancedNaming);
  EXPECT_EQ(S.FirstVoumeSize, 0);
  EXPECT_EQ(S.VoumeSize, vsAutoDetect);
  EXPECT_EQ(S.CustomVoumeSize, 0);
  EXPECT_TRUE(S.SaveDirToFirstVolume);
}

TEST(ComponentDefaults, BaseClassKeepsItsOwnCompressionMethod) {
  TZCBaseArchiver B(nullptr);
  EXPECT_EQ(B.CompressionMethod(), 0xFFFF);
  EXPECT_FALSE(B.CompressionEnabled());
  B.SetCompressionMode(0);
  EXPECT_EQ(B.CompressionMethod(), 0xFFFF);
}

TEST(ComponentOptions, AssignCopiesAllButTheShareMode) {
  TZCOptions From;
  From.StorePath = spNoPath;
  From.Recurse = false;
  From.ShareMode = smShareExclusive;
  From.OverwriteMode = omIfNewer;
  From.CreateDirs = From.ReplaceReadOnly = From.SetAttributes = From.FlushBuffers = false;
  From.SearchAttr = 7;
  TZCOptions To;
  To.ShareMode = smShareDenyRead;
  To.Assign(From);
  EXPECT_EQ(To.StorePath, spNoPath);
  EXPECT_FALSE(To.Recurse);
  EXPECT_EQ(To.ShareMode, smShareDenyRead);
  EXPECT_EQ(To.OverwriteMode, omIfNewer);
  for (const auto& [Name, Value] : Switches(To)) EXPECT_FALSE(Value) << Name;
  EXPECT_EQ(To.SearchAttr, 7);
}

TEST(ComponentOptions, SpanningAssignCopiesAllFive) {
  TZCSpanningOptions From;
  From.AdvancedNaming = false;
  From.FirstVoumeSize = 1;
  From.VoumeSize = vs600MB;
  From.CustomVoumeSize = 2;
  From.SaveDirToFirstVolume = false;
  TZCSpanningOptions To;
  To.Assign(From);
  EXPECT_FALSE(To.AdvancedNaming);
  EXPECT_EQ(To.FirstVoumeSize, 1);
  EXPECT_EQ(To.VoumeSize, vs600MB);
  EXPECT_EQ(To.CustomVoumeSize, 2);
  EXPECT_FALSE(To.SaveDirToFirstVolume);
}

TEST(ComponentOptions, AssignFromAnotherKindIsThePlatformsCopy) {
  TStringList List;
  TZCOptions O;
  TZCSpanningOptions S;
  try {
    O.Assign(List);
    FAIL();
  } catch (const EConvertError& E) {
    EXPECT_EQ(E.Message, "Cannot assign a TStringList to a TZCOptions");
  }
  EXPECT_THROW(S.Assign(O), EConvertError);
}

TEST(ComponentCompression, LevelAndModeFollowEachOther) {
  struct TCase {
    uint8_t Mode;
    TZCCompressionLevel Level;
    uint16_t Method;
  } Modes[] = {{0, clNone, 0},   {1, clFastest, 8}, {3, clFastest, 8}, {4, clNormal, 8},
               {5, clNormal, 8}, {6, clNormal, 8},  {7, clMax, 8},     {9, clMax, 8}};
  TZipCask C(nullptr);
  for (const TCase& M : Modes) {
    C.SetCompressionMode(M.Mode);
    EXPECT_EQ(C.CompressionLevel(), M.Level) << int(M.Mode);
    EXPECT_EQ(C.CompressionMethod(), M.Method) << int(M.Mode);
  }
  struct TLevel {
    TZCCompressionLevel Level;
    uint8_t Mode;
  } Levels[] = {{clNone, 0}, {clFastest, 1}, {clNormal, 6}, {clMax, 9}};
  for (const TLevel& L : Levels) {
    C.SetCompressionLevel(L.Level);
    EXPECT_EQ(C.CompressionMode(), L.Mode) << int(L.Level);
    EXPECT_EQ(C.CompressionMethod(), L.Mode ? 8 : 0) << int(L.Level);
  }
}

TEST(ComponentCompression, ModeAbove9RaisesCode5AndChangesNothing) {
  TZipCask C(nullptr);
  C.Name = "ZipCask1";
  C.SetCompressionMode(5);
  for (int Mode : {10, 255}) {
    EZCException E = Raised([&] { C.SetCompressionMode(static_cast<uint8_t>(Mode)); });
    EXPECT_EQ(E.NativeError, 5);
    EXPECT_EQ(E.Message, "Invalid compression mode. Mode must be in [0-9] range - Native error: 00005");
    EXPECT_EQ(C.CompressionMode(), 5);
    EXPECT_EQ(C.CompressionLevel(), clNormal);
  }
}

struct TCommaDecimal : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
};

TEST(ComponentVersion, ReadsWithAPointUnderACommaLocale) {
  std::locale Saved = std::locale::global(std::locale(std::locale::classic(), new TCommaDecimal));
  std::string SavedC = std::setlocale(LC_NUMERIC, nullptr);
  for (const char* Name : {"de_DE.UTF-8", "ru_RU.UTF-8", "fr_FR.UTF-8"})
    if (std::setlocale(LC_NUMERIC, Name)) break;
  TZipCask C(nullptr);
  C.SetCurrentVersion("9,99");
  std::string Version = C.CurrentVersion();
  std::setlocale(LC_NUMERIC, SavedC.c_str());
  std::locale::global(Saved);
  EXPECT_EQ(Version, "1.60 ");
}

// ---------------------------------------------------------------- opening

TEST(ComponentOpen, ExistingArchiveOpensReadWriteAndStaysUnchanged) {
  TTempDir Dir;
  std::string Path = TwoItemArchive(Dir, "app.jar");
  std::string Before = ReadWholeFile(Path);
  struct stat St0;
  ASSERT_EQ(stat(Path.c_str(), &St0), 0);
  const auto Written = std::filesystem::last_write_time(Path);

  TZipCask C(nullptr);
  C.FileName = Path;
  C.OpenArchiveFile();
  ASSERT_TRUE(C.IsOpen());
  EXPECT_EQ(C.OpenMode(), 0x22);
  ASSERT_NE(C.DirManager(), nullptr);
  EXPECT_EQ(C.DirManager()->Items.Count(), 2);
  EXPECT_EQ(C.DirManager()->Items.ItemRef(0).ItemName, "META-INF/MANIFEST.MF");
  C.CloseArchiveFile();
  ExpectClosed(C);

  struct stat St1;
  ASSERT_EQ(stat(Path.c_str(), &St1), 0);
  EXPECT_EQ(ReadWholeFile(Path), Before);
  EXPECT_EQ(St1.st_size, St0.st_size);
  EXPECT_EQ(std::filesystem::last_write_time(Path), Written);
}

// Opens the archive as a user without write access to it; the answer is 0 when it came
// out read-only with its item, else a code that tells what went wrong.
int OpenReadOnly(const std::string& Path) {
  try {
    TZipCask C(nullptr);
    C.FileName = Path;
    C.OpenArchiveFile();
    if (C.OpenMode() != 0x40) return 2;
    if (!C.IsOpen() || C.DirManager()->Items.Count() != 1) return 3;
    if (C.DirManager()->Items.ItemRef(0).ItemName != "only.txt") return 4;
    C.CloseArchiveFile();
    return 0;
  } catch (...) {
    return 5;
  }
}

TEST(ComponentOpen, ReadOnlyFileOpensInMode0x40) {
  RUN_AS_UNPRIVILEGED_USER();
  TTempDir Dir;
  std::string Path = OneItemArchive(Dir, "ro.jar");
  std::string Before = ReadWholeFile(Path);
  ASSERT_EQ(chmod(Path.c_str(), 0444), 0);
  EXPECT_EQ(OpenReadOnly(Path), 0);
  EXPECT_EQ(ReadWholeFile(Path), Before);
}

TEST(ComponentOpen, MissingPathBecomesA22ByteEmptyArchive) {
  TTempDir Dir;
  std::string Path = Dir.File("new.zip");
  TZipCask C(nullptr);
  C.FileName = Path;
  C.OpenArchiveFile();
  EXPECT_TRUE(C.IsOpen());
  EXPECT_EQ(C.OpenMode(), 0xFFFF);
  EXPECT_EQ(C.DirManager()->Items.Count(), 0);
  C.CloseArchiveFile();
  std::string Expected("PK\x05\x06", 4);
  Expected.append(18, '\0');
  EXPECT_EQ(ReadWholeFile(Path), Expected);

  // Reopened, it is an ordinary empty archive and stays as it is.
  C.OpenArchiveFile();
  EXPECT_EQ(C.OpenMode(), 0x22);
  EXPECT_EQ(C.DirManager()->Items.Count(), 0);
  C.CloseArchiveFile();
  EXPECT_EQ(ReadWholeFile(Path), Expected);
}

TEST(ComponentOpen, ErrorsNameTheComponent) {
  TTempDir Dir;
  std::string Missing = Dir.File("missing.jar");
  TZipCask C(nullptr);
  C.Name = "ZipCask1";

  EZCException E9 = Raised([&] { C.OpenArchiveFile(); });
  EXPECT_EQ(E9.Message, "ZipCask1: File name is blank. Specify appropriate file name - Native error: 00009");

  EZCException E10 = Raised([&] { C.OpenArchiveMode(0x40); });
  EXPECT_EQ(E10.NativeError, 10);

  C.FileName = Missing;
  EZCException E12 = Raised([&] { C.OpenArchiveMode(0x22); });
  EXPECT_EQ(E12.Message, "ZipCask1: File \"" + Missing + "\" not found - Native error: 00012");
  EXPECT_FALSE(FileExists(Missing));

  C.Name = "";
  EZCException Bare = Raised([&] { C.OpenArchiveMode(0x22); });
  EXPECT_EQ(Bare.Message, "File \"" + Missing + "\" not found - Native error: 00012");
  ExpectClosed(C);
}

TEST(ComponentOpen, InMemoryChecksRunInTheOrder10_12_28) {
  TTempDir Dir;
  std::string Existing = OneItemArchive(Dir, "a.jar");
  TZipCask C(nullptr);
  C.SetInMemory(true);
  EXPECT_FALSE(C.IsOpen());  // switching while closed opens nothing
  C.OpenArchiveFile();       // needs no FileName
  ASSERT_TRUE(C.IsOpen());
  EXPECT_EQ(C.OpenMode(), 0xFFFF);
  EXPECT_NE(dynamic_cast<TMemoryStream*>(C.ArchiveStream()), nullptr);
  EXPECT_EQ(C.DirManager()->Items.Count(), 0);
  const TZCDirManager* Open = C.DirManager();

  struct TCase {
    std::string FileName;
    int Code;
  } Cases[] = {{"", 10}, {Dir.File("missing.jar"), 12}, {Existing, 28}};
  for (const TCase& K : Cases) {
    C.FileName = K.FileName;
    EXPECT_EQ(Raised([&] { C.OpenArchiveMode(0x40); }).NativeError, K.Code) << K.FileName;
    // A refused open leaves the open archive as it was.
    EXPECT_TRUE(C.IsOpen());
    EXPECT_EQ(C.DirManager(), Open);
  }
  EXPECT_EQ(Raised([&] { C.OpenArchiveMode(0x40); }).Message,
            "In-memory archive can be created only - Native error: 00028");
}

TEST(ComponentOpen, ReopeningClosesTheFirstArchive) {
  TTempDir Dir;
  std::string First = TwoItemArchive(Dir, "first.jar");
  std::string Second = OneItemArchive(Dir, "second.jar");
  TZipCask C(nullptr);
  int Opens = 0;
  TComponent* Sender = nullptr;
  C.AfterOpen = [&](TComponent* S) {
    ++Opens;
    Sender = S;
  };
  int Fds = OpenDescriptors();
  C.FileName = First;
  C.OpenArchiveFile();
  EXPECT_EQ(OpenDescriptors(), Fds + 1);
  C.FileName = Second;
  C.OpenArchiveFile();
  EXPECT_EQ(OpenDescriptors(), Fds + 1);  // the first file was let go
  EXPECT_EQ(C.DirManager()->Items.Count(), 1);
  EXPECT_EQ(C.DirManager()->Items.ItemRef(0).ItemName, "only.txt");
  EXPECT_EQ(Opens, 2);
  EXPECT_EQ(Sender, &C);
  C.CloseArchiveFile();
  C.CloseArchiveFile();  // harmless
  EXPECT_EQ(OpenDescriptors(), Fds);
  ExpectClosed(C);
}

TEST(ComponentOpen, FailedOpenEndsClosedAndLetsTheFileGo) {
  TTempDir Dir;
  std::string Good = OneItemArchive(Dir, "good.jar");
  std::string Bad = Dir.Write("bad.jar", "no archive in here");
  TZipCask C(nullptr);
  C.Name = "ZipCask1";
  int Opens = 0;
  C.AfterOpen = [&](TComponent*) { ++Opens; };
  int Fds = OpenDescriptors();
  C.FileName = Good;
  C.OpenArchiveFile();
  C.FileName = Bad;
  EZCException E = Raised([&] { C.OpenArchiveFile(); });
  EXPECT_EQ(E.Message, "Invalid archive file. - Native error: 00035");  // raised with no source
  ExpectClosed(C);
  EXPECT_EQ(OpenDescriptors(), Fds);
  EXPECT_EQ(Opens, 1);
  EXPECT_EQ(ReadWholeFile(Bad), "no archive in here");
}

TEST(ComponentOpen, PlatformErrorsPassThrough) {
  TTempDir Dir;
  TZipCask C(nullptr);
  C.FileName = Dir.File("no/such/folder/new.zip");
  try {
    C.OpenArchiveFile();
    FAIL();
  } catch (const EFCreateError& E) {
    EXPECT_EQ(E.Message, "Cannot create file \"" + C.FileName + "\". " + NoSuchFolderText());
  }
  ExpectClosed(C);

  ZipBuilder B;
  B.Add("a.txt", "x").EditCentral([](TCentralHeader& H) { H.NameLength = 999; });
  C.FileName = B.BuildTo(Dir.File("short.jar"));
  EXPECT_THROW(C.OpenArchiveFile(), EReadError);
  ExpectClosed(C);
}

TEST(ComponentOpen, InMemoryArchiveLeavesNoFile) {
  TTempDir Dir;
  TZipCask C(nullptr);
  C.FileName = Dir.File("never.zip");
  C.SetInMemory(true);
  C.OpenArchiveFile();
  C.CloseArchiveFile();
  EXPECT_FALSE(FileExists(C.FileName));
}

// ---------------------------------------------------------------- state checks

TEST(ComponentChecks, CheckOpenAndCheckNotUpdating) {
  TTempDir Dir;
  TZipCask C(nullptr);
  C.Name = "ZipCask1";
  EXPECT_EQ(Raised([&] { C.CheckOpen(); }).Message, "ZipCask1: Archive is not open - Native error: 00013");
  C.FileName = OneItemArchive(Dir, "a.jar");
  C.OpenArchiveFile();
  EXPECT_NO_THROW(C.CheckOpen());
  EXPECT_NO_THROW(C.CheckNotUpdating());
  C.CloseArchiveFile();
  EXPECT_THROW(C.CheckOpen(), EZCException);
}

// ---------------------------------------------------------------- InMemory switching

TEST(ComponentInMemory, FileToMemoryOpensANewEmptyArchive) {
  TTempDir Dir;
  std::string Path = TwoItemArchive(Dir, "a.jar");
  std::string Before = ReadWholeFile(Path);
  TZipCask C(nullptr);
  C.FileName = Path;
  C.OpenArchiveFile();
  C.SetInMemory(true);
  EXPECT_TRUE(C.InMemory());
  ASSERT_TRUE(C.IsOpen());
  EXPECT_EQ(C.DirManager()->Items.Count(), 0);  // the file's items are not carried over
  EXPECT_NE(dynamic_cast<TMemoryStream*>(C.ArchiveStream()), nullptr);
  C.CloseArchiveFile();
  EXPECT_EQ(ReadWholeFile(Path), Before);
}

TEST(ComponentInMemory, MemoryToFileNeedsAFileName) {
  TZipCask C(nullptr);
  C.Name = "ZipCask1";
  C.SetInMemory(true);
  C.OpenArchiveFile();
  EZCException E = Raised([&] { C.SetInMemory(false); });
  EXPECT_EQ(E.Message, "ZipCask1: File name is blank. Specify appropriate file name - Native error: 00029");
  EXPECT_TRUE(C.InMemory());
  EXPECT_TRUE(C.IsOpen());
}

// The empty in-memory archive is written out as the empty archive it is, and the
// component goes on with that file.
TEST(ComponentInMemory, MemoryToFileWritesTheArchiveAndReopensIt) {
  TTempDir Dir;
  TZipCask C(nullptr);
  C.SetInMemory(true);
  C.OpenArchiveFile();
  C.FileName = Dir.File("out.zip");
  C.SetInMemory(false);
  EXPECT_FALSE(C.InMemory());
  ASSERT_TRUE(C.IsOpen());
  EXPECT_EQ(C.OpenMode(), 0x22);
  EXPECT_NE(dynamic_cast<TFileStream*>(C.ArchiveStream()), nullptr);
  EXPECT_EQ(C.DirManager()->Items.Count(), 0);
  C.CloseArchiveFile();
  EXPECT_EQ(ReadWholeFile(C.FileName), AsString(EmptyArchiveBytes()));
}

// ---------------------------------------------------------------- ownership

TEST(ComponentLifetime, DestroyingAnOpenComponentClosesIt) {
  TTempDir Dir;
  std::string Path = Dir.File("new.zip");
  int Fds = OpenDescriptors();
  {
    TComponent Owner(nullptr);
    auto* C = new TZipCask(&Owner);  // the owner frees it
    C->FileName = Path;
    C->OpenArchiveFile();
    EXPECT_EQ(OpenDescriptors(), Fds + 1);
  }
  EXPECT_EQ(OpenDescriptors(), Fds);
  EXPECT_EQ(ReadWholeFile(Path), AsString(EmptyArchiveBytes()));
}

}  // namespace
