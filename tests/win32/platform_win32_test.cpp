// Windows-only cases of platform/: paths as Windows writes them, names beyond the ANSI
// code page, share modes, long paths, the attributes as they are, handles.
#include <windows.h>
#undef DeleteFile  // windows.h's macro; the platform's function is meant

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <string>
#include <vector>

#include "platform/Environment.h"
#include "platform/Exceptions.h"
#include "platform/FileDescriptor.h"
#include "platform/FileRead.h"
#include "platform/FileServices.h"
#include "platform/Stream.h"
#include "platform/win32/WideText.h"
#include "support/TempDir.h"

namespace {

// The path with every "/" as "\".
std::string Backslashed(std::string P) {
  std::replace(P.begin(), P.end(), '/', '\\');
  return P;
}

// Opened by "another program": the raw API, with the given access and sharing.
class TOtherOpener {
public:
  TOtherOpener(const std::string& Path, DWORD Access, DWORD Share)
      : H_(::CreateFileW(WidePath(Path).c_str(), Access, Share, nullptr, OPEN_EXISTING, 0, nullptr)) {}
  ~TOtherOpener() {
    if (H_ != INVALID_HANDLE_VALUE) ::CloseHandle(H_);
  }
  TOtherOpener(const TOtherOpener&) = delete;
  TOtherOpener& operator=(const TOtherOpener&) = delete;
  bool Valid() const { return H_ != INVALID_HANDLE_VALUE; }

private:
  HANDLE H_;
};

std::string StreamText(TStream& S) {
  std::string Out(static_cast<size_t>(S.Size()), '\0');
  S.SetPosition(0);
  S.ReadBuffer(Out.data(), static_cast<int64_t>(Out.size()));
  return Out;
}

// A folder path of more than 300 characters below Dir.
std::string LongFolder(const TTempDir& Dir) {
  std::string P = Dir.Path();
  while (P.size() < 300) P += "\\folder-of-a-long-path";
  return P;
}

}  // namespace

// ---------------------------------------------------------------- path forms

TEST(Win32Paths, BackslashSlashAndDriveLetterFormsReachTheSameFile) {
  TTempDir T;
  const std::string Slashed = T.Write("sub/deeper/Game.jar", "PK\x03\x04 bytes");
  const std::string Path = T.Path();
  ASSERT_GE(Path.size(), 3u);
  ASSERT_EQ(Path[1], ':') << "the temporary folder should be on a drive: " << Path;
  const std::string Forms[] = {Slashed, Backslashed(Slashed), Path + "\\sub/deeper\\Game.jar",
                               Backslashed(Path) + "/sub/deeper/Game.jar"};
  for (const std::string& F : Forms) {
    SCOPED_TRACE(F);
    EXPECT_TRUE(FileExists(F));
    EXPECT_FALSE(DirectoryExists(F));
    EXPECT_EQ(FileSize(F), 10);
    EXPECT_EQ(EntryKindOf(F), TEntryKind::Other);
    TFileStream S(F, fmOpenRead | fmShareDenyNone);
    EXPECT_EQ(StreamText(S), "PK\x03\x04 bytes");
  }
  for (const std::string& D : {Path + "\\sub\\deeper", Path + "/sub/deeper/", Path + "\\sub\\deeper\\"}) {
    SCOPED_TRACE(D);
    EXPECT_TRUE(DirectoryExists(D));
    EXPECT_EQ(EntryKindOf(D), TEntryKind::Folder);
  }
  EXPECT_EQ(EntryKindOf(Path + "\\sub\\missing"), TEntryKind::None);
  EXPECT_EQ(EntryKindOf(Path + "\\missing\\below"), TEntryKind::None);
}

TEST(Win32Paths, ForceDirectoriesTakesEitherSeparator) {
  TTempDir T;
  EXPECT_TRUE(ForceDirectories(T.Path() + "\\a\\b/c\\d\\"));
  EXPECT_TRUE(DirectoryExists(T.Path() + "/a/b/c/d"));
  EXPECT_TRUE(ForceDirectories(T.Path() + "\\a\\b"));  // already there
  T.Write("file", "x");
  EXPECT_FALSE(ForceDirectories(T.Path() + "\\file\\sub"));
  EXPECT_TRUE(ForceDirectories(T.Path().substr(0, 3)));  // a drive root is there already
  EXPECT_FALSE(ForceDirectories("Q:\\no\\such\\drive") && DirectoryExists("Q:\\"));
}

TEST(Win32Paths, ProgramPathAndCurrentDirAreDrivePaths) {
  const std::string P = ProgramPath();
  ASSERT_GE(P.size(), 3u);
  EXPECT_EQ(P[1], ':');
  EXPECT_EQ(P.substr(P.size() - 4), ".exe");
  EXPECT_NE(P.find("platform_win32_test"), std::string::npos);
  EXPECT_TRUE(FileExists(P));
  const std::string C = GetCurrentDir();
  ASSERT_GE(C.size(), 2u);
  EXPECT_EQ(C[1], ':');
  if (C.size() > 3) {
    EXPECT_NE(C.back(), '\\');
  }
  EXPECT_TRUE(DirectoryExists(C));
}

TEST(Win32Paths, ListFolderListsWhatIsThere) {
  TTempDir T;
  T.Write("a.jar", "x");
  T.Write(".hidden", "x");
  T.MakeDir("sub");
  std::vector<TFolderEntry> E;
  for (const std::string& Folder : {T.Path(), T.Path() + "\\", Backslashed(T.Path()) + "/"}) {
    SCOPED_TRACE(Folder);
    ASSERT_TRUE(ListFolder(Folder, E));
    std::map<std::string, TFolderEntry> ByName;
    for (const auto& X : E) ByName[X.Name] = X;
    EXPECT_EQ(ByName.size(), 5u);  // ".", "..", and the three
    EXPECT_TRUE(ByName["sub"].IsDir);
    EXPECT_FALSE(ByName["sub"].IsLink);
    EXPECT_FALSE(ByName["a.jar"].IsDir);
    EXPECT_FALSE(ByName["a.jar"].IsLink);
    EXPECT_TRUE(ByName.count(".hidden"));
  }
  E.push_back({"stale", false, false});
  EXPECT_FALSE(ListFolder(T.File("missing"), E));
  EXPECT_TRUE(E.empty());
  EXPECT_FALSE(ListFolder(T.File("a.jar"), E));
}

// ---------------------------------------------------------------- names beyond the ANSI code page

TEST(Win32Names, CyrillicAndOtherNamesAreStoredAsTheirCharacters) {
  TTempDir T;
  const std::string Names[] = {"Игра.jar", "Ёлка — ёж.jar", "日本語.jar", "Ölçü İı.jar", "😀.jar"};
  ASSERT_TRUE(ForceDirectories(T.File("Папка/Подпапка")));
  for (const std::string& Name : Names) {
    SCOPED_TRACE(Name);
    const std::string P = T.File("Папка/Подпапка/" + Name);
    {
      TFileStream S(P, fmCreate);
      S.WriteBuffer("PK", 2);
    }
    EXPECT_TRUE(FileExists(P));
    EXPECT_EQ(FileSize(P), 2);
    // On disk the name is the UTF-16 of the characters, not the ANSI code page's guess.
    const std::wstring Wide = Utf8ToWide(T.Path()) + L"\\" + Utf8ToWide("Папка") + L"\\" + Utf8ToWide("Подпапка") +
                              L"\\" + Utf8ToWide(Name);
    EXPECT_NE(::GetFileAttributesW(Wide.c_str()), INVALID_FILE_ATTRIBUTES);
    TFileStream R(P, fmOpenRead | fmShareDenyNone);
    EXPECT_EQ(StreamText(R), "PK");
  }
  std::vector<TFolderEntry> E;
  ASSERT_TRUE(ListFolder(T.File("Папка/Подпапка"), E));
  std::vector<std::string> Listed;
  for (const auto& X : E)
    if (X.Name != "." && X.Name != "..") Listed.push_back(X.Name);
  std::sort(Listed.begin(), Listed.end());
  std::vector<std::string> Want(std::begin(Names), std::end(Names));
  std::sort(Want.begin(), Want.end());
  EXPECT_EQ(Listed, Want);
  for (const std::string& Name : Names) EXPECT_TRUE(DeleteFile(T.File("Папка/Подпапка/" + Name))) << Name;
  EXPECT_TRUE(RemoveDir(T.File("Папка/Подпапка")));
}

TEST(Win32Names, EnvironmentValuesComeAsUtf8) {
  ASSERT_TRUE(::SetEnvironmentVariableW(L"QUILLET_TEST_VALUE", Utf8ToWide("Привет, мир").c_str()));
  EXPECT_EQ(EnvValue("QUILLET_TEST_VALUE"), "Привет, мир");
  ::SetEnvironmentVariableW(L"QUILLET_TEST_VALUE", nullptr);
  EXPECT_EQ(EnvValue("QUILLET_TEST_VALUE"), "");
}

// A name with a colon is a stream of another file on Windows: never created, so nothing
// is written into the file before the colon.
TEST(Win32Names, StreamNamesAreNoNewFiles) {
  TTempDir T;
  const std::string A = T.Write("a", "the file a");
  for (const std::string& P : {T.File("a:b.txt"), T.File("a:b.txt:$DATA"), T.File(":b"), T.File("x:y")}) {
    SCOPED_TRACE(P);
    TFd Fd = CreateNewFile(P);
    EXPECT_FALSE(Fd.Valid());
  }
  EXPECT_EQ(T.Read("a"), "the file a");
  TFd Plain = CreateNewFile(T.File("plain.txt"));
  EXPECT_TRUE(Plain.Valid());
  TFd Again = CreateNewFile(T.File("plain.txt"));
  EXPECT_FALSE(Again.Valid()) << "a second creation of one name";
}

// ---------------------------------------------------------------- share modes

TEST(Win32Sharing, LockedFileIsAClearErrorThatNamesIt) {
  TTempDir T;
  const std::string P = T.Write("Locked.jar", "PK\x03\x04 locked");
  TOtherOpener Locker(P, GENERIC_READ, 0);  // shares nothing
  ASSERT_TRUE(Locker.Valid());
  for (uint16_t Mode : {uint16_t(fmOpenRead | fmShareDenyNone), uint16_t(0x22), uint16_t(fmOpenWrite)}) {
    SCOPED_TRACE(Mode);
    try {
      TFileStream S(P, Mode);
      ADD_FAILURE() << "a locked file opened";
    } catch (const EFOpenError& E) {
      EXPECT_EQ(E.Message, "Cannot open file \"" + P + "\". " + WindowsErrorText(ERROR_SHARING_VIOLATION));
    }
  }
}

TEST(Win32Sharing, TheJarIsReadBesideOtherReadersAndWriters) {
  TTempDir T;
  const std::string P = T.Write("Shared.jar", "PK\x03\x04 shared");
  {
    // A program that reads it and lets others read (a file manager's preview).
    TOtherOpener Reader(P, GENERIC_READ, FILE_SHARE_READ);
    ASSERT_TRUE(Reader.Valid());
    TFileStream S(P, fmOpenRead | fmShareDenyNone);
    EXPECT_EQ(StreamText(S), "PK\x03\x04 shared");
  }
  {
    // A program writing it that lets others read and write (a download in progress):
    // the read-only open that shares writing goes through, one that denies writing not.
    TOtherOpener Writer(P, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
    ASSERT_TRUE(Writer.Valid());
    TFileStream S(P, fmOpenRead | fmShareDenyNone);
    EXPECT_EQ(S.Size(), 11);
    EXPECT_THROW(TFileStream(P, fmOpenRead | fmShareDenyWrite), EFOpenError);
  }
  {
    // Our read-only open lets a writer in afterwards; a deny-write open keeps it out.
    TFileStream S(P, fmOpenRead | fmShareDenyNone);
    TOtherOpener Writer(P, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
    EXPECT_TRUE(Writer.Valid());
  }
  {
    TFileStream S(P, fmOpenRead | fmShareDenyWrite);
    TOtherOpener Writer(P, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
    EXPECT_FALSE(Writer.Valid());
  }
}

TEST(Win32Sharing, CreatedFilesAndTheComponentsOutputShareNothing) {
  TTempDir T;
  const std::string P = T.File("new.bin");
  TFd Fd = CreateNewFile(P);
  ASSERT_TRUE(Fd.Valid());
  TOtherOpener Reader(P, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
  EXPECT_FALSE(Reader.Valid());
  Fd.Close();
  TOtherOpener After(P, GENERIC_READ, FILE_SHARE_READ);
  EXPECT_TRUE(After.Valid());
}

// ---------------------------------------------------------------- long paths

TEST(Win32LongPaths, EveryFileServiceWorksBeyondMaxPath) {
  TTempDir T;
  const std::string Folder = LongFolder(T);
  ASSERT_GT(Folder.size(), static_cast<size_t>(MAX_PATH));
  ASSERT_TRUE(ForceDirectories(Folder));
  EXPECT_TRUE(DirectoryExists(Folder));
  const std::string P = Folder + "/Игра с длинным путём.jar";
  {
    TFileStream S(P, fmCreate);
    S.WriteBuffer("PK\x03\x04", 4);
  }
  EXPECT_TRUE(FileExists(P));
  EXPECT_EQ(FileSize(P), 4);
  EXPECT_EQ(EntryKindOf(P), TEntryKind::Other);
  {
    TFileStream S(P, fmOpenRead | fmShareDenyNone);
    EXPECT_EQ(StreamText(S), "PK\x03\x04");
  }
  std::vector<TFolderEntry> E;
  ASSERT_TRUE(ListFolder(Folder, E));
  EXPECT_EQ(E.size(), 3u);
  ASSERT_TRUE(FileSetAttr(P, faReadOnly));
  EXPECT_EQ(FileGetAttr(P) & faReadOnly, faReadOnly);
  ASSERT_TRUE(FileSetAttr(P, 0));
  const int32_t Dos = static_cast<int32_t>((((2020u - 1980u) << 9 | 5u << 5 | 17u) << 16) | (10u << 11 | 20u << 5 | 15u));
  EXPECT_TRUE(FileSetDate(P, Dos));
  EXPECT_EQ(FileAge(P), Dos);
  TFd New = CreateNewFile(Folder + "\\new.bin");
  EXPECT_TRUE(New.Valid());
  New.Close();
  EXPECT_TRUE(DeleteFile(Folder + "\\new.bin"));
  EXPECT_TRUE(DeleteFile(P));
  EXPECT_FALSE(FileExists(P));
  EXPECT_TRUE(RemoveDir(Folder));
}

TEST(Win32LongPaths, WidePathTakesTheLongFormOnlyWhenNeeded) {
  EXPECT_EQ(WidePath("C:/short/path.jar"), L"C:/short/path.jar");
  const std::string Long = "C:\\" + std::string(300, 'x') + "\\..\\y/z.jar";
  EXPECT_EQ(WidePath(Long), L"\\\\?\\C:\\y\\z.jar" + std::wstring());  // resolved, then long form
  const std::string LongShare = "\\\\server\\share\\" + std::string(300, 'd') + "\\f";
  EXPECT_EQ(WidePath(LongShare), L"\\\\?\\UNC\\server\\share\\" + std::wstring(300, L'd') + L"\\f");
  const std::string Given = "\\\\?\\C:\\" + std::string(300, 'x');
  EXPECT_EQ(WidePath(Given), Utf8ToWide(Given));
}

// ---------------------------------------------------------------- attributes, times, handles

TEST(Win32Attributes, AttributesAreTheSystemsOwn) {
  TTempDir T;
  const std::string F = T.Write("plain.txt", "x");
  const std::string D = T.MakeDir("folder");
  // Wine shows every file as archived (Windows: normal), whatever it was told.
  constexpr int32_t kSet = faReadOnly | faHidden | faSysFile;
  ASSERT_TRUE(FileSetAttr(F, 0));
  EXPECT_EQ(FileGetAttr(F) & (kSet | faDirectory), 0);
  ASSERT_TRUE(FileSetAttr(F, faReadOnly | faHidden | faArchive));
  EXPECT_EQ(FileGetAttr(F) & (kSet | faArchive | faDirectory), faReadOnly | faHidden | faArchive);
  // The item's high bits (a Unix mode) and the folder bit are not the file's to take.
  ASSERT_TRUE(FileSetAttr(F, static_cast<int32_t>(0x81A40000u) | faDirectory));
  EXPECT_EQ(FileGetAttr(F) & (kSet | faDirectory), 0);
  EXPECT_EQ(FileGetAttr(D) & faDirectory, faDirectory);
  EXPECT_EQ(FileGetAttr(T.File("missing")), -1);
  EXPECT_FALSE(FileSetAttr(T.File("missing"), 0));
}

TEST(Win32Attributes, FileTimesThroughPathAndHandle) {
  TTempDir T;
  const std::string F = T.Write("dated.txt", "x");
  auto Dos = [](unsigned Y, unsigned Mo, unsigned D, unsigned H, unsigned Mi, unsigned S) {
    return static_cast<int32_t>((((Y - 1980) << 9 | Mo << 5 | D) << 16) | (H << 11 | Mi << 5 | S / 2));
  };
  const int32_t D1 = Dos(2019, 11, 30, 23, 59, 58);
  ASSERT_TRUE(FileSetDate(F, D1));
  EXPECT_EQ(FileAge(F), D1);
  const int32_t D2 = Dos(1999, 1, 2, 3, 4, 6);
  {
    TFileStream S(F, fmOpenReadWrite);
    EXPECT_TRUE(FileSetDate(S.Handle(), D2));
    EXPECT_TRUE(FlushFileBuffers(S.Handle()));
  }
  EXPECT_EQ(FileAge(F), D2);
  EXPECT_FALSE(FileSetDate(F, 0));  // no such date
  EXPECT_FALSE(FileSetDate(-1, D1));
  EXPECT_EQ(FileAge(T.File("missing")), -1);
}

TEST(Win32Handles, FilesAreNotInheritedAndPositionedTransfersKeepThePosition) {
  TTempDir T;
  const std::string P = T.Write("f", std::string(3, '\0'));
  TFileStream S(P, fmOpenReadWrite);
  DWORD Flags = 0;
  ASSERT_TRUE(::GetHandleInformation(LongToHandle(S.Handle()), &Flags));
  EXPECT_EQ(Flags & HANDLE_FLAG_INHERIT, 0u);

  const int Fd = S.Handle();
  EXPECT_EQ(SeekFile(Fd, 1, SEEK_SET), 1);
  EXPECT_EQ(PWriteAll(Fd, "hello", 5, 3), 5);
  EXPECT_EQ(SeekFile(Fd, 0, SEEK_CUR), 1);
  char Got[8] = {};
  EXPECT_EQ(PReadAll(Fd, Got, 8, 0), 8);
  EXPECT_EQ(std::string(Got, 8), std::string("\0\0\0hello", 8));
  EXPECT_EQ(SeekFile(Fd, 0, SEEK_CUR), 1);
  errno = -1;
  EXPECT_EQ(PReadAll(Fd, Got, 8, 6), 2);  // the end of the file is no failure
  EXPECT_EQ(errno, 0);
  EXPECT_EQ(SeekFile(Fd, -5, SEEK_SET), -1);
  EXPECT_EQ(FileSizeOf(Fd), 8);
  EXPECT_TRUE(TruncateFile(Fd, 2));
  EXPECT_EQ(FileSizeOf(Fd), 2);
  EXPECT_EQ(SeekFile(Fd, 0, SEEK_CUR), 1);
}

TEST(Win32Handles, PipesEndWhenTheWriterGoes) {
  HANDLE Read, Write;
  ASSERT_TRUE(::CreatePipe(&Read, &Write, nullptr, 0));
  TFd R(HandleToLong(Read)), W(HandleToLong(Write));
  EXPECT_EQ(WriteAll(W.Get(), "abc", 3), 3);
  W.Close();
  char Got[8];
  errno = -1;
  EXPECT_EQ(ReadAll(R.Get(), Got, 8), 3);
  EXPECT_EQ(errno, 0);
  TFd ReadOnly(HandleToLong(::CreateFileW(L"NUL", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr)));
  ASSERT_TRUE(ReadOnly.Valid());
  errno = 0;
  EXPECT_EQ(WriteAll(ReadOnly.Get(), "x", 1), 0);
  EXPECT_NE(errno, 0);
}

TEST(Win32Handles, DevicesAndPipesAreNoFilesToRead) {
  const HANDLE Pipe = ::CreateNamedPipeW(L"\\\\.\\pipe\\quillet-test-pipe", PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE, 1, 64, 64, 0,
                                         nullptr);
  ASSERT_NE(Pipe, INVALID_HANDLE_VALUE);
  const struct {
    const char* Path;
    const char* Kind;
  } Cases[] = {{"NUL", "a character device"}, {"\\\\.\\pipe\\quillet-test-pipe", "a FIFO"}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Path);
    try {
      TFileStream S(C.Path, fmOpenRead | fmShareDenyNone);
      ADD_FAILURE() << "opened as a file";
    } catch (const EFOpenError& E) {
      EXPECT_EQ(E.Message, "Cannot open file \"" + std::string(C.Path) + "\". It is " + C.Kind + ", not a file");
    }
  }
  ::CloseHandle(Pipe);
}

// ---------------------------------------------------------------- opens in a folder

namespace {

// The folder's own handle, as a folder walk holds it.
TFd FolderHandle(const std::string& Path) {
  const HANDLE H = ::CreateFileW(WidePath(Path).c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  return TFd(H == INVALID_HANDLE_VALUE ? -1 : HandleToLong(H));
}

}  // namespace

TEST(Win32OpenIn, FilesAreReadAndWrittenByTheirNameInAnOpenFolder) {
  TTempDir T;
  T.Write("Игры/Игра.jar", "PK\x03\x04 in a folder");
  T.MakeDir("Игры/sub");
  const TFd Folder = FolderHandle(T.File("Игры"));
  ASSERT_TRUE(Folder.Valid());
  {
    TFileStream S(Folder.Get(), "Игра.jar", "Игры\\Игра.jar", fmOpenRead | fmShareDenyNone);
    EXPECT_EQ(StreamText(S), "PK\x03\x04 in a folder");
    EXPECT_EQ(S.FileName(), "Игры\\Игра.jar");
  }
  {
    TFileStream S(Folder.Get(), "Игра.jad", "Игра.jad", fmCreate);
    S.WriteBuffer("MIDlet-Name: x\r\n", 16);
  }
  EXPECT_EQ(T.Read("Игры/Игра.jad"), "MIDlet-Name: x\r\n");
  try {
    TFileStream S(Folder.Get(), "sub", "Игры\\sub", fmOpenRead | fmShareDenyNone);
    ADD_FAILURE() << "a folder opened as a file";
  } catch (const EFOpenError& E) {
    EXPECT_EQ(E.Message, "Cannot open file \"Игры\\sub\". It is a folder, not a file");
  }
  EXPECT_THROW(TFileStream(Folder.Get(), "missing.jar", "missing.jar", fmOpenRead), EFOpenError);
}

TEST(Win32OpenIn, ReadRegularFileSaysWhatStandsThere) {
  TTempDir T;
  T.Write("f/Game.jad", "MIDlet-Name: Game\r\n");
  T.MakeDir("f/folder.jad");
  const TFd Folder = FolderHandle(T.File("f"));
  ASSERT_TRUE(Folder.Valid());
  struct Case {
    int In;
    std::string Name;
    int64_t Limit;
    TReadResult Want;
  };
  const Case Cases[] = {
      {Folder.Get(), "Game.jad", 1000, TReadResult::rrRead},
      {-1, T.File("f/Game.jad"), 1000, TReadResult::rrRead},
      {Folder.Get(), "Game.jad", 5, TReadResult::rrTooBig},
      {Folder.Get(), "missing.jad", 1000, TReadResult::rrMissing},
      {-1, T.File("f/missing/below.jad"), 1000, TReadResult::rrMissing},
      {Folder.Get(), "folder.jad", 1000, TReadResult::rrNotAFile},
      {-1, "NUL", 1000, TReadResult::rrNotAFile},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    std::string Bytes;
    const TFileRead R = ReadRegularFile(C.In, C.Name, C.Limit, Bytes);
    EXPECT_EQ(R.Result, C.Want);
    if (C.Want == TReadResult::rrRead) {
      EXPECT_EQ(Bytes, "MIDlet-Name: Game\r\n");
      EXPECT_EQ(R.Size, 19);
    }
    if (C.Want == TReadResult::rrTooBig) EXPECT_EQ(R.Size, 19);
  }
  std::string Bytes;
  EXPECT_EQ(ReadRegularFile(Folder.Get(), "folder.jad", 1000, Bytes).Kind, "a folder");
  EXPECT_EQ(ReadRegularFile(-1, "NUL", 1000, Bytes).Kind, "a character device");
  // A file another program holds shut is a failure with its reason, never a hang.
  const HANDLE Locker = ::CreateFileW(WidePath(T.File("f/Game.jad")).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0,
                                      nullptr);
  ASSERT_NE(Locker, INVALID_HANDLE_VALUE);
  const TFileRead Locked = ReadRegularFile(Folder.Get(), "Game.jad", 1000, Bytes);
  EXPECT_EQ(Locked.Result, TReadResult::rrFailed);
  EXPECT_EQ(Locked.Errno, EACCES);
  ::CloseHandle(Locker);
  // In pieces: every byte once, in order.
  std::vector<unsigned char> Buffer(4);
  std::string Pieces;
  const TFileRead R = ReadFileInPieces(Folder.Get(), "Game.jad", Buffer,
                                       [&](const unsigned char* Data, size_t Size) { Pieces.append(reinterpret_cast<const char*>(Data), Size); });
  EXPECT_EQ(R.Result, TReadResult::rrRead);
  EXPECT_EQ(Pieces, "MIDlet-Name: Game\r\n");
}
