// Streams: TFileStream's modes, errors and read-ahead, TMemoryStream, TStream helpers.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/Exceptions.h"
#include "platform/Stream.h"
#include "support/SystemText.h"
#include "support/TempDir.h"
#include "support/Unprivileged.h"

namespace {

std::string ReadAll(TStream& S) {
  std::string R(static_cast<size_t>(S.Size()), '\0');
  S.SetPosition(0);
  if (!R.empty()) S.ReadBuffer(R.data(), static_cast<int64_t>(R.size()));
  return R;
}

std::string Pattern(size_t N, unsigned Key = 1) {
  std::string R(N, '\0');
  std::mt19937 G(Key);
  for (auto& C : R) C = static_cast<char>(G() & 0xFF);
  return R;
}

}  // namespace

TEST(Stream, ShortReadRaisesStreamReadError) {
  TTempDir T;
  std::string P = T.Write("short.bin", "12345");
  TFileStream F(P, fmOpenRead | fmShareDenyNone);
  char Buf[10];
  try {
    F.ReadBuffer(Buf, 10);
    FAIL() << "no exception";
  } catch (const EReadError& E) {
    EXPECT_STREQ(E.what(), "Stream read error");
    EXPECT_EQ(E.Message, "Stream read error");
  }
  // The plain Read answers what it got.
  F.SetPosition(0);
  EXPECT_EQ(F.Read(Buf, 10), 5);
  EXPECT_EQ(F.Read(Buf, 10), 0);
}

TEST(Stream, ShortReadOfMemoryStreamRaises) {
  TMemoryStream M;
  M.WriteBuffer("abc", 3);
  M.SetPosition(1);
  char Buf[4];
  EXPECT_THROW(M.ReadBuffer(Buf, 4), EReadError);
  M.SetPosition(1);
  M.ReadBuffer(Buf, 2);
  EXPECT_EQ(std::string(Buf, 2), "bc");
}

TEST(Stream, OpeningMissingFileRaisesOpenText) {
  TTempDir T;
  std::string P = T.File("missing.jar");
  try {
    TFileStream F(P, fmOpenRead | fmShareDenyNone);
    FAIL() << "no exception";
  } catch (const EFOpenError& E) {
    EXPECT_EQ(E.Message, "Cannot open file \"" + P + "\". " + NoSuchFileText());
  }
  EXPECT_THROW(TFileStream(P, 0x22), EFOpenError);
  EXPECT_THROW(TFileStream(P, fmOpenWrite), EFOpenError);
}

TEST(Stream, CreatingInMissingFolderRaisesCreateText) {
  TTempDir T;
  std::string P = T.File("no/such/folder/new.jar");
  try {
    TFileStream F(P, fmCreate);
    FAIL() << "no exception";
  } catch (const EFCreateError& E) {
    EXPECT_EQ(E.Message, "Cannot create file \"" + P + "\". " + NoSuchFolderText());
  }
}

TEST(Stream, FolderIsNoFile) {
  TTempDir T;
  EXPECT_THROW(TFileStream(T.Path(), fmOpenRead), EFOpenError);
  EXPECT_THROW(TFileStream(T.Path(), fmCreate), EFCreateError);
  for (uint16_t Mode : {uint16_t(fmOpenRead | fmShareDenyNone), uint16_t(fmOpenWrite), uint16_t(0x22)}) {
    try {
      TFileStream F(T.Path(), Mode);
      ADD_FAILURE() << "mode " << Mode << " opened a folder";
    } catch (const EFOpenError& E) {
      EXPECT_EQ(E.Message, "Cannot open file \"" + T.Path() + "\". " + IsAFolderText()) << Mode;
    }
  }
}

// The stream keeps the length it learnt, but a read past it still asks the file: bytes
// that another writer appended meanwhile are read, and the length follows.
TEST(Stream, ReadsPastTheKnownEndSeeAFileThatGrew) {
  TTempDir T;
  std::string P = T.Write("grows.bin", "first");
  TFileStream F(P, fmOpenRead | fmShareDenyNone);  // Windows' share modes let the writer in
  EXPECT_EQ(F.Size(), 5);
  {
    TFileStream Appender(P, fmOpenWrite | fmShareDenyNone);
    Appender.Seek(0, TSeekOrigin::soEnd);
    Appender.WriteBuffer(" second", 7);
  }
  std::string Got(20, '\0');
  ASSERT_EQ(F.Read(Got.data(), 20), 12);
  EXPECT_EQ(Got.substr(0, 12), "first second");
  EXPECT_EQ(F.Size(), 12);
  char C;
  EXPECT_EQ(F.Read(&C, 1), 0);
}

TEST(Stream, ReadOnlyFileOpensWithMode40) {
  TTempDir T;
  std::string P = T.Write("ro.jar", "PK\x03\x04 read only");
  ASSERT_EQ(::chmod(P.c_str(), 0444), 0);
  TFileStream F(P, 0x40);
  EXPECT_EQ(ReadAll(F), std::string("PK\x03\x04 read only"));
  // Opened for reading only: a write moves nothing and WriteBuffer raises.
  EXPECT_EQ(F.Write("x", 1), 0);
  EXPECT_THROW(F.WriteBuffer("x", 1), EWriteError);
}

TEST(Stream, ReadOnlyFileRefusesMode22) {
  RUN_AS_UNPRIVILEGED_USER();
  TTempDir T;
  std::string P = T.Write("ro.jar", "PK\x03\x04 read only");
  ASSERT_EQ(::chmod(P.c_str(), 0444), 0);
  EXPECT_THROW(TFileStream(P, 0x22), EFOpenError);
  EXPECT_EQ(T.Read("ro.jar"), std::string("PK\x03\x04 read only"));
}

TEST(Stream, ReadWriteMode22KeepsBytes) {
  TTempDir T;
  std::string P = T.Write("rw.jar", "0123456789");
  {
    TFileStream F(P, 0x22);
    EXPECT_EQ(F.Size(), 10);
    EXPECT_EQ(ReadAll(F), "0123456789");
  }
  EXPECT_EQ(T.Read("rw.jar"), "0123456789");
  {
    TFileStream F(P, 0x22);
    F.SetPosition(3);
    F.WriteBuffer("abc", 3);
  }
  EXPECT_EQ(T.Read("rw.jar"), "012abc6789");
}

TEST(Stream, CreateTruncatesAndReads) {
  TTempDir T;
  std::string P = T.Write("old.jar", "a long old content");
  {
    TFileStream F(P, fmCreate);
    EXPECT_EQ(F.Size(), 0);
    EXPECT_EQ(F.Position(), 0);
    F.WriteBuffer("new", 3);
    EXPECT_EQ(ReadAll(F), "new");  // created read-write
  }
  EXPECT_EQ(T.Read("old.jar"), "new");
}

#ifndef _WIN32  // Windows has no permission bits to give
TEST(Stream, CreateUsesUmask) {
  TTempDir T;
  mode_t Old = ::umask(022);
  {
    TFileStream F(T.File("made.jar"), fmCreate);
  }
  ::umask(Old);
  struct stat St;
  ASSERT_EQ(::stat(T.File("made.jar").c_str(), &St), 0);
  EXPECT_EQ(St.st_mode & 0777, 0644u);
}
#endif

#ifndef _WIN32  // Windows: see win32/platform_win32_test.cpp (handles are not inherited)
TEST(Stream, OpenedFileDoesNotLeakIntoChildren) {
  TTempDir T;
  std::string P = T.Write("x", "x");
  TFileStream F(P, fmOpenRead);
  EXPECT_NE(::fcntl(F.Handle(), F_GETFD) & FD_CLOEXEC, 0);
  EXPECT_EQ(F.FileName(), P);
}
#endif

TEST(Stream, SeekRules) {
  TTempDir T;
  std::string P = T.Write("s", "0123456789");
  TFileStream F(P, fmOpenRead);
  EXPECT_EQ(F.Seek(4, TSeekOrigin::soBeginning), 4);
  EXPECT_EQ(F.Seek(-5, TSeekOrigin::soCurrent), -1);
  EXPECT_EQ(F.Position(), 4);
  EXPECT_EQ(F.Seek(-11, TSeekOrigin::soEnd), -1);
  EXPECT_EQ(F.Position(), 4);
  EXPECT_EQ(F.Seek(-2, TSeekOrigin::soEnd), 8);
  char C[2];
  F.ReadBuffer(C, 2);
  EXPECT_EQ(std::string(C, 2), "89");
  EXPECT_EQ(F.Seek(5, TSeekOrigin::soEnd), 15);  // past the end is allowed
  EXPECT_EQ(F.Read(C, 1), 0);

  TMemoryStream M;
  M.WriteBuffer("abc", 3);
  EXPECT_EQ(M.Seek(-4, TSeekOrigin::soEnd), -1);
  EXPECT_EQ(M.Position(), 3);
  EXPECT_EQ(M.Seek(-1, TSeekOrigin::soCurrent), 2);
}

// A table of operations against a std::string model of the file.
TEST(Stream, BufferedReadsSeeksAndWritesAgreeWithModel) {
  TTempDir T;
  const size_t N = 300 * 1024;
  std::string Model = Pattern(N, 7);
  std::string P = T.Write("model.bin", Model);
  TFileStream F(P, fmOpenReadWrite | fmShareDenyNone);  // the model's checks read the file meanwhile
  int64_t Pos = 0;

  enum Op { Read, Write, SeekBeg, SeekCur, SeekEnd, Truncate };
  struct Step {
    Op What;
    int64_t Arg;
  };
  const std::vector<Step> Steps = {
      {Read, 30},        {Read, 46},        {Read, 1},        {SeekCur, -20},   {Read, 100},
      {Write, 10},       {Read, 50},        {SeekBeg, 5},     {Read, 200},      {SeekBeg, 65530},
      {Read, 12},        {Write, 70000},    {SeekCur, -70010}, {Read, 70020},   {SeekBeg, 0},
      {Read, 65536},     {Read, 65537},     {Read, 3},        {SeekEnd, -10},   {Read, 20},
      {Write, 5},        {SeekEnd, 0},      {Read, 1},        {SeekBeg, 100},   {Read, 4},
      {SeekBeg, 90},     {Write, 20},       {SeekBeg, 80},    {Read, 60},       {SeekBeg, 131072},
      {Read, 2},         {SeekBeg, 131000}, {Write, 100},     {SeekBeg, 130990}, {Read, 200},
      {Truncate, 200000}, {SeekBeg, 199990}, {Read, 100},     {SeekBeg, 199000}, {Read, 5},
      {Truncate, 199002}, {SeekBeg, 198998}, {Read, 10},      {SeekEnd, 4},     {Write, 3},
      {SeekBeg, 198990}, {Read, 100},       {SeekBeg, 0},     {Read, 250000},
      // Small reads on and on, so that the refills grow; then a large read that starts in
      // the read-ahead and ends beyond it.
      {SeekBeg, 1000},   {Read, 3000},      {Read, 3000},     {Read, 3000},     {Read, 3000},
      {Read, 9000},      {Read, 9000},      {Read, 20000},    {Read, 20000},    {Read, 40000},
      {SeekBeg, 30},     {Read, 8},         {Read, 40000},    {Write, 7},       {Read, 3},
  };
  unsigned Key = 100;
  for (size_t I = 0; I < Steps.size(); ++I) {
    const Step& S = Steps[I];
    SCOPED_TRACE("step " + std::to_string(I));
    switch (S.What) {
      case Read: {
        std::string Got(static_cast<size_t>(S.Arg), '\0');
        int64_t Want = std::max<int64_t>(0, std::min<int64_t>(S.Arg, static_cast<int64_t>(Model.size()) - Pos));
        ASSERT_EQ(F.Read(Got.data(), S.Arg), Want);
        ASSERT_EQ(Got.substr(0, static_cast<size_t>(Want)), Model.substr(static_cast<size_t>(std::min<int64_t>(Pos, Model.size())), static_cast<size_t>(Want)));
        Pos += Want;
        break;
      }
      case Write: {
        std::string Data = Pattern(static_cast<size_t>(S.Arg), Key++);
        F.WriteBuffer(Data.data(), S.Arg);
        if (Model.size() < static_cast<size_t>(Pos + S.Arg)) Model.resize(static_cast<size_t>(Pos + S.Arg), '\0');
        Model.replace(static_cast<size_t>(Pos), Data.size(), Data);
        Pos += S.Arg;
        break;
      }
      case SeekBeg: Pos = S.Arg; ASSERT_EQ(F.Seek(S.Arg, TSeekOrigin::soBeginning), Pos); break;
      case SeekCur: Pos += S.Arg; ASSERT_EQ(F.Seek(S.Arg, TSeekOrigin::soCurrent), Pos); break;
      case SeekEnd:
        Pos = static_cast<int64_t>(Model.size()) + S.Arg;
        ASSERT_EQ(F.Seek(S.Arg, TSeekOrigin::soEnd), Pos);
        break;
      case Truncate:
        F.SetSize(S.Arg);
        Model.resize(static_cast<size_t>(S.Arg));
        if (Pos > S.Arg) Pos = S.Arg;
        break;
    }
    ASSERT_EQ(F.Position(), Pos);
    ASSERT_EQ(F.Size(), static_cast<int64_t>(Model.size()));
  }
  EXPECT_EQ(T.Read("model.bin"), Model);
}

TEST(Stream, SmallReadsUseTheReadAhead) {
  // 50,000 reads of 46 bytes in a 2.3 MB file: the read-ahead makes them cheap, and every
  // byte comes out right.
  TTempDir T;
  const size_t N = 46 * 50000;
  std::string Data = Pattern(N, 3);
  std::string P = T.Write("dir.bin", Data);
  TFileStream F(P, fmOpenRead);
  std::string Got(N, '\0');
  for (size_t I = 0; I < 50000; ++I) F.ReadBuffer(Got.data() + I * 46, 46);
  EXPECT_EQ(Got, Data);
  char C;
  EXPECT_EQ(F.Read(&C, 1), 0);
}

TEST(Stream, SizeOfBaseStreamSeeksBack) {
  TMemoryStream M;
  M.WriteBuffer("hello", 5);
  M.SetPosition(2);
  EXPECT_EQ(M.TStream::Size(), 5);
  EXPECT_EQ(M.Position(), 2);
}

TEST(Stream, CopyFromCopiesCountOrWhole) {
  TMemoryStream Src;
  std::string Data = Pattern(200000, 9);
  Src.WriteBuffer(Data.data(), static_cast<int64_t>(Data.size()));
  TMemoryStream Dst;
  EXPECT_EQ(Dst.CopyFrom(Src, 0), 200000);  // all of it, from its start
  EXPECT_EQ(ReadAll(Dst), Data);
  Src.SetPosition(10);
  TMemoryStream Part;
  EXPECT_EQ(Part.CopyFrom(Src, 20), 20);
  EXPECT_EQ(ReadAll(Part), Data.substr(10, 20));
  Src.SetPosition(199990);
  TMemoryStream Over;
  EXPECT_THROW(Over.CopyFrom(Src, 20), EReadError);
}

TEST(Stream, MemoryStreamBasics) {
  TMemoryStream M;
  EXPECT_EQ(M.Size(), 0);
  M.WriteBuffer("abcdef", 6);
  EXPECT_EQ(M.Position(), 6);
  M.SetSize(3);
  EXPECT_EQ(M.Position(), 3);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(M.Memory()), 3), "abc");
  M.SetPosition(5);
  M.WriteBuffer("Z", 1);  // a gap is filled with zero bytes
  EXPECT_EQ(ReadAll(M), std::string("abc\0\0Z", 6));
  M.Clear();
  EXPECT_EQ(M.Size(), 0);
  EXPECT_EQ(M.Position(), 0);
}

TEST(Stream, MemoryStreamLoadAndSave) {
  TTempDir T;
  std::string Data = Pattern(100000, 11);
  std::string P = T.Write("in.bin", Data);
  TMemoryStream M;
  M.LoadFromFile(P);
  EXPECT_EQ(M.Position(), 0);
  EXPECT_EQ(ReadAll(M), Data);
  M.SaveToFile(T.File("out.bin"));
  EXPECT_EQ(T.Read("out.bin"), Data);
  EXPECT_THROW(M.LoadFromFile(T.File("missing")), EFOpenError);
  EXPECT_THROW(M.SaveToFile(T.File("no/folder/out.bin")), EFCreateError);
}

TEST(Stream, LargeFileOffsets) {
  // 64-bit positions: a sparse file beyond 4 GiB.
  TTempDir T;
  std::string P = T.File("big.bin");
  TFileStream F(P, fmCreate);
  const int64_t Far = (int64_t(5) << 30) + 123;
  try {
    F.SetSize(Far + 4);
  } catch (const EStreamError&) {
    GTEST_SKIP() << "file system refuses a 5 GiB sparse file";
  }
  ASSERT_EQ(F.Seek(Far, TSeekOrigin::soBeginning), Far);
  F.WriteBuffer("PK56", 4);
  EXPECT_EQ(F.Size(), Far + 4);
  ASSERT_EQ(F.Seek(-4, TSeekOrigin::soEnd), Far);
  char B[4];
  F.ReadBuffer(B, 4);
  EXPECT_EQ(std::string(B, 4), "PK56");
}
