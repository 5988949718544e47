// Directory loading of an archive with 65,535 entries: the archive component's open and
// close against `unzip -l` and Python zipfile's namelist, in the same run. Two archives:
// an ordinary one, whose first local header matches its directory entry at once, and one
// written with data descriptors, whose local headers hold zero sizes and CRC, so that the
// search for the data offset reads on to the end of the file.
//
//   build-bench/bench/directory_bench          (BENCH_REPEATS=9 by default)
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "archive/ZCStrFunc.h"
#include "archive/ZipCask.h"
#include "bench/support/BenchKit.h"

using namespace bench;

namespace {

constexpr int kEntries = 65535;

// Small text items in a tree of folders, deflated. Written to a stream that cannot seek,
// zipfile puts a data descriptor behind every item, as the JDK's jar tool does.
const char* const kMakeArchive = R"(
import sys, zipfile
archive, count, descriptors = sys.argv[1], int(sys.argv[2]), sys.argv[3] == '1'
class Unseekable:
    def __init__(self, f): self.f = f
    def write(self, b): return self.f.write(b)
    def flush(self): self.f.flush()
with open(archive, 'wb') as f:
    with zipfile.ZipFile(Unseekable(f) if descriptors else f, 'w', zipfile.ZIP_DEFLATED) as z:
        for i in range(count):
            z.writestr('res/d%03d/item%05d.txt' % (i // 256, i), ('entry %d of the archive\n' % i) * (1 + i % 7))
with zipfile.ZipFile(archive) as z:
    print(len(z.infolist()), z.infolist()[0].flag_bits)
)";

const char* const kPythonList = R"(
import sys, time, zipfile
t = time.perf_counter()
with zipfile.ZipFile(sys.argv[1]) as z:
    n = len(z.namelist())
print(time.perf_counter() - t, n)
)";

void OpenClose(const std::string& Archive) {
  TZipCask Cask(nullptr);
  Cask.Name = "ZipCask1";
  Cask.FileName = Archive;
  Cask.OpenArchiveFile();
  if (Cask.DirManager()->Items.Count() != kEntries) throw std::runtime_error("wrong item count");
  Cask.CloseArchiveFile();
}

// The search for the data offset alone, on an open archive.
double FindDataOffsetSeconds(const std::string& Archive) {
  TZipCask Cask(nullptr);
  Cask.FileName = Archive;
  Cask.OpenArchiveFile();
  double T0 = Now();
  Cask.DirManager()->FindDataOffset(0);
  double T = Now() - T0;
  Cask.CloseArchiveFile();
  return T;
}

void Measure(const std::string& Label, const std::string& Archive, int Repeats) {
  std::vector<double> TOpen, TFind, TUnzip, TPython;
  for (int R = 0; R < Repeats; ++R) {
    double T0 = Now();
    OpenClose(Archive);
    TOpen.push_back(Now() - T0);
    TFind.push_back(FindDataOffsetSeconds(Archive));
    TUnzip.push_back(RunChecked({"unzip", "-l", Archive}, "/dev/null").Seconds);
    TPython.push_back(std::stod(Python(kPythonList, {Archive})));
  }
  double Open = Median(TOpen), Unzip = Median(TUnzip), Py = Median(TPython);
  const std::string M = "2. open 65,535 entries, " + Label;
  PrintRow({M, "unzip -l > /dev/null (process)", Unzip * 1000, "ms", "", 0});
  PrintRow({M, "python3 zipfile namelist (in script)", Py * 1000, "ms", "", 0});
  PrintRow({M, "TZipCask open + close", Open * 1000, "ms", "unzip -l", Unzip / Open, 1, true});
  PrintRow({M, "TZipCask open + close", Open * 1000, "ms", "python3 zipfile", Py / Open, 1, true});
  PrintRow({M, "of which FindDataOffset", Median(TFind) * 1000, "ms", "", 0});
}

}  // namespace

int main() {
  try {
    InitCaseTables();
    TScratch Work("directory");
    int Repeats = bench::Repeats(9);
    struct TKind {
      const char* Label;
      const char* Descriptors;
    };
    std::vector<std::pair<std::string, std::string>> Archives;
    for (TKind K : {TKind{"ordinary", "0"}, TKind{"data descriptors", "1"}}) {
      std::string Archive = Work / (std::string(K.Descriptors) + ".zip");
      std::string Info = Python(kMakeArchive, {Archive, std::to_string(kEntries), K.Descriptors});
      std::fprintf(stderr, "directory_bench: %s: %lld bytes, items and first flags: %s", K.Label,
                   static_cast<long long>(FileLength(Archive)), Info.c_str());
      Archives.emplace_back(K.Label, Archive);
    }
    if (std::getenv("BENCH_HEADER")) PrintHeader();
    for (const auto& [Label, Archive] : Archives) Measure(Label, Archive, Repeats);
    return 0;
  } catch (const std::exception& E) {
    std::fprintf(stderr, "directory_bench: %s\n", E.what());
    return 1;
  }
}
