// The platform's atomic writer as each of its callers sets it: the JAD's guarded write
// that keeps a replaced file's bits, the report's plain replace, the entry files' exact
// mode through a link; and what an unfinished write leaves (nothing).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "platform/AtomicFile.h"
#include "support/TempDir.h"

namespace {

unsigned ModeOf(const std::string& Path) {
  struct stat St;
  return ::stat(Path.c_str(), &St) == 0 ? St.st_mode & 07777 : 0;
}

bool IsLink(const std::string& Path) {
  struct stat St;
  return ::lstat(Path.c_str(), &St) == 0 && S_ISLNK(St.st_mode);
}

TAtomicOptions Guarded() {
  TAtomicOptions O;
  O.TakeOver = true;
  O.Guarded = true;
  return O;
}

TAtomicOptions Plain(unsigned Mode) {
  TAtomicOptions O;
  O.Mode = Mode;
  return O;
}

TAtomicOptions Exact(unsigned Mode) {
  TAtomicOptions O = Plain(Mode);
  O.ExactMode = true;
  O.FollowLink = true;
  return O;
}

TEST(AtomicFile, EachCallersRulesAtEachKindOfTarget) {
  const mode_t Umask = ::umask(022);
  struct TCase {
    const char* Name;
    std::function<void(const std::string&)> Before;  // what stands at the target
    TAtomicOptions Options;
    TAtomicResult Result;
    std::string Content;  // at the target afterwards ("" for none)
    unsigned Mode;        // its mode afterwards (0: not looked at)
  };
  const auto Old = [](unsigned Mode) {
    return [Mode](const std::string& P) {
      WriteWholeFile(P, "old");
      ::chmod(P.c_str(), Mode);
    };
  };
  const TCase Cases[] = {
      {"new guarded", [](const std::string&) {}, Guarded(), TAtomicResult::arWritten, "new", 0644},
      {"kept bits", Old(0640), Guarded(), TAtomicResult::arWritten, "new", 0640},
      {"read-only guarded", Old(0444), Guarded(), TAtomicResult::arReadOnly, "old", 0444},
      {"fifo guarded", [](const std::string& P) { ::mkfifo(P.c_str(), 0644); }, Guarded(), TAtomicResult::arRefused,
       "", 0},
      {"new plain", [](const std::string&) {}, Plain(0666), TAtomicResult::arWritten, "new", 0644},
      {"read-only plain", Old(0444), Plain(0666), TAtomicResult::arWritten, "new", 0644},
      {"folder plain", [](const std::string& P) { ::mkdir(P.c_str(), 0755); }, Plain(0666), TAtomicResult::arFailed,
       "", 0},
      {"exact", Old(0600), Exact(0755), TAtomicResult::arWritten, "new", 0755},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TTempDir Dir;
    const std::string Target = Dir.File("t.jad");
    C.Before(Target);
    const TAtomicWrite W = WriteFileAtomically(Target, "new", C.Options);
    EXPECT_EQ(W.Result, C.Result) << W.Reason;
    if (!C.Content.empty()) EXPECT_EQ(ReadWholeFile(Target), C.Content);
    if (C.Mode) EXPECT_EQ(ModeOf(Target), C.Mode);
    EXPECT_EQ(Names(Dir.Path()), std::vector<std::string>{"t.jad"});  // no temporary left
  }
  ::umask(Umask);
}

TEST(AtomicFile, AFollowedLinkStaysALinkToTheNewFile) {
  TTempDir Dir;
  const std::string Real = Dir.MakeDir("dotfiles") + "/uca.xml";
  WriteWholeFile(Real, "old");
  const std::string Link = Dir.File("uca.xml");
  ASSERT_EQ(::symlink("dotfiles/uca.xml", Link.c_str()), 0);
  EXPECT_EQ(WriteFileAtomically(Link, "new", Exact(0644)).Result, TAtomicResult::arWritten);
  EXPECT_TRUE(IsLink(Link));
  EXPECT_EQ(ReadWholeFile(Real), "new");
  EXPECT_EQ(Names(Dir.File("dotfiles")), std::vector<std::string>{"uca.xml"});
}

TEST(AtomicFile, PiecesArePutInPlaceWholeOrNotAtAll) {
  TTempDir Dir;
  const std::string Target = Dir.Write("r.csv", "old");
  {
    TAtomicFile File(Target, Plain(0666));
    ASSERT_TRUE(File.Begin());
    EXPECT_TRUE(File.Write("a,"));
    EXPECT_EQ(ReadWholeFile(Target), "old");  // nothing shows before the commit
  }  // not committed: gone, the old file as it was
  EXPECT_EQ(ReadWholeFile(Target), "old");
  EXPECT_EQ(Names(Dir.Path()), std::vector<std::string>{"r.csv"});

  TAtomicFile File(Target, Plain(0666));
  for (const char* Piece : {"a,", "b\r\n", "c\r\n"}) EXPECT_TRUE(File.Write(Piece));
  EXPECT_EQ(File.Commit().Result, TAtomicResult::arWritten);
  EXPECT_EQ(ReadWholeFile(Target), "a,b\r\nc\r\n");
}

TEST(AtomicFile, AMissingFolderSaysWhere) {
  const TAtomicWrite W = WriteFileAtomically("/nonexistent/quillet/t.jad", "x", Guarded());
  EXPECT_EQ(W.Result, TAtomicResult::arFailed);
  EXPECT_EQ(W.Reason, "cannot create a file in \"/nonexistent/quillet\": No such file or directory");
}

TEST(AtomicFile, TemporaryNamesGiveTheirTargetsName) {
  const struct {
    std::string Name, Stem;
  } Cases[] = {
      {".Game.jad.AbCd1234", "Game.jad"}, {".r.csv.00000000", "r.csv"}, {".Game.jad.AbCd123", ""},
      {"Game.jad.AbCd1234", ""},          {".Game.jad.AbCd12-4", ""},  {"..AbCd1234", ""},
  };
  for (const auto& C : Cases) EXPECT_EQ(TemporaryStemOf(C.Name), C.Stem) << C.Name;
}

}  // namespace
