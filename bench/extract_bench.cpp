// Extraction of one large deflated item to a file: the archive component (open, extract
// by mask, close) with the flush on, as the window sets it, and off, beside the limit (a
// tight zlib inflate and crc32 loop over the same packed bytes in memory), `unzip -p`
// into a file, and Python's zipfile copying the item into a file.
//
//   build-bench/bench/extract_bench            (BENCH_REPEATS=7 by default)
//   BENCH_DISK_DIR=/var/tmp adds rows with the output on that folder's file system.
#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "archive/ZCRecords.h"
#include "archive/ZCStrFunc.h"
#include "archive/ZipCask.h"
#include "bench/support/BenchKit.h"

using namespace bench;

namespace {

constexpr size_t kItemSize = 64u << 20;
constexpr size_t kLimitWindow = 256u << 10;  // the limit inflates into one reused window

const char* const kMakeArchive = R"(
import sys, zipfile
data, archive, name = sys.argv[1:4]
with zipfile.ZipFile(archive, 'w', zipfile.ZIP_DEFLATED) as z:
    z.write(data, name)
with zipfile.ZipFile(archive) as z:
    i = z.getinfo(name)
    print(i.header_offset, i.compress_size, i.file_size, i.CRC)
)";

const char* const kPythonExtract = R"(
import sys, time, zipfile, shutil
archive, name, out = sys.argv[1:4]
t = time.perf_counter()
with zipfile.ZipFile(archive) as z, z.open(name) as s, open(out, 'wb') as d:
    shutil.copyfileobj(s, d, 1 << 20)
print(time.perf_counter() - t)
)";

struct TFixture {
  std::string Label, Archive, Name;
  std::string Packed;  // the item's deflate data, for the limit
  uint64_t DataAt = 0;  // where it lies in the archive
  uint64_t Size = 0;
  uint32_t Crc = 0;
};

TFixture MakeFixture(TScratch& Work, const std::string& Label, const std::string& Bytes) {
  TFixture F;
  F.Label = Label;
  F.Name = Label + ".bin";
  F.Archive = Work / (Label + ".zip");
  std::string Data = Work / F.Name;
  WriteFile(Data, Bytes);
  std::istringstream Info(Python(kMakeArchive, {Data, F.Archive, F.Name}));
  uint64_t Offset = 0, Packed = 0;
  Info >> Offset >> Packed >> F.Size >> F.Crc;
  RemoveFile(Data);
  std::string Whole = ReadFile(F.Archive);
  const auto* Local = reinterpret_cast<const uint8_t*>(Whole.data() + Offset);
  uint64_t DataAt = Offset + TLocalHeader::Size + GetU16(Local + 26) + GetU16(Local + 28);
  F.Packed = Whole.substr(DataAt, Packed);
  F.DataAt = DataAt;
  return F;
}

void Limit(const TFixture& F) {
  static std::vector<Bytef> Window(kLimitWindow);
  z_stream Z{};
  if (inflateInit2(&Z, -MAX_WBITS) != Z_OK) throw std::runtime_error("inflateInit2");
  Z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(F.Packed.data()));
  Z.avail_in = static_cast<uInt>(F.Packed.size());
  uLong Crc = crc32(0, nullptr, 0);
  int Result;
  do {
    Z.next_out = Window.data();
    Z.avail_out = static_cast<uInt>(Window.size());
    Result = inflate(&Z, Z_NO_FLUSH);
    Crc = crc32_z(Crc, Window.data(), Window.size() - Z.avail_out);
  } while (Result == Z_OK);
  uLong Out = Z.total_out;
  inflateEnd(&Z);
  if (Result != Z_STREAM_END || Out != F.Size || Crc != F.Crc) throw std::runtime_error("limit loop failed");
}

// The limit with the file work that any extraction has: the packed bytes read from the
// archive in 1 MiB pieces, each window of output written to a new file.
void LimitWithFiles(const TFixture& F, uint64_t DataAt, const std::string& OutPath) {
  static std::vector<Bytef> Window(kLimitWindow), Packed(1u << 20);
  int In = ::open(F.Archive.c_str(), O_RDONLY | O_CLOEXEC);
  int Out = ::open(OutPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (In < 0 || Out < 0) throw std::runtime_error("cannot open the limit's files");
  z_stream Z{};
  if (inflateInit2(&Z, -MAX_WBITS) != Z_OK) throw std::runtime_error("inflateInit2");
  uLong Crc = crc32(0, nullptr, 0);
  uint64_t Read = 0;
  int Result = Z_OK;
  while (Result == Z_OK && Read < F.Packed.size()) {
    size_t Want = std::min<uint64_t>(Packed.size(), F.Packed.size() - Read);
    if (::pread(In, Packed.data(), Want, static_cast<off_t>(DataAt + Read)) != static_cast<ssize_t>(Want))
      throw std::runtime_error("short read");
    Read += Want;
    Z.next_in = Packed.data();
    Z.avail_in = static_cast<uInt>(Want);
    do {
      Z.next_out = Window.data();
      Z.avail_out = static_cast<uInt>(Window.size());
      Result = inflate(&Z, Z_NO_FLUSH);
      size_t Got = Window.size() - Z.avail_out;
      Crc = crc32_z(Crc, Window.data(), Got);
      if (::write(Out, Window.data(), Got) != static_cast<ssize_t>(Got)) throw std::runtime_error("short write");
    } while (Result == Z_OK && (Z.avail_in > 0 || Z.avail_out == 0));
  }
  uLong Total = Z.total_out;
  inflateEnd(&Z);
  ::close(In);
  ::close(Out);
  if (Result != Z_STREAM_END || Total != F.Size || Crc != F.Crc) throw std::runtime_error("limit with files failed");
}

void Reader(const TFixture& F, const std::string& Folder, bool Flush) {
  TZipCask Cask(nullptr);
  Cask.Name = "ZipCask1";
  Cask.Options().CreateDirs = false;
  Cask.Options().FlushBuffers = Flush;
  Cask.FileName = F.Archive;
  Cask.BaseDir = Folder;
  Cask.OpenArchiveFile();
  Cask.ExtractByMask(F.Name, 63, "");
  Cask.CloseArchiveFile();
}

void Expect(const std::string& Path, uint64_t Size, const char* Who) {
  if (FileLength(Path) != static_cast<int64_t>(Size)) throw std::runtime_error(std::string(Who) + " wrote a wrong size");
}

void Measure(const TFixture& F, TScratch& Work, const std::string& DiskFolder, int Repeats) {
  const std::string Out = Work / F.Name;
  const std::string DiskOut = DiskFolder.empty() ? "" : DiskFolder + "/" + F.Name;
  std::vector<double> TLimit, TFiles, TOn, TOff, TUnzip, TPython, TDiskOn, TDiskOff;
  auto Timed = [](std::vector<double>& Into, const std::function<void()>& Fn) {
    double T0 = Now();
    Fn();
    Into.push_back(Now() - T0);
  };
  for (int R = 0; R < Repeats; ++R) {
    // Each subject writes a fresh file: nobody pays for freeing the last run's pages.
    Timed(TLimit, [&] { Limit(F); });
    RemoveFile(Out);
    Timed(TFiles, [&] { LimitWithFiles(F, F.DataAt, Out); });
    Expect(Out, F.Size, "the limit with files");
    RemoveFile(Out);
    Timed(TOn, [&] { Reader(F, Work.Path(), true); });
    Expect(Out, F.Size, "the reader");
    RemoveFile(Out);
    Timed(TOff, [&] { Reader(F, Work.Path(), false); });
    Expect(Out, F.Size, "the reader");
    RemoveFile(Out);
    TUnzip.push_back(RunChecked({"unzip", "-p", F.Archive, F.Name}, Out).Seconds);
    Expect(Out, F.Size, "unzip -p");
    RemoveFile(Out);
    TPython.push_back(std::stod(Python(kPythonExtract, {F.Archive, F.Name, Out})));
    Expect(Out, F.Size, "python3 zipfile");
    RemoveFile(Out);
    if (!DiskOut.empty()) {
      RemoveFile(DiskOut);
      Timed(TDiskOn, [&] { Reader(F, DiskFolder, true); });
      RemoveFile(DiskOut);
      Timed(TDiskOff, [&] { Reader(F, DiskFolder, false); });
      RemoveFile(DiskOut);
    }
  }
  int64_t Size = static_cast<int64_t>(F.Size);
  double Limit = Median(TLimit), Files = Median(TFiles), On = Median(TOn), Off = Median(TOff), Unzip = Median(TUnzip),
         Py = Median(TPython);
  const std::string M = "1. extract 64 MiB " + F.Label;
  PrintRow({M, "zlib inflate+crc32 in memory (limit)", MiBPerSecond(Size, Limit), "MiB/s", "", 0});
  PrintRow({M, "same, reading the archive and writing the file", MiBPerSecond(Size, Files), "MiB/s", "", 0});
  PrintRow({M, "unzip -p > file", MiBPerSecond(Size, Unzip), "MiB/s", "", 0});
  PrintRow({M, "python3 zipfile to file", MiBPerSecond(Size, Py), "MiB/s", "", 0});
  PrintRow({M, "TZipCask, flush on", MiBPerSecond(Size, On), "MiB/s", "limit", Limit / On, 0.9});
  PrintRow({M, "TZipCask, flush on", MiBPerSecond(Size, On), "MiB/s", "unzip -p", Unzip / On, 1, true});
  PrintRow({M, "TZipCask, flush on", MiBPerSecond(Size, On), "MiB/s", "python3 zipfile", Py / On, 1, true});
  PrintRow({M, "TZipCask, flush on", MiBPerSecond(Size, On), "MiB/s", "limit with files", Files / On, 0.9});
  PrintRow({M, "TZipCask, flush off", MiBPerSecond(Size, Off), "MiB/s", "limit", Limit / Off, 0.9});
  PrintRow({M, "fsync cost (on - off), " + FileSystemOf(Work.Path()), (On - Off) * 1000, "ms", "", 0});
  if (!DiskOut.empty()) {
    double DOn = Median(TDiskOn), DOff = Median(TDiskOff);
    std::string Fs = FileSystemOf(DiskFolder);
    PrintRow({M, "TZipCask to " + Fs + ", flush on", MiBPerSecond(Size, DOn), "MiB/s", "limit", Limit / DOn});
    PrintRow({M, "TZipCask to " + Fs + ", flush off", MiBPerSecond(Size, DOff), "MiB/s", "limit", Limit / DOff});
    PrintRow({M, "fsync cost (on - off), " + Fs, (DOn - DOff) * 1000, "ms", "", 0});
  }
}

}  // namespace

int main() {
  try {
    InitCaseTables();
    TScratch Work("extract");
    if (!Work.OnMemoryFileSystem())
      std::fprintf(stderr, "note: %s is not on tmpfs (%s)\n", Work.Path().c_str(), FileSystemOf(Work.Path()).c_str());
    const char* Disk = std::getenv("BENCH_DISK_DIR");
    int Repeats = bench::Repeats(7);
    TRandom Random(20240611);
    std::vector<TFixture> Fixtures;
    Fixtures.push_back(MakeFixture(Work, "mixed", MixedBytes(Random, kItemSize)));
    Fixtures.push_back(MakeFixture(Work, "incompressible", RandomBytes(Random, kItemSize)));
    if (const char* Only = std::getenv("BENCH_PROFILE")) {
      // Only the reader, for a profiler: BENCH_PROFILE=mixed or incompressible.
      for (const TFixture& F : Fixtures)
        if (F.Label == Only)
          for (int R = 0; R < Repeats; ++R) {
            RemoveFile(Work / F.Name);
            Reader(F, Work.Path(), true);
          }
      return 0;
    }
    if (std::getenv("BENCH_HEADER")) PrintHeader();
    for (const TFixture& F : Fixtures) {
      std::fprintf(stderr, "extract_bench: %s: %zu packed bytes, archive and output in %s (%s), %d runs\n",
                   F.Label.c_str(), F.Packed.size(), Work.Path().c_str(), FileSystemOf(Work.Path()).c_str(),
                   Repeats);
      Measure(F, Work, Disk ? Disk : "", Repeats);
    }
    return 0;
  } catch (const std::exception& E) {
    std::fprintf(stderr, "extract_bench: %s\n", E.what());
    return 1;
  }
}
