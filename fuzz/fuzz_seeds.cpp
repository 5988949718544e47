// Writes the starting inputs that the ZIP builder makes: archives for fuzz_open and
// fuzz_extract (first folder) and name/mask sets for fuzz_match (second folder).
// scripts/fuzz.sh puts them beside the shared corpus and JARs from the jar tool.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "support/ZipBuilder.h"

namespace {

const std::string kManifest = "Manifest-Version: 1.0\r\nMIDlet-1: Game, /i.png, Game\r\n\r\n";

struct TArchiveSeed {
  const char* Name;
  std::function<void(ZipBuilder&)> Make;
};

const std::vector<TArchiveSeed> kArchives = {
    {"jar-stored", [](ZipBuilder& B) {
       B.Add("META-INF/", "").Directory();
       B.Add("META-INF/MANIFEST.MF", kManifest);
       B.Add("Game.class", std::string(200, 'c'));
     }},
    {"jar-deflated-descriptor", [](ZipBuilder& B) {
       B.Add("META-INF/MANIFEST.MF", kManifest).Deflate().DataDescriptor();
       B.Add("res/i.png", std::string(3000, 'p')).Deflate(9).DataDescriptor(false);
     }},
    {"encrypted", [](ZipBuilder& B) {
       B.Add("secret.txt", "hidden text, hidden text").Encrypt("pw");
       B.Add("secret-dd.txt", "more hidden text").Deflate().DataDescriptor().Encrypt("pw", 7);
     }},
    {"zip64-sizes", [](ZipBuilder& B) {
       B.Add("big.bin", std::string(500, 'b')).Zip64Sizes();
       B.Add("far.bin", "far").Zip64(false, false, true, true);
       B.Zip64Records();
     }},
    {"zip64-records-unsaturated", [](ZipBuilder& B) {
       B.Add("a.txt", "a");
       B.Zip64Records(false);
     }},
    {"stub-relative", [](ZipBuilder& B) {
       B.Prefix(std::string(1000, 'x'));
       B.Add("META-INF/MANIFEST.MF", kManifest).Deflate();
       B.Add("dir/", "").Directory();
     }},
    {"stub-absolute", [](ZipBuilder& B) {
       B.Prefix(std::string(300, 's'), true);
       B.Add("x.txt", "x");
     }},
    {"comments", [](ZipBuilder& B) {
       B.Add("c.txt", "commented").Comment("item comment");
       B.Comment("archive comment");
     }},
    {"no-end-record", [](ZipBuilder& B) {
       B.Add("one.txt", "first");
       B.Add("empty", "");
       B.Add("two.txt", "PK\x03\x04 inside");
       B.NoEndRecord();
     }},
    {"unsafe-paths", [](ZipBuilder& B) {
       B.Add("../up.txt", "u");
       B.Add("../../../../../../up6.txt", "u");
       B.Add("/abs.txt", "a");
       B.Add("C:/drive.txt", "d");
       B.Add("dir\\back\\slash.txt", "b");
       B.Add("a/../../b.txt", "b");
       B.Add("ends-with-slash/", "not a folder");
       B.Add("", "no name");
       B.Add(".", "dot");
       B.Add("x/./y/../z.txt", "z");
     }},
    {"duplicates", [](ZipBuilder& B) {
       B.Add("a/X.MF", "first");
       B.Add("b/X.MF", "second");
       B.Add("a/X.MF", "third");
       B.Add("a", "file where a folder was");
     }},
    {"long-and-odd-names", [](ZipBuilder& B) {
       B.Add(std::string(300, 'n'), "long");
       B.Add("\x80\x81\xE4\xFF.txt", "cp437");
       B.Add("\xD0\xB8\xD0\xB3\xD1\x80\xD0\xB0.txt", "utf-8").Flags(0x0800);
       B.Add(std::string("zero\0after", 10), "z");
     }},
    {"extra-blocks", [](ZipBuilder& B) {
       B.Add("e.txt", "e").Extra(0x5455, {1, 2, 3, 4, 5}).Extra(0x7875, {1, 4, 0, 0, 0, 0, 4, 0, 0, 0, 0});
       B.Add("short-zip64.txt", "s").CentralExtra(ZipBuilder::ExtraBlock(1, {1, 2, 3}));
     }},
    {"damaged-data", [](ZipBuilder& B) {
       B.Add("crc.txt", "crc").EditCentral([](TCentralHeader& H) { H.Crc32 ^= 1; });
       B.Add("short.txt", "short data").EditCentral([](TCentralHeader& H) { H.UncompressedSize += 5; });
       B.Add("bomb.bin", std::string(60000, 0)).Deflate(9).EditCentral([](TCentralHeader& H) { H.UncompressedSize = 10; });
       B.Add("method.bin", "m").Method(12, {1, 2, 3});
     }},
    {"lying-counts", [](ZipBuilder& B) {
       B.Add("a.txt", "a");
       B.EditEnd([](TEndRecord& E) {
         E.TotalEntries = 0xFFFF;
         E.DirectorySize = 0x7FFFFFFF;
       });
     }},
    {"empty", [](ZipBuilder&) {}},
};

struct TMatchSeed {
  const char* Name;
  std::string Bytes;  // settings byte, mask, then attribute byte and name per item
};

std::string MatchInput(char Settings, const std::string& Mask, const std::vector<std::string>& Items) {
  std::string S(1, Settings);
  S += Mask;
  for (const std::string& I : Items) S += std::string(1, '\0') + I;
  return S;
}

const std::vector<TMatchSeed> kMatches = {
    {"mf", MatchInput(0x3F, "*.MF", {"\x20META-INF/MANIFEST.MF", "\x20meta-inf/Manifest.mf", "\x20" "A.MF",
                                     "\x20META-INF/MANIFEST.MF.BAK", "\x20META-INF/CERT.SF", "\x10META-INF/"})},
    {"star-dot-star", MatchInput(0x3F, "*.*", {"\x20README", "\x20", "\x20" "a.b"})},
    {"a-stars", MatchInput(0x3F, "a**", {"\x20" "a", "\x20" "ab", "\x20" "a.b"})},
    {"a-star-dot-star", MatchInput(0x3F, "a*.*", {"\x20" "a", "\x20" "ab", "\x20" "a.b"})},
    {"question", MatchInput(0x3F, "a?b", {"\x20" "axb", "\x20" "a/b", "\x20" "ab", "\x20"})},
    {"plain", MatchInput(0x3F, "meta-inf/manifest.mf", {"\x20META-INF/MANIFEST.MF", "\x20MANIFEST.MF"})},
    {"drive", MatchInput(0x3F, "D:\\META-INF\\MANIFEST.MF", {"\x20META-INF/MANIFEST.MF", "\x20/META-INF/MANIFEST.MF"})},
    {"share", MatchInput(0x3F, "\\\\server\\share\\*.txt", {"\x20/a.txt", "\x20" "a.txt"})},
    {"attributes", MatchInput(0x00, "*", {"\x10" "dir/", "\x02hidden", "\x01readonly", "\x20" "archive", "\x04sys"})},
    {"no-recurse", MatchInput(static_cast<char>(0x80 | 0x3F), "META-INF/*.MF",
                              {"\x20META-INF/MANIFEST.MF", "\x20" "A.MF", "\x20META-INF/sub/B.MF"})},
    {"no-recurse-root", MatchInput(static_cast<char>(0x80 | 0x3F), "*.MF", {"\x20" "A.MF", "\x20META-INF/A.MF"})},
    {"empty-mask", MatchInput(0x3F, "", {"\x20", "\x10/", "\x20x"})},
    {"long-mask", MatchInput(0x3F, std::string(300, '*') + "x", {"\x20" + std::string(40, 'x')})},
};

bool Write(const std::string& Path, const std::string& Bytes) {
  FILE* F = std::fopen(Path.c_str(), "wb");
  if (!F) return false;
  bool Ok = std::fwrite(Bytes.data(), 1, Bytes.size(), F) == Bytes.size();
  return std::fclose(F) == 0 && Ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: fuzz_seeds ARCHIVE-DIR MATCH-DIR\n");
    return 2;
  }
  bool Ok = true;
  for (const TArchiveSeed& S : kArchives) {
    ZipBuilder B;
    S.Make(B);
    Ok &= Write(std::string(argv[1]) + "/builder-" + S.Name + ".zip", B.BuildString());
  }
  for (const TMatchSeed& S : kMatches) Ok &= Write(std::string(argv[2]) + "/" + S.Name, S.Bytes);
  return Ok ? 0 : 1;
}
