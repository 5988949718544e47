// Windows-only cases of the archive component on the Windows file system: JARs made by
// the JDK's jar tool read the way the program reads them, a locked JAR, an item name that
// would be a stream of another file, a destination beyond MAX_PATH.
#include <windows.h>
#undef DeleteFile  // windows.h's macro; the platform's function is meant

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive/ZCExcept.h"
#include "archive/ZipCask.h"
#include "archive/ZCStrFunc.h"
#include "platform/Exceptions.h"
#include "platform/FileServices.h"
#include "platform/win32/WideText.h"
#include "support/TempDir.h"
#include "support/ZipBuilder.h"

namespace {

// The component as the program sets it up for one JAR's manifest: bare names into the
// scratch folder, flushed. The program then opens the JAR for reading only (Open).
void ConfigureAsTheProgramDoes(TZipCask& Cask, const std::string& Jar, const std::string& Scratch) {
  Cask.Name = "ZipCask1";
  Cask.Options().StorePath = spNoPath;
  Cask.Options().CreateDirs = false;
  Cask.Options().FlushBuffers = true;
  Cask.FileName = Jar;
  Cask.BaseDir = Scratch;
}

void Open(TZipCask& Cask) { Cask.OpenArchiveMode(fmOpenRead | fmShareDenyNone); }

std::vector<std::string> JarsOfTheJarTool() {
  std::vector<TFolderEntry> Entries;
  std::vector<std::string> Jars;
  if (!ListFolder(QUILLET_REAL_JARS_DIR, Entries)) return Jars;
  for (const TFolderEntry& E : Entries)
    if (E.Name.size() > 4 && E.Name.substr(E.Name.size() - 4) == ".jar") Jars.push_back(E.Name);
  return Jars;
}

class TOtherOpener {
public:
  TOtherOpener(const std::string& Path, DWORD Share)
      : H_(::CreateFileW(WidePath(Path).c_str(), GENERIC_READ, Share, nullptr, OPEN_EXISTING, 0, nullptr)) {}
  ~TOtherOpener() {
    if (H_ != INVALID_HANDLE_VALUE) ::CloseHandle(H_);
  }
  TOtherOpener(const TOtherOpener&) = delete;
  TOtherOpener& operator=(const TOtherOpener&) = delete;
  bool Valid() const { return H_ != INVALID_HANDLE_VALUE; }

private:
  HANDLE H_;
};

class ArchiveWin32Test : public ::testing::Test {
protected:
  void SetUp() override { InitCaseTables(); }
  TTempDir Dir;
};

}  // namespace

TEST_F(ArchiveWin32Test, ManifestsOfTheJarToolsJarsComeOutByteForByte) {
  const std::vector<std::string> Jars = JarsOfTheJarTool();
  ASSERT_EQ(Jars.size(), 3u) << "the build makes them in " << QUILLET_REAL_JARS_DIR;
  for (const std::string& Name : Jars) {
    SCOPED_TRACE(Name);
    const std::string Source = std::string(QUILLET_REAL_JARS_DIR) + "\\" + Name;
    const std::string Jar = Dir.Path() + "\\Игры\\" + Name;  // a Cyrillic folder with a Cyrillic JAR
    Dir.Write("Игры/" + Name, ReadWholeFile(Source));
    const std::string Scratch = Dir.MakeDir("Временная " + Name.substr(0, Name.size() - 4));
    // Another program reads the JAR meanwhile, letting others read it.
    TOtherOpener Reader(Jar, FILE_SHARE_READ);
    ASSERT_TRUE(Reader.Valid());
    TZipCask Cask(nullptr);
    ConfigureAsTheProgramDoes(Cask, Jar, Scratch);
    Open(Cask);
    Cask.ExtractByMask("*.MF", 63, "");
    Cask.CloseArchiveFile();
    const std::string Expected = ReadWholeFile(std::string(QUILLET_REAL_JARS_DIR) + "\\" + Name.substr(0, Name.size() - 4) +
                                               ".manifest");
    EXPECT_EQ(ReadWholeFile(Scratch + "\\MANIFEST.MF"), Expected);
    EXPECT_EQ(FileExists(Scratch + "\\notes.MF"), Name != "Stored Game.jar");
    EXPECT_EQ(ReadWholeFile(Jar), ReadWholeFile(Source)) << "the JAR is only read";
  }
}

TEST_F(ArchiveWin32Test, LockedJarIsAClearErrorThatNamesIt) {
  ZipBuilder B;
  B.Add("META-INF/MANIFEST.MF", "Manifest-Version: 1.0\r\n");
  const std::string Jar = B.BuildTo(Dir.File("Locked.jar"));
  TOtherOpener Locker(Jar, 0);
  ASSERT_TRUE(Locker.Valid());
  TZipCask Cask(nullptr);
  ConfigureAsTheProgramDoes(Cask, Jar, Dir.MakeDir("scratch"));
  try {
    Open(Cask);
    FAIL() << "a locked JAR opened";
  } catch (const EFOpenError& E) {
    EXPECT_EQ(E.Message, "Cannot open file \"" + Jar + "\". " + WindowsErrorText(ERROR_SHARING_VIOLATION));
  }
  EXPECT_FALSE(Cask.IsOpen());
}

// "a:b.txt" would be the stream b.txt of the file "a": the item is refused (19) and the
// file "a" keeps its bytes and attributes; the next item comes out.
TEST_F(ArchiveWin32Test, ItemNamedLikeAStreamIsRefusedAndTouchesNoOtherFile) {
  const std::string Out = Dir.MakeDir("out");
  Dir.Write("out/a", "the file a");
  ASSERT_TRUE(FileSetAttr(Out + "\\a", faReadOnly));
  ZipBuilder B;
  B.Add("META-INF/a:b.txt", "into the stream").Attributes(faHidden);
  B.Add("META-INF/keep.txt", "kept");
  const std::string Jar = B.BuildTo(Dir.File("streams.jar"));
  TZipCask Cask(nullptr);
  ConfigureAsTheProgramDoes(Cask, Jar, Out);
  std::vector<int32_t> Failures;
  Cask.OnProcessFileFailure = [&](TComponent*, const std::string&, TZCProcessOperation, int32_t NativeError, int32_t,
                                  const std::string&, TZCAction& Action) {
    Failures.push_back(NativeError);
    Action = fxaIgnore;
  };
  Open(Cask);
  Cask.ExtractByMask("*", 63, "");
  Cask.CloseArchiveFile();
  EXPECT_EQ(Failures, std::vector<int32_t>{19});
  EXPECT_EQ(Dir.Read("out/a"), "the file a");
  EXPECT_EQ(FileGetAttr(Out + "\\a") & (faReadOnly | faHidden), faReadOnly);
  EXPECT_EQ(Dir.Read("out/keep.txt"), "kept");
}

TEST_F(ArchiveWin32Test, DestinationBeyondMaxPathWithFolders) {
  std::string Base = Dir.Path();
  while (Base.size() < 300) Base += "\\папка-длинного-пути";
  ZipBuilder B;
  B.Add("META-INF/MANIFEST.MF", "Manifest-Version: 1.0\r\n");
  B.Add("res/deep/er/картинка.png", "png");
  const std::string Jar = B.BuildTo(Dir.File("deep.jar"));
  TZipCask Cask(nullptr);
  ConfigureAsTheProgramDoes(Cask, Jar, Base);
  Cask.Options().CreateDirs = true;
  Open(Cask);
  Cask.ExtractByMask("*", 63, "");
  Cask.CloseArchiveFile();
  EXPECT_EQ(ReadWholeFile(Base + "\\META-INF\\MANIFEST.MF"), "Manifest-Version: 1.0\r\n");
  EXPECT_EQ(ReadWholeFile(Base + "/res/deep/er/картинка.png"), "png");
  EXPECT_EQ(Cask.ItemsDone, 2);
}
