// The directory loader's searches give the answers of their word-for-word restatement
// (support/ReferenceDirSearch): the end record nearest the end, the first local
// signature, the first header that belongs to item 0, and every error, over the ZIP
// corpus and over inputs with a signature at every place where a chunk, a window or the
// stream's read-ahead may cut it, read from memory and from a file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "archive/ZCDirectory.h"
#include "platform/Exceptions.h"
#include "support/Corpus.h"
#include "support/ReferenceDirSearch.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace {

// Holds Bytes as a memory stream or as a file stream on a file in Dir.
struct TSource {
  TSource(const std::string& Bytes, bool FromFile, const TTempDir& Dir) {
    if (FromFile) {
      Stream = std::make_unique<TFileStream>(Dir.Write("input.bin", Bytes), fmOpenRead);
    } else {
      auto M = std::make_unique<TMemoryStream>();
      M->WriteBuffer(Bytes.data(), static_cast<int64_t>(Bytes.size()));
      Stream = std::move(M);
    }
    Stream->SetPosition(0);
  }
  std::unique_ptr<TStream> Stream;
};

std::string EndBytes(const TEndRecord& R) {
  uint8_t B[TEndRecord::Size];
  R.Write(B);
  return std::string(reinterpret_cast<const char*>(B), sizeof B);
}

void ExpectSameEndRecord(TStream& S) {
  TZCDirManager D(S, true);
  TEndRecord Record;
  int64_t Position = -7;
  const bool Found = D.FindEndRecord(Record, Position);
  const TReferenceEnd R = ReferenceFindEndRecord(S);
  ASSERT_EQ(Found, R.Found);
  if (!Found) return;
  EXPECT_EQ(Position, R.Position);
  EXPECT_EQ(EndBytes(Record), EndBytes(R.Record));
  EXPECT_EQ(D.ArchiveComment, R.Comment);
}

// The rebuild's chain: from 0, then 4 bytes after each signature found.
void ExpectSameLocalHeaders(TStream& S, int64_t Start, int Steps) {
  TZCDirManager D(S, true);
  for (int64_t At = Start; Steps-- > 0;) {
    const int64_t Ours = D.FindLocalHeader(At), Theirs = ReferenceFindLocalHeader(S, At);
    ASSERT_EQ(Ours, Theirs) << "from " << At;
    if (Ours < 0) break;
    At = Ours + 4;
  }
}

// The answer of a data offset search, or the error it raised.
template <typename Fn>
std::string Outcome(Fn Search) {
  try {
    return std::to_string(Search());
  } catch (const EReadError& E) {
    return std::string("read error: ") + E.what();
  }
}

void ExpectSameDataOffset(TZCDirManager& D, int64_t Position) {
  const std::string Ours = Outcome([&] {
    D.DataOffset = 0;
    D.FindDataOffset(Position);
    return D.DataOffset;
  });
  EXPECT_EQ(Ours, Outcome([&] { return ReferenceDataOffset(D, Position); }));
}

// ---------------------------------------------------------------- the corpus


TEST(DirectorySearches, CorpusGivesTheReferenceAnswers) {
  TScopedEnv Locale("LC_ALL", "C");
  const std::vector<std::string> Files = CorpusFiles();
  ASSERT_GT(Files.size(), 150u);
  int DataOffsetsCompared = 0;
  for (const std::string& Path : Files) {
    SCOPED_TRACE(Path);
    for (bool FromFile : {false, true}) {
      std::unique_ptr<TStream> S;
      if (FromFile) {
        S = std::make_unique<TFileStream>(Path, fmOpenRead);
      } else {
        auto M = std::make_unique<TMemoryStream>();
        M->LoadFromFile(Path);
        S = std::move(M);
      }
      ExpectSameEndRecord(*S);
      ExpectSameLocalHeaders(*S, 0, 300);
      // The data offset search of every archive that loads, from item 0's recorded offset.
      std::unique_ptr<TZCDirManager> Loaded;
      try {
        Loaded = std::make_unique<TZCDirManager>(*S, false);
      } catch (const Exception&) {
        continue;
      }
      TZCDirManager Probe(*S, true);
      TEndRecord Record;
      int64_t Position = 0;
      if (Loaded->Items.Count() == 0 || !Probe.FindEndRecord(Record, Position)) continue;
      if (Loaded->HasZip64Locator) Position -= 20 + 56;
      const uint64_t DirSize =
          Loaded->HasZip64Locator ? Loaded->Zip64EndRecord.DirectorySize : Loaded->EndRecord.DirectorySize;
      uint8_t Recorded[4];
      S->Seek(Position - static_cast<int64_t>(DirSize) + 42, TSeekOrigin::soBeginning);
      S->ReadBuffer(Recorded, 4);
      TZCDirManager Again(*S, true);
      Again.EndRecord = Loaded->EndRecord;
      Again.Items.CopyItemsFrom(Loaded->Items);
      Again.Items.ItemRef(0).LocalHeaderOffset = GetU32(Recorded);
      ExpectSameDataOffset(Again, Position);
      ++DataOffsetsCompared;
    }
  }
  EXPECT_GT(DataOffsetsCompared, 100);
}

// ---------------------------------------------------------------- planted signatures

constexpr int64_t kSize = 200000;

// Noise without a whole signature, but full of its beginnings: "P", "PK", "PK\3", "PK\5".
std::string Background(uint32_t Key) {
  std::mt19937 Rng(Key);
  std::string B(static_cast<size_t>(kSize), '\0');
  for (char& C : B) {
    C = static_cast<char>(Rng() & 0xFF);
    if (C == 0x4B) C = 0x4C;
  }
  for (int I = 0; I < 3000; ++I) {
    const size_t At = Rng() % (B.size() - 3);
    const char* Piece[] = {"PK", "PK\x03", "PK\x05", "PK\x07"};
    const std::string P = Piece[Rng() % 4];
    B.replace(At, P.size(), P);
  }
  // A "PK\3" or "PK\5" followed by the 4 or 6 only when placed.
  for (size_t I = 0; I + 3 < B.size(); ++I)
    if (B[I] == 'P' && B[I + 1] == 'K' && (B[I + 3] == 0x04 || B[I + 3] == 0x06)) B[I + 3] = 0x01;
  return B;
}

// Places where some reading of the file may be cut, from a search's start: the whole
// chunks of 65,535 bytes (each one 4 bytes before the last one's end), chunks that start
// small and double, the stream's read-ahead steps, and the end window's 65,600 bytes and
// its first few KiB.
std::vector<int64_t> CutPlaces(int64_t Start) {
  std::set<int64_t> Cuts;
  for (int64_t End = Start + 65535; End < kSize; End += 65531) Cuts.insert(End);
  for (int64_t S = Start, Len = 512; S < kSize; Len = std::min<int64_t>(Len * 2, 65535)) {
    Cuts.insert(S + Len);
    S += Len - 4;
  }
  for (int64_t K = 4096; K < kSize; K *= 2) Cuts.insert(Start + K);
  for (int64_t Tail : {4096, 8192, 65600}) Cuts.insert(kSize - Tail);
  std::vector<int64_t> Places;
  for (int64_t Cut : Cuts)
    for (int64_t D = -6; D <= 2; ++D)
      if (Cut + D >= Start && Cut + D + 4 <= kSize) Places.push_back(Cut + D);
  return Places;
}

std::string Put(std::string Bytes, int64_t At, const std::string& Piece) {
  Bytes.replace(static_cast<size_t>(At), std::min(Piece.size(), Bytes.size() - static_cast<size_t>(At)), Piece);
  return Bytes;
}

TEST(DirectorySearches, LocalSignatureWhereverACutFalls) {
  TTempDir Dir;
  const std::string B = Background(1);
  for (bool FromFile : {false, true}) {
    for (int64_t Start : {0, 1, 1000}) {
      for (int64_t At : CutPlaces(Start)) {
        SCOPED_TRACE(testing::Message() << "start " << Start << " at " << At << (FromFile ? " file" : " memory"));
        TSource Src(Put(B, At, "PK\x03\x04"), FromFile, Dir);
        ExpectSameLocalHeaders(*Src.Stream, Start, 2);
      }
    }
  }
}

TEST(DirectorySearches, EndRecordWhereverACutFalls) {
  TTempDir Dir;
  const std::string B = Background(2);
  std::string Record(22, '\0');
  Record.replace(0, 4, "PK\x05\x06");
  Record[10] = 3;  // entries
  Record[20] = 5;  // comment length
  for (bool FromFile : {false, true}) {
    for (int64_t At : CutPlaces(0)) {
      // Alone, behind an earlier one (the nearest to the end counts), and with little room.
      for (int Variant = 0; Variant < 3; ++Variant) {
        SCOPED_TRACE(testing::Message() << "at " << At << " variant " << Variant << (FromFile ? " file" : " memory"));
        std::string Bytes = Put(B, At, Record + "note!");
        if (Variant == 1 && At > 100) Bytes = Put(Bytes, At - 100, Record);
        if (Variant == 2) Bytes = Put(Bytes, kSize - 10, "PK\x05\x06");
        TSource Src(Bytes, FromFile, Dir);
        ExpectSameEndRecord(*Src.Stream);
      }
    }
  }
}

// Item 0 as a jar tool writes it; its local header (with the given CRC and sizes) and a
// look-alike that differs in its time.
TDirItem FirstItem(int64_t Start) {
  TDirItem I;
  I.VersionNeeded = 20;
  I.Flags = 0x0808;
  I.Method = 8;
  I.ModTime = 0x6000;
  I.ModDate = 0x3A21;
  I.Crc32 = 0xCAFEF00D;
  I.CompressedSize = 120;
  I.UncompressedSize = 300;
  I.NameLength = 10;
  I.StoredName = "g/Main.cls";
  I.ItemName = I.StoredName;
  I.LocalHeaderOffset = static_cast<uint32_t>(Start);
  return I;
}

std::string LocalHeader(const TDirItem& I, bool Zeros, bool OtherTime, const std::string& Name) {
  TLocalHeader H;
  H.Signature = LOCAL_HEADER_SIGNATURE;
  H.VersionNeeded = I.VersionNeeded;
  H.Flags = I.Flags;
  H.Method = I.Method;
  H.ModTime = static_cast<uint16_t>(I.ModTime ^ (OtherTime ? 1 : 0));
  H.ModDate = I.ModDate;
  H.Crc32 = Zeros ? 0 : I.Crc32;
  H.CompressedSize = Zeros ? 0 : I.CompressedSize;
  H.UncompressedSize = Zeros ? 0 : I.UncompressedSize;
  H.NameLength = static_cast<uint16_t>(Name.size());
  uint8_t Fixed[TLocalHeader::Size];
  H.Write(Fixed);
  return std::string(reinterpret_cast<const char*>(Fixed), sizeof Fixed) + Name;
}

TEST(DirectorySearches, FirstItemsHeaderWhereverACutFalls) {
  TTempDir Dir;
  const std::string B = Background(3);
  for (bool FromFile : {false, true}) {
    for (int64_t Start : {0, 1000}) {
      const TDirItem First = FirstItem(Start);
      const std::string Match = LocalHeader(First, true, false, "G/main.CLS");
      const std::string Decoy = LocalHeader(First, true, true, "g/Main.cls");
      const std::vector<int64_t> Places = CutPlaces(Start);
      for (size_t K = 0; K < Places.size(); ++K) {
        const int64_t At = Places[K];
        // The header, or a look-alike there and the header further on, or only look-alikes
        // and at the end one whose name runs past the end of the file.
        for (int Variant = 0; Variant < 3; ++Variant) {
          SCOPED_TRACE(testing::Message() << "start " << Start << " at " << At << " variant " << Variant
                                          << (FromFile ? " file" : " memory"));
          std::string Bytes = B;
          if (Variant == 0) Bytes = Put(Bytes, At, Match);
          if (Variant == 1) Bytes = Put(Put(Bytes, At, Decoy), Places[(K * 7 + 3) % Places.size()], Match);
          if (Variant == 2) {
            Bytes = Put(Bytes, At, Decoy);
            Bytes = Put(Bytes, kSize - 40, LocalHeader(First, true, false, std::string(500, 'n')));
          }
          TSource Src(Bytes, FromFile, Dir);
          TZCDirManager D(*Src.Stream, true);
          D.EndRecord.TotalEntries = 1;
          D.Items.SetCount(1);
          D.Items.SetItem(0, First);
          ExpectSameDataOffset(D, kSize - 22);
        }
      }
    }
  }
}

}  // namespace
