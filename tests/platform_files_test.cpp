// File services: existence, attributes, MS-DOS times, delete, folders, listing.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <map>
#include <string>

#include "platform/Exceptions.h"
#include "platform/FileServices.h"
#include "platform/StringList.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"
#include "support/Unprivileged.h"

namespace {

int32_t Dos(int Y, int Mo, int D, int H, int Mi, int S) {
  return static_cast<int32_t>(((uint32_t(Y - 1980) << 9 | uint32_t(Mo) << 5 | uint32_t(D)) << 16) |
                              (uint32_t(H) << 11 | uint32_t(Mi) << 5 | uint32_t(S / 2)));
}

#ifndef _WIN32  // permissions and nanosecond times: Linux's
mode_t ModeOf(const std::string& P) {
  struct stat St;
  EXPECT_EQ(::lstat(P.c_str(), &St), 0) << P;
  return St.st_mode & 07777;
}

int64_t MTime(const std::string& P) {
  struct stat St;
  EXPECT_EQ(::stat(P.c_str(), &St), 0);
  return St.st_mtim.tv_sec;
}
#endif

// timegm's twin: Windows calls it _mkgmtime.
time_t UtcSeconds(struct tm& Tm) {
#ifdef _WIN32
  return ::_mkgmtime(&Tm);
#else
  return ::timegm(&Tm);
#endif
}

// Runs the body under a fixed TZ, restoring the previous one.
struct TZScope : TScopedEnv {
  explicit TZScope(const char* Tz) : TScopedEnv("TZ", Tz, ::tzset) {}
};

}  // namespace

#ifndef _WIN32  // links and permissions: Windows has its own cases in win32/platform_win32_test.cpp
TEST(Files, ExistsAndKinds) {
  TTempDir T;
  std::string F = T.Write("a.jar", "x");
  std::string D = T.MakeDir("sub");
  ASSERT_EQ(::symlink(F.c_str(), T.File("link").c_str()), 0);
  ASSERT_EQ(::symlink(D.c_str(), T.File("dirlink").c_str()), 0);
  ASSERT_EQ(::symlink(T.File("nothing").c_str(), T.File("dangling").c_str()), 0);
  EXPECT_TRUE(FileExists(F));
  EXPECT_FALSE(FileExists(D));
  EXPECT_TRUE(FileExists(T.File("link")));  // a link to a file counts
  EXPECT_FALSE(FileExists(T.File("dirlink")));
  EXPECT_FALSE(FileExists(T.File("dangling")));
  EXPECT_FALSE(FileExists(T.File("nothing")));
  EXPECT_FALSE(FileExists(""));
  EXPECT_TRUE(DirectoryExists(D));
  EXPECT_TRUE(DirectoryExists(T.File("dirlink")));
  EXPECT_FALSE(DirectoryExists(F));
  EXPECT_TRUE(IsSymlink(T.File("link")));
  EXPECT_TRUE(IsSymlink(T.File("dangling")));
  EXPECT_FALSE(IsSymlink(F));
  EXPECT_EQ(FileSize(F), 1);
  EXPECT_EQ(FileSize(T.File("nothing")), -1);
}

TEST(Files, Attributes) {
  TTempDir T;
  std::string F = T.Write("plain.txt", "x");
  std::string H = T.Write(".hidden", "x");
  std::string D = T.MakeDir("folder");
  ASSERT_EQ(::chmod(F.c_str(), 0644), 0);
  EXPECT_EQ(FileGetAttr(F), 0);
  EXPECT_EQ(FileGetAttr(H) & faHidden, faHidden);
  EXPECT_EQ(FileGetAttr(D), faDirectory);
  EXPECT_EQ(FileGetAttr(D + "/"), faDirectory);
  EXPECT_EQ(FileGetAttr(T.File("missing")), -1);

  // Read-only: the owner has no write permission.
  ASSERT_TRUE(FileSetAttr(F, faReadOnly));
  EXPECT_EQ(ModeOf(F), 0444u);
  EXPECT_EQ(FileGetAttr(F), faReadOnly);
  ASSERT_EQ(::chmod(F.c_str(), 0464), 0);  // group may write, the owner not
  EXPECT_EQ(FileGetAttr(F), faReadOnly);
  ASSERT_TRUE(FileSetAttr(F, faReadOnly | faHidden | faSysFile | faArchive));
  EXPECT_EQ(ModeOf(F), 0444u);  // every write permission gone, nothing else kept
  // Normal: the owner's write permission comes back, the rest stays.
  ASSERT_TRUE(FileSetAttr(F, 0));
  EXPECT_EQ(ModeOf(F), 0644u);
  EXPECT_EQ(FileGetAttr(F), 0);
  // Hidden cannot be set or cleared.
  ASSERT_TRUE(FileSetAttr(H, 0));
  EXPECT_EQ(FileGetAttr(H), faHidden);
  ASSERT_TRUE(FileSetAttr(F, faHidden));
  EXPECT_EQ(FileGetAttr(F), 0);
  // A folder, too.
  ASSERT_EQ(::chmod(D.c_str(), 0555), 0);
  EXPECT_EQ(FileGetAttr(D), faDirectory | faReadOnly);
  ASSERT_TRUE(FileSetAttr(D, 0));
  EXPECT_EQ(ModeOf(D), 0755u);
  EXPECT_FALSE(FileSetAttr(T.File("missing"), 0));
}

TEST(Files, SetAttrRefusesSymlink) {
  TTempDir T;
  std::string F = T.Write("target.txt", "x");
  ASSERT_EQ(::chmod(F.c_str(), 0444), 0);
  std::string L = T.File("link");
  ASSERT_EQ(::symlink(F.c_str(), L.c_str()), 0);
  EXPECT_FALSE(FileSetAttr(L, 0));
  EXPECT_EQ(ModeOf(F), 0444u);
  ASSERT_EQ(::chmod(F.c_str(), 0644), 0);
  EXPECT_FALSE(FileSetAttr(L, faReadOnly));
  EXPECT_EQ(ModeOf(F), 0644u);
  // The link's target is examined when reading attributes.
  EXPECT_EQ(FileGetAttr(L), 0);
}
#endif

TEST(Files, DosDateTimeRoundTrips) {
  TZScope Tz("UTC");
  int32_t D = Dos(2024, 2, 29, 13, 45, 58);
  struct tm Tm {};
  Tm.tm_year = 124; Tm.tm_mon = 1; Tm.tm_mday = 29; Tm.tm_hour = 13; Tm.tm_min = 45; Tm.tm_sec = 58;
  time_t U = UtcSeconds(Tm);
  EXPECT_EQ(DosDateTimeToUnix(D), static_cast<int64_t>(U));
  EXPECT_EQ(UnixToDosDateTime(U), D);
  EXPECT_EQ(UnixToDosDateTime(U + 1), D);  // odd seconds fall to the even one below
  EXPECT_EQ(DosDateTimeToUnix(Dos(1980, 1, 1, 0, 0, 0)), 315532800);
  // Before 1980: the first MS-DOS moment.
  EXPECT_EQ(UnixToDosDateTime(0), Dos(1980, 1, 1, 0, 0, 0));
  // Invalid dates: month 0, day 0, 30 February, hour 24, 60 seconds.
  EXPECT_EQ(DosDateTimeToUnix(0), -1);
  EXPECT_EQ(DosDateTimeToUnix(Dos(2001, 2, 29, 0, 0, 0)), -1);
  EXPECT_EQ(DosDateTimeToUnix(Dos(2001, 13, 1, 0, 0, 0)), -1);
  EXPECT_EQ(DosDateTimeToUnix(Dos(2001, 1, 1, 24, 0, 0)), -1);
  EXPECT_EQ(DosDateTimeToUnix(Dos(2001, 1, 1, 0, 60, 0)), -1);
  EXPECT_EQ(DosDateTimeToUnix(Dos(2001, 1, 1, 0, 0, 60)), -1);
}

TEST(Files, DosDateTimeIsLocalTime) {
  TZScope Tz("MSK-3");  // three hours east of UTC, no daylight saving
  int32_t D = Dos(2010, 6, 15, 12, 0, 0);
  struct tm Tm {};
  Tm.tm_year = 110; Tm.tm_mon = 5; Tm.tm_mday = 15; Tm.tm_hour = 9;
  EXPECT_EQ(DosDateTimeToUnix(D), static_cast<int64_t>(UtcSeconds(Tm)));
  EXPECT_EQ(UnixToDosDateTime(UtcSeconds(Tm)), D);
}

#ifndef _WIN32  // utimensat and links: Windows has its own cases in win32/platform_win32_test.cpp
TEST(Files, FileTimesRoundTripAndKeepAccessTime) {
  TTempDir T;
  std::string F = T.Write("dated.txt", "x");
  struct timespec Times[2] = {{1000000000, 0}, {1000000000, 0}};  // access time 2001
  ASSERT_EQ(::utimensat(AT_FDCWD, F.c_str(), Times, 0), 0);

  int32_t D = Dos(2019, 11, 30, 23, 59, 58);
  ASSERT_TRUE(FileSetDate(F, D));
  EXPECT_EQ(FileAge(F), D);
  EXPECT_EQ(MTime(F), DosDateTimeToUnix(D));
  struct stat St;
  ASSERT_EQ(::stat(F.c_str(), &St), 0);
  EXPECT_EQ(St.st_atim.tv_sec, 1000000000);  // untouched

  int Fd = ::open(F.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(Fd, 0);
  int32_t D2 = Dos(1999, 1, 2, 3, 4, 6);
  EXPECT_TRUE(FileSetDate(Fd, D2));
  EXPECT_TRUE(FlushFileBuffers(Fd));
  ::close(Fd);
  EXPECT_EQ(FileAge(F), D2);
  ASSERT_EQ(::stat(F.c_str(), &St), 0);
  EXPECT_EQ(St.st_atim.tv_sec, 1000000000);

  EXPECT_FALSE(FileSetDate(F, 0));  // an invalid date
  EXPECT_FALSE(FileSetDate(-1, D));
  EXPECT_FALSE(FlushFileBuffers(-1));
  EXPECT_EQ(FileAge(T.File("missing")), -1);
  EXPECT_FALSE(FileSetDate(T.File("missing"), D));
  // Not through a link.
  ASSERT_EQ(::symlink(F.c_str(), T.File("l").c_str()), 0);
  EXPECT_FALSE(FileSetDate(T.File("l"), D));
  EXPECT_EQ(FileAge(F), D2);
}
#endif

TEST(Files, DeleteAndRemoveDir) {
  TTempDir T;
  std::string F = T.Write("f", "x");
  std::string D = T.MakeDir("d");
  EXPECT_FALSE(DeleteFile(D));
  EXPECT_TRUE(DeleteFile(F));
  EXPECT_FALSE(FileExists(F));
  EXPECT_FALSE(DeleteFile(F));
#ifndef _WIN32  // Wine has no symbolic links to make
  // A link goes, its target stays.
  std::string G = T.Write("g", "x");
  ASSERT_EQ(::symlink(G.c_str(), T.File("lg").c_str()), 0);
  EXPECT_TRUE(DeleteFile(T.File("lg")));
  EXPECT_TRUE(FileExists(G));
#endif
  T.Write("d/inner", "x");
  EXPECT_FALSE(RemoveDir(D));
  EXPECT_TRUE(DeleteFile(D + "/inner"));
  EXPECT_TRUE(RemoveDir(D));
  EXPECT_FALSE(DirectoryExists(D));
}

TEST(Files, ForceDirectories) {
  TTempDir T;
  std::string P = T.File("a/b/c/d");
  EXPECT_TRUE(ForceDirectories(P));
  EXPECT_TRUE(DirectoryExists(P));
  EXPECT_TRUE(ForceDirectories(P));  // already there
  EXPECT_TRUE(ForceDirectories(T.File("a/b//e/")));
  EXPECT_TRUE(DirectoryExists(T.File("a/b/e")));
  T.Write("file", "x");
  EXPECT_FALSE(ForceDirectories(T.File("file/sub")));
  EXPECT_FALSE(ForceDirectories(""));
}

#ifndef _WIN32  // Linux paths; Windows has its own case in win32/platform_win32_test.cpp
TEST(Files, ProgramPathAndCurrentDir) {
  std::string P = ProgramPath();
  ASSERT_FALSE(P.empty());
  EXPECT_EQ(P[0], '/');
  EXPECT_NE(P.find("platform_files_test"), std::string::npos);
  EXPECT_TRUE(FileExists(P));
  std::string C = GetCurrentDir();
  ASSERT_FALSE(C.empty());
  EXPECT_EQ(C[0], '/');
  if (C.size() > 1) {
    EXPECT_NE(C.back(), '/');
  }
  EXPECT_TRUE(DirectoryExists(C));
}
#endif

TEST(Files, InOutErrorTexts) {
  EXPECT_EQ(InOutErrorText(ENOENT), "File not found");
  EXPECT_EQ(InOutErrorText(ENAMETOOLONG), "Invalid filename");
  EXPECT_EQ(InOutErrorText(EINVAL), "Invalid filename");
  EXPECT_EQ(InOutErrorText(EMFILE), "Too many open files");
  EXPECT_EQ(InOutErrorText(EACCES), "File access denied");
  EXPECT_EQ(InOutErrorText(EPERM), "File access denied");
  EXPECT_EQ(InOutErrorText(EROFS), "File access denied");
  EXPECT_EQ(InOutErrorText(EIO), "I/O error 5");
  EXPECT_EQ(InOutErrorText(ENOSPC), "I/O error 28");
}

#ifndef _WIN32  // links; Windows has its own case in win32/platform_win32_test.cpp
TEST(Files, ListFolder) {
  TTempDir T;
  T.Write("a.jar", "x");
  T.Write(".hidden", "x");
  T.MakeDir("sub");
  ASSERT_EQ(::symlink(T.File("sub").c_str(), T.File("sublink").c_str()), 0);
  ASSERT_EQ(::symlink(T.File("a.jar").c_str(), T.File("filelink").c_str()), 0);
  std::vector<TFolderEntry> E;
  ASSERT_TRUE(ListFolder(T.Path(), E));
  std::map<std::string, TFolderEntry> ByName;
  for (const auto& X : E) ByName[X.Name] = X;
  ASSERT_EQ(E.size(), 7u);
  ASSERT_EQ(ByName.size(), 7u);
  EXPECT_TRUE(ByName["."].IsDir);
  EXPECT_TRUE(ByName[".."].IsDir);
  EXPECT_TRUE(ByName["sub"].IsDir);
  EXPECT_FALSE(ByName["sub"].IsLink);
  EXPECT_FALSE(ByName["sublink"].IsDir);  // not through a link
  EXPECT_TRUE(ByName["sublink"].IsLink);
  EXPECT_TRUE(ByName["filelink"].IsLink);
  EXPECT_FALSE(ByName["a.jar"].IsDir);
  EXPECT_FALSE(ByName["a.jar"].IsLink);
  EXPECT_FALSE(ByName[".hidden"].IsDir);
  E.push_back({"stale", false, false});
  EXPECT_FALSE(ListFolder(T.File("missing"), E));
  EXPECT_TRUE(E.empty());
  EXPECT_FALSE(ListFolder(T.File("a.jar"), E));
}
#endif

TEST(Files, TempDirRemovesReadOnlyTrees) {
  std::string Kept;
  {
    TTempDir T;
    Kept = T.Path();
    T.Write("deep/er/file", "x");
    ASSERT_EQ(::chmod(T.File("deep/er/file").c_str(), 0444), 0);
    ASSERT_EQ(::chmod(T.File("deep/er").c_str(), 0555), 0);
    ASSERT_EQ(::chmod(T.File("deep").c_str(), 0), 0);
  }
  EXPECT_FALSE(DirectoryExists(Kept));
}

TEST(StringList, Basics) {
  TStringList L;
  EXPECT_EQ(L.Add("one"), 0);
  EXPECT_EQ(L.Add("two"), 1);
  EXPECT_EQ(L.Add("three"), 2);
  EXPECT_EQ(L.Count(), 3);
  EXPECT_EQ(L[1], "two");
  EXPECT_EQ(L.Text(), "one\r\ntwo\r\nthree\r\n");
  L.Delete(1);
  EXPECT_EQ(L.Text(), "one\r\nthree\r\n");
  EXPECT_THROW(L[2], Exception);
  EXPECT_THROW(L[-1], Exception);
  EXPECT_THROW(L.Delete(5), Exception);
  TStringList M;
  M.Assign(L);
  EXPECT_EQ(M.Strings, L.Strings);
  L.Clear();
  EXPECT_EQ(L.Count(), 0);
  EXPECT_EQ(L.Text(), "");
  TComponent C(nullptr);
  try {
    M.Assign(C);
    FAIL();
  } catch (const EConvertError& E) {
    EXPECT_EQ(E.Message, "Cannot assign a TComponent to a TStringList");
  }
}
