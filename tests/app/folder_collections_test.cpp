// End to end: <build>/quillet --folder for collections: --hash and --dat against python3's
// hashlib, zlib and XML parser (and a DTD check with xmllint), --check on a table of
// JAD/JAR pairs, --update on hand-made JADs, on JARs made by the JDK's jar tool, Info-ZIP's
// zip, Python's zipfile and the tests' ZIP builder.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "platform/FileServices.h"
#include "support/JadText.h"
#include "support/ProgramRun.h"
#include "support/Tools.h"
#include "support/TempDir.h"
#include "support/ZipBuilder.h"

namespace {

const std::string Quillet = std::string(QUILLET_BINARY_DIR) + "/quillet";

TRun RunQuillet(std::vector<std::string> Args) {
  Args.insert(Args.begin(), Quillet);
  return RunProgram(Args);
}

const std::string Hello =
    "Manifest-Version: 1.0\r\nMIDlet-1: Hello, /icon.png, HelloMidlet\r\nMIDlet-Name: Hello\r\n"
    "MIDlet-Vendor: Quillet\r\nMIDlet-Version: 1.0\r\nMicroEdition-Profile: MIDP-2.0\r\n"
    "MicroEdition-Configuration: CLDC-1.1\r\n";

void CraftedJar(const std::string& Path, const std::string& Manifest, const std::string& Body = std::string(3000, 'c')) {
  ForceDirectories(Path.substr(0, Path.rfind('/')));
  ZipBuilder B;
  B.Add("META-INF/", "").Directory();
  B.Add("META-INF/MANIFEST.MF", Manifest).Deflate();
  B.Add("a/Main.class", Body).Deflate();
  B.BuildTo(Path);
}

// Runs a python3 script in Dir with Args; its standard output.
std::string Python(const TTempDir& Dir, const std::string& Script, const std::string& Args) {
  Dir.Write("script.py", Script);
  const std::string Out = Dir.File("script.out");
  Tool(Dir.Path(), "python3 script.py " + Args + " > '" + Out + "'");
  return ReadWholeFile(Out);
}

// Rows of fields, split as the scripts below join them (0x1f between fields, LF between rows).
std::vector<std::vector<std::string>> Split(const std::string& Text) {
  std::vector<std::vector<std::string>> Rows;
  size_t At = 0;
  while (At < Text.size()) {
    const size_t End = Text.find('\n', At);
    const std::string Line = Text.substr(At, End - At);
    At = End == std::string::npos ? Text.size() : End + 1;
    std::vector<std::string> Fields(1);
    for (char C : Line) {
      if (C == '\x1f')
        Fields.emplace_back();
      else
        Fields.back() += C;
    }
    Rows.push_back(Fields);
  }
  return Rows;
}

const char* const kReadCsv =
    "import csv,sys\n"
    "with open(sys.argv[1], newline='', encoding='utf-8', errors='surrogateescape') as f:\n"
    "    rows = list(csv.reader(f, strict=True))\n"
    "sys.stdout.buffer.write('\\n'.join('\\x1f'.join(r) for r in rows).encode('utf-8', 'surrogateescape'))\n";

// The report's rows by their path column (the header under "").
std::map<std::string, std::map<std::string, std::string>> Report(const TTempDir& Dir, const std::string& Csv) {
  const auto Rows = Split(Python(Dir, kReadCsv, "'" + Csv + "'"));
  std::map<std::string, std::map<std::string, std::string>> Out;
  for (size_t I = 1; I < Rows.size(); ++I) {
    EXPECT_EQ(Rows[I].size(), Rows[0].size()) << Rows[I][0];
    auto& Row = Out[Rows[I][0].empty() ? Rows[I][3] : Rows[I][0]];
    for (size_t J = 0; J < Rows[0].size() && J < Rows[I].size(); ++J) Row[Rows[0][J]] = Rows[I][J];
  }
  return Out;
}

class FolderCollections : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(FileExists(Quillet)) << Quillet; }
  TTempDir Dir;
};

// ---------------------------------------------------------------- hashes and the datafile

TEST_F(FolderCollections, HashesAreHashlibsAndZlibsDuplicatesFoundAndTheDatafileParses) {
  const std::string T = Dir.MakeDir("tree");
  Dir.Write("src/a/B.class", std::string(7000, 'b'));
  Dir.Write("plain.mf", "MIDlet-Name: From jar\nMIDlet-Vendor: JDK\nMIDlet-Version: 2.1\n");
  Tool(Dir.Path(), "jar cfm tree/jdk.jar plain.mf -C src a");
  Tool(Dir.Path(), "mkdir -p tree/sub tree/sub/deeper && cp tree/jdk.jar tree/sub/copy.jar && cp tree/jdk.jar tree/sub/deeper/again.jar");
  Dir.Write("src/META-INF/MANIFEST.MF", Hello);
  Tool(Dir.File("src"), "zip -q -X -r ../tree/sub/info-zip.jar META-INF a");
  Dir.Write("py.py", "import zipfile\nz=zipfile.ZipFile('tree/py.jar','w',zipfile.ZIP_DEFLATED)\n"
                     "z.writestr('META-INF/MANIFEST.MF','MIDlet-Name: Py\\n')\nz.close()\n");
  Tool(Dir.Path(), "python3 py.py");
  const std::string Special = "A & <B> \"q\" 'игра'.jar";
  CraftedJar(T + "/" + Special, "MIDlet-Name: Tom & <Jerry> \"2\"\r\nMIDlet-Vendor: Студия\r\nMIDlet-Version: 1.0\r\n");
  CraftedJar(T + "/cp1251.jar", "MIDlet-Name: \xC8\xE3\xF0\xE0\r\n");  // no UTF-8: U+FFFD in the XML
  Dir.Write("tree/notzip.jar", "no archive, still a file of the collection");
  Dir.Write("tree/empty.jar", "");

  const TRun R = RunQuillet({"--folder", T, "--recursive", "--jobs", "3", "--report", Dir.File("r.csv"), "--dat",
                             Dir.File("c.dat")});
  EXPECT_EQ(R.Status, 1) << R.Err;  // the JARs that are no archives
  EXPECT_NE(R.Err.find("7 JADs written, 0 skipped (JAD exists), 2 failed in "), std::string::npos) << R.Err;

  // Every JAR's figures from python3 itself.
  const auto Want = Split(Python(Dir,
                                 "import hashlib,os,sys,zlib\n"
                                 "out=[]\n"
                                 "for d,_,names in os.walk(sys.argv[1]):\n"
                                 "    for n in names:\n"
                                 "        if n.endswith('.jar'):\n"
                                 "            b=open(os.path.join(d,n),'rb').read()\n"
                                 "            out.append('\\x1f'.join([os.path.join(d,n), str(len(b)), '%08x' % zlib.crc32(b),"
                                 " hashlib.md5(b).hexdigest(), hashlib.sha1(b).hexdigest()]))\n"
                                 "sys.stdout.buffer.write('\\n'.join(out).encode('utf-8','surrogateescape'))\n",
                                 "'" + T + "'"));
  ASSERT_EQ(Want.size(), 9u);
  const auto Rows = Report(Dir, Dir.File("r.csv"));
  ASSERT_EQ(Rows.size(), 9u);
  std::map<std::string, std::vector<std::string>> ByHash;
  for (const auto& W : Want) {
    ASSERT_TRUE(Rows.count(W[0])) << W[0];
    const auto& Row = Rows.at(W[0]);
    EXPECT_EQ(Row.at("crc32"), W[2]) << W[0];
    EXPECT_EQ(Row.at("md5"), W[3]) << W[0];
    EXPECT_EQ(Row.at("sha1"), W[4]) << W[0];
    ByHash[W[4]].push_back(W[0]);
  }
  // The three copies: one first, the others name it.
  const auto& Copies = ByHash[Rows.at(T + "/jdk.jar").at("sha1")];
  ASSERT_EQ(Copies.size(), 3u);
  std::string First;
  for (const std::string& P : Copies)
    if (Rows.at(P).at("duplicate_of").empty()) First = P;
  ASSERT_FALSE(First.empty());
  for (const std::string& P : Copies) EXPECT_EQ(Rows.at(P).at("duplicate_of"), P == First ? "" : First) << P;
  for (const auto& [Path, Row] : Rows) {
    if (ByHash[Row.at("sha1")].size() == 1) {
      EXPECT_EQ(Row.at("duplicate_of"), "") << Path;
    }
  }

  // The datafile: it parses, lists every JAR once with python's figures.
  const auto Games = Split(Python(Dir,
                                  "import sys, xml.etree.ElementTree as E\n"
                                  "r=E.parse(sys.argv[1]).getroot()\n"
                                  "h=r.find('header')\n"
                                  "out=['\\x1f'.join([h.find('author').text, h.find('name').text, h.find('version').text])]\n"
                                  "for g in r.findall('game'):\n"
                                  "    m=g.find('rom')\n"
                                  "    out.append('\\x1f'.join([g.get('name'), g.find('description').text, m.get('name'),"
                                  " m.get('size'), m.get('crc'), m.get('md5'), m.get('sha1')]))\n"
                                  "sys.stdout.buffer.write('\\n'.join(out).encode())\n",
                                  "'" + Dir.File("c.dat") + "'"));
  ASSERT_EQ(Games.size(), 10u);
  EXPECT_EQ(Games[0][0], "Quillet");
  EXPECT_EQ(Games[0][1], "tree");
  EXPECT_EQ(Games[0][2].size(), 15u) << Games[0][2];  // YYYYMMDD-HHMMSS
  std::map<std::string, std::vector<std::string>> ByName;
  for (size_t I = 1; I < Games.size(); ++I) {
    EXPECT_TRUE(ByName.emplace(Games[I][0], Games[I]).second) << "twice: " << Games[I][0];
  }
  for (const auto& W : Want) {
    std::string Game = W[0].substr(T.size() + 1);
    Game.resize(Game.size() - 4);
    if (Game == "cp1251") continue;
    ASSERT_TRUE(ByName.count(Game)) << Game;
    const auto& G = ByName[Game];
    EXPECT_EQ(G[2], W[0].substr(W[0].rfind('/') + 1));
    EXPECT_EQ(std::vector<std::string>(G.begin() + 3, G.end()), std::vector<std::string>(W.begin() + 1, W.end())) << Game;
  }
  EXPECT_EQ(ByName.at(Special.substr(0, Special.size() - 4))[1], "Tom & <Jerry> \"2\" - Студия - 1.0");
  EXPECT_EQ(ByName.at("jdk")[1], "From jar - JDK - 2.1");
  EXPECT_EQ(ByName.at("notzip")[1], "notzip.jar");  // no manifest: the file name
  EXPECT_EQ(ByName.at("cp1251")[1], "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");

  // What the format's DTD asks of these elements (a subset written from it: Debian has none).
  if (!FindTool("xmllint").empty()) {
    Tool(Dir.Path(), std::string("xmllint --noout --nonet --dtdvalid '") + QUILLET_SOURCE_DIR +
                         "/tests/support/datafile-subset.dtd' c.dat");
  }
}

TEST_F(FolderCollections, HashingIsAskedForNotImpliedAndItsFilesComeOnlyWhole) {
  CraftedJar(Dir.File("t/a.jar"), Hello);
  TRun R = RunQuillet({"--folder", Dir.File("t"), "--report", Dir.File("r.csv")});
  ASSERT_EQ(R.Status, 0) << R.Err;
  EXPECT_EQ(Dir.Read("r.csv").substr(0, Dir.Read("r.csv").find("\r\n")),
            "path,outcome,jar_bytes,jad_path,midlet_name,midlet_vendor,midlet_version,midlet_1,profile,configuration,"
            "missing,message");
  // --dat alone hashes; a datafile that cannot be made stops the run before it starts.
  R = RunQuillet({"--folder", Dir.File("t"), "--dat", Dir.File("no/such/c.dat")});
  EXPECT_EQ(R.Status, 2) << R.Err;
  EXPECT_NE(R.Err.find("c.dat"), std::string::npos) << R.Err;
  // Never renamed over a folder, a JAR or a JAD.
  Dir.MakeDir("t/sub.dat");
  for (const std::string& Target : {Dir.File("t/a.jar"), Dir.File("t/a.jad"), Dir.File("t/sub.dat")}) {
    R = RunQuillet({"--folder", Dir.File("t"), "--replace", "--dat", Target});
    EXPECT_EQ(R.Status, 2) << Target << "\n" << R.Err;
    EXPECT_NE(R.Err.find("quillet: the datafile \"" + Target + "\" is "), std::string::npos) << R.Err;
  }
  EXPECT_EQ(Dir.Read("t/a.jad").substr(0, Hello.size()), Hello);
  ::rmdir(Dir.File("t/sub.dat").c_str());
  R = RunQuillet({"--folder", Dir.File("t"), "--replace", "--dat", Dir.File("c.dat")});
  EXPECT_EQ(R.Status, 0) << R.Err;
  EXPECT_NE(Dir.Read("c.dat").find("sha1=\""), std::string::npos);
  EXPECT_EQ(Names(Dir.Path()), (std::vector<std::string>{"c.dat", "r.csv", "t"}));  // no temporary left
}

// ---------------------------------------------------------------- damaged

TEST_F(FolderCollections, AJarCutShortGetsItsJadAndIsReportedDamaged) {
  CraftedJar(Dir.File("t/whole.jar"), Hello);
  ZipBuilder B;  // sizes in the local headers, as zip tools write them
  B.Add("META-INF/MANIFEST.MF", Hello).Deflate();
  B.Add("a/Main.class", std::string(5000, 'x')).Deflate();
  const ZipBytes Bytes = B.Build();
  const std::string Cut(Bytes.begin(), Bytes.end() - 40);  // the end record and part of the directory gone
  Dir.Write("t/cut.jar", Cut);

  TRun R = RunQuillet({"--folder", Dir.File("t"), "--report", Dir.File("r.csv")});
  EXPECT_EQ(R.Status, 0) << R.Err;  // its JAD is written, as before
  EXPECT_NE(R.Err.find("2 JADs written, 0 skipped (JAD exists), 0 failed, 1 damaged in "), std::string::npos) << R.Err;
  EXPECT_NE(R.Err.find(Dir.File("t/cut.jar") + ": damaged: no end of central directory record"), std::string::npos) << R.Err;
  EXPECT_EQ(Dir.Read("t/cut.jad"), Hello + "MIDlet-Jar-Size: " + std::to_string(Cut.size()) + "\r\nMIDlet-Jar-URL: cut.jar\r\n");
  const auto Rows = Report(Dir, Dir.File("r.csv"));
  EXPECT_EQ(Rows.at(Dir.File("t/cut.jar")).at("outcome"), "damaged");
  EXPECT_NE(Rows.at(Dir.File("t/cut.jar")).at("message").find("phones read the central directory"), std::string::npos);
  EXPECT_EQ(Rows.at(Dir.File("t/whole.jar")).at("outcome"), "written");

  R = RunQuillet({"--folder", Dir.File("t"), "--check"});
  EXPECT_EQ(R.Status, 1) << R.Err;
  EXPECT_NE(R.Err.find("2 JARs checked: 1 ok, 1 not ok, 0 JADs without a JAR, 0 failed in "), std::string::npos) << R.Err;
}

// ---------------------------------------------------------------- the report's paths

TEST_F(FolderCollections, PathAndJadPathInOneFormWhateverTheFolderLooksLike) {
  CraftedJar(Dir.File("c8/shelf1/g.jar"), Hello);
  struct TCase {
    std::string Folder, Path, JadPath;
  };
  const TCase Cases[] = {
      {".", "c8/shelf1/g.jar", "c8/shelf1/g.jad"},
      {"./c8/", "c8/shelf1/g.jar", "c8/shelf1/g.jad"},
      {"c8//./shelf1", "c8/shelf1/g.jar", "c8/shelf1/g.jad"},
      {Dir.Path() + "/./c8", Dir.Path() + "/c8/shelf1/g.jar", Dir.Path() + "/c8/shelf1/g.jad"},
  };
  for (const TCase& C : Cases) {
    const TRun R = RunProgram({Quillet, "--folder", C.Folder, "--recursive", "--replace", "--report", Dir.File("r.csv")},
                              {}, Dir.Path());
    ASSERT_EQ(R.Status, 0) << C.Folder << "\n" << R.Err;
    const auto Rows = Report(Dir, Dir.File("r.csv"));
    ASSERT_EQ(Rows.size(), 1u) << C.Folder;
    EXPECT_EQ(Rows.begin()->first, C.Path) << C.Folder;
    EXPECT_EQ(Rows.begin()->second.at("jad_path"), C.JadPath) << C.Folder;
  }
}

// ---------------------------------------------------------------- check

TEST_F(FolderCollections, CheckSaysWhatAPhoneWouldOfEachPairAndWritesNothing) {
  // JADs made by Quillet for JARs of every maker: all ok.
  const std::string T = Dir.MakeDir("t");
  Dir.Write("plain.mf", "MIDlet-Name: J\nMIDlet-Vendor: V\nMIDlet-Version: 1.0\nMIDlet-1: J, , a.B\n"
                        "MicroEdition-Profile: MIDP-2.0\nMicroEdition-Configuration: CLDC-1.0\n");
  Dir.Write("src/a/B.class", std::string(4000, 'b'));
  Tool(Dir.Path(), "jar cfm t/jdk.jar plain.mf -C src a");
  Dir.Write("src/META-INF/MANIFEST.MF", Hello);
  Tool(Dir.File("src"), "zip -q -X -r ../t/zip.jar META-INF a");
  CraftedJar(T + "/crafted.jar", Hello);
  CraftedJar(T + "/Игра & co.jar", Hello);
  ASSERT_EQ(RunQuillet({"--folder", T}).Status, 0);
  TRun R = RunQuillet({"--folder", T, "--check", "--report", Dir.File("ok.csv")});
  EXPECT_EQ(R.Status, 0) << R.Err;
  EXPECT_NE(R.Err.find("4 JARs checked: 4 ok, 0 not ok, 0 JADs without a JAR, 0 failed in "), std::string::npos) << R.Err;
  for (const auto& [Path, Row] : Report(Dir, Dir.File("ok.csv"))) EXPECT_EQ(Row.at("outcome"), "ok") << Path;

  // A table of pairs, one per code.
  const std::string P = Dir.MakeDir("pairs");
  struct TCase {
    std::string Name;  // the JAR's
    std::string Jad;   // "" : none; "=" : Quillet's own
    std::string Outcome;  // the report's: the first problem's code
    std::string Code;     // the problem shown
    std::string Line;     // a part of its line on standard error
  };
  CraftedJar(P + "/stale.jar", Hello);
  const TCase Cases[] = {
      {"ok.jar", "=", "ok", "ok", ""},
      // The original shipped with an older build of the JAR, as collections hold them.
      {"stale.jar", JadOf(Hello, 4711, "stale.jar"), "size-mismatch", "size-mismatch", "MIDlet-Jar-Size is 4711, the JAR has"},
      {"version.jar", "~MIDlet-Version: 1.0|MIDlet-Version: 1.1", "attribute-mismatch", "attribute-mismatch",
       "MIDlet-Version: the JAD says \"1.1\", the manifest \"1.0\""},
      {"novendor.jar", "~MIDlet-Vendor: Quillet\r\n|", "invalid-descriptor", "invalid-descriptor", "MIDlet-Vendor is missing"},
      {"badversion.jar", "~MIDlet-Version: 1.0|MIDlet-Version: 1.0 beta", "attribute-mismatch", "invalid-descriptor",
       "MIDlet-Version \"1.0 beta\" is not digits and dots"},
      {"url.jar", "~MIDlet-Jar-URL: url.jar|MIDlet-Jar-URL: renamed.jar", "url-mismatch", "url-mismatch",
       "MIDlet-Jar-URL \"renamed.jar\" does not name \"url.jar\""},
      {"nojad.jar", "", "no-jad", "no-jad", "no nojad.jad beside it"},
  };
  for (const TCase& C : Cases) {
    if (C.Name != "stale.jar") CraftedJar(P + "/" + C.Name, Hello);
    const std::string Own = JadOf(Hello, FileSize(P + "/" + C.Name), C.Name);
    std::string Jad = C.Jad == "=" ? Own : C.Jad;
    if (!Jad.empty() && Jad[0] == '~') {  // Quillet's own with one edit
      const std::string From = Jad.substr(1, Jad.find('|') - 1), To = Jad.substr(Jad.find('|') + 1);
      Jad = Own;
      ASSERT_NE(Jad.find(From), std::string::npos) << C.Name;
      Jad.replace(Jad.find(From), From.size(), To);
    }
    if (!Jad.empty()) Dir.Write("pairs/" + C.Name.substr(0, C.Name.size() - 4) + ".jad", Jad);
  }
  CraftedJar(P + "/fifo.jar", Hello);  // a FIFO at the JAD's path is never read (it would block)
  ASSERT_EQ(::mkfifo((P + "/fifo.jad").c_str(), 0644), 0);
  Dir.Write("pairs/orphan.jad", JadOf(Hello, 1, "orphan.jar"));
  Dir.Write("pairs/ORPHAN2.JAD", "x");
  const std::string Before = ReadWholeFile(P + "/stale.jad");
  R = RunQuillet({"--folder", P, "--check", "--report", Dir.File("pairs.csv"), "--jobs", "2"});
  EXPECT_EQ(R.Status, 1) << R.Err;
  EXPECT_NE(R.Err.find("8 JARs checked: 1 ok, 7 not ok, 2 JADs without a JAR, 0 failed in "), std::string::npos) << R.Err;
  const auto Rows = Report(Dir, Dir.File("pairs.csv"));
  for (const TCase& C : Cases) {
    ASSERT_TRUE(Rows.count(P + "/" + C.Name)) << C.Name;
    EXPECT_EQ(Rows.at(P + "/" + C.Name).at("outcome"), C.Outcome) << C.Name;
    if (!C.Line.empty()) {
      const std::string Line = P + "/" + C.Name + ": " + C.Code + ": ";
      const size_t At = R.Err.find(Line);
      ASSERT_NE(At, std::string::npos) << Line << "\n" << R.Err;
      EXPECT_NE(R.Err.substr(At, R.Err.find('\n', At) - At).find(C.Line), std::string::npos) << R.Err;
    }
  }
  EXPECT_EQ(Rows.at(P + "/fifo.jar").at("outcome"), "no-jad");
  EXPECT_NE(R.Err.find(P + "/fifo.jar: no-jad: fifo.jad is a FIFO, not a JAD"), std::string::npos) << R.Err;
  for (const char* Orphan : {"orphan.jad", "ORPHAN2.JAD"}) {
    ASSERT_TRUE(Rows.count(P + "/" + Orphan)) << Orphan;
    EXPECT_EQ(Rows.at(P + "/" + Orphan).at("outcome"), "no-jar");
    EXPECT_NE(R.Err.find(P + "/" + Orphan + ": no-jar: "), std::string::npos) << R.Err;
  }
  // Nothing written: no JAD for nojad.jar, the stale one as it was.
  EXPECT_FALSE(FileExists(P + "/nojad.jad"));
  EXPECT_EQ(ReadWholeFile(P + "/stale.jad"), Before);
}

// ---------------------------------------------------------------- update

TEST_F(FolderCollections, UpdateChangesOnlyTheSizeAndUrlLinesOfHandMadeJads) {
  const std::string T = Dir.MakeDir("t");
  CraftedJar(T + "/cheat.jar", Hello);
  CraftedJar(T + "/lf.jar", Hello, std::string(5000, 'l'));
  CraftedJar(T + "/new.jar", Hello);
  const std::string Cheat = "MIDlet-Jar-URL: http://wap.example.com/dl/cheat.jar\r\n" + Hello +
                            "MIDlet-Jar-Size: 100\r\nGlu-Cheats-Enable: true\r\nMIDlet-Purchase-Key: 2F7A-99C1\r\n"
                            "# bought 2006\r\nMIDlet-Description: a long\r\n description, folded\r\n";
  const std::string Lf = "MIDlet-Name: Hello\nMIDlet-Version: 1.0\nMIDlet-Vendor: Quillet\nDemo-Unlock: FULL\n"
                         "MIDlet-Jar-Size: 1\n";
  Dir.Write("t/cheat.jad", Cheat);
  Dir.Write("t/lf.jad", Lf);
  ASSERT_EQ(::chmod((T + "/cheat.jad").c_str(), 0640), 0);
  const std::string CheatSize = std::to_string(FileSize(T + "/cheat.jar")), LfSize = std::to_string(FileSize(T + "/lf.jar"));

  // A dry run says what it would do and writes nothing.
  TRun R = RunQuillet({"--folder", T, "--update", "--dry-run", "--report", Dir.File("dry.csv")});
  EXPECT_EQ(R.Status, 0) << R.Err;
  EXPECT_NE(R.Err.find("2 JADs would be updated, 0 up to date, 1 new would be written, 0 failed in "), std::string::npos) << R.Err;
  EXPECT_EQ(Dir.Read("t/cheat.jad"), Cheat);
  EXPECT_FALSE(FileExists(T + "/new.jad"));
  EXPECT_EQ(Report(Dir, Dir.File("dry.csv")).at(T + "/lf.jar").at("outcome"), "would-update");

  R = RunQuillet({"--folder", T, "--update", "--report", Dir.File("r.csv")});
  EXPECT_EQ(R.Status, 0) << R.Err;
  EXPECT_NE(R.Err.find("2 JADs updated, 0 up to date, 1 new written, 0 failed in "), std::string::npos) << R.Err;
  EXPECT_EQ(Dir.Read("t/cheat.jad"),
            "MIDlet-Jar-URL: cheat.jar\r\n" + Hello + "MIDlet-Jar-Size: " + CheatSize +
                "\r\nGlu-Cheats-Enable: true\r\nMIDlet-Purchase-Key: 2F7A-99C1\r\n# bought 2006\r\n"
                "MIDlet-Description: a long\r\n description, folded\r\n");
  EXPECT_EQ(Dir.Read("t/lf.jad"), "MIDlet-Name: Hello\nMIDlet-Version: 1.0\nMIDlet-Vendor: Quillet\nDemo-Unlock: FULL\n"
                                  "MIDlet-Jar-Size: " + LfSize + "\nMIDlet-Jar-URL: lf.jar\n");
  EXPECT_EQ(Dir.Read("t/new.jad"), JadOf(Hello, FileSize(T + "/new.jar"), "new.jar"));
  struct stat St;
  ASSERT_EQ(::stat((T + "/cheat.jad").c_str(), &St), 0);
  EXPECT_EQ(St.st_mode & 0777, 0640u);  // the JAD's own permissions, as every replaced JAD
  const auto Rows = Report(Dir, Dir.File("r.csv"));
  EXPECT_EQ(Rows.at(T + "/cheat.jar").at("outcome"), "updated");
  EXPECT_EQ(Rows.at(T + "/new.jar").at("outcome"), "written");
  EXPECT_NE(Rows.at(T + "/cheat.jar").at("message").find("MIDlet-Jar-Size \"100\" -> \"" + CheatSize + "\""),
            std::string::npos);
  EXPECT_EQ(Names(T).size(), 6u);  // no temporary file left

  // Again: nothing to do, nothing rewritten.
  ASSERT_EQ(::stat((T + "/lf.jad").c_str(), &St), 0);
  const ino_t Inode = St.st_ino;
  R = RunQuillet({"--folder", T, "--update"});
  EXPECT_EQ(R.Status, 0) << R.Err;
  EXPECT_NE(R.Err.find("0 JADs updated, 3 up to date, 0 new written, 0 failed in "), std::string::npos) << R.Err;
  ASSERT_EQ(::stat((T + "/lf.jad").c_str(), &St), 0);
  EXPECT_EQ(St.st_ino, Inode);
}

TEST_F(FolderCollections, UpdateSaysWhatAPhoneWouldStillRefuseAndFromManifestMends) {
  const std::string T = Dir.MakeDir("t");
  CraftedJar(T + "/g.jar", Hello);
  CraftedJar(T + "/signed.jar", Hello);
  const std::string Mismatch = "MIDlet-Name: Hello Deluxe\r\nMIDlet-Version: 0.9\r\nMIDlet-Vendor: Quillet\r\nKey: K\r\n";
  Dir.Write("t/g.jad", Mismatch);
  const std::string Signed = JadOf(Hello, 1234, "signed.jar") + "MIDlet-Jar-RSA-SHA1: c2lnbmF0dXJl\r\n"
                             "MIDlet-Certificate-1-1: Y2VydA==\r\n";
  Dir.Write("t/signed.jad", Signed);
  Dir.Write("t/other.jad", "left alone");
  ASSERT_EQ(::symlink("other.jad", (T + "/link.jad").c_str()), 0);
  CraftedJar(T + "/link.jar", Hello);

  TRun R = RunQuillet({"--folder", T, "--update"});
  EXPECT_EQ(R.Status, 1) << R.Err;
  EXPECT_NE(R.Err.find(T + "/g.jar: attribute-mismatch: MIDlet-Name: the JAD says \"Hello Deluxe\", the manifest "
                           "\"Hello\"; MIDlet-Version: the JAD says \"0.9\", the manifest \"1.0\""),
            std::string::npos)
      << R.Err;
  EXPECT_NE(R.Err.find(T + "/signed.jar: signature: the JAD is signed (MIDlet-Jar-RSA-SHA1) for a JAR of 1234 bytes"),
            std::string::npos)
      << R.Err;
  EXPECT_NE(R.Err.find(T + "/link.jar: "), std::string::npos) << R.Err;  // never written through a link
  EXPECT_EQ(Dir.Read("t/other.jad"), "left alone");
  const std::string Size = std::to_string(FileSize(T + "/g.jar"));
  EXPECT_EQ(Dir.Read("t/g.jad"), Mismatch + "MIDlet-Jar-Size: " + Size + "\r\nMIDlet-Jar-URL: g.jar\r\n");
  EXPECT_EQ(Dir.Read("t/signed.jad"), JadOf(Hello, FileSize(T + "/signed.jar"), "signed.jar") +
                                          "MIDlet-Jar-RSA-SHA1: c2lnbmF0dXJl\r\nMIDlet-Certificate-1-1: Y2VydA==\r\n");

  R = RunQuillet({"--folder", T, "--update", "--from-manifest"});
  EXPECT_NE(R.Err.find("1 JADs updated, 1 up to date, 0 new written, 1 failed in "), std::string::npos) << R.Err;
  EXPECT_EQ(Dir.Read("t/g.jad"), "MIDlet-Name: Hello\r\nMIDlet-Version: 1.0\r\nMIDlet-Vendor: Quillet\r\nKey: K\r\n"
                                 "MIDlet-Jar-Size: " + Size + "\r\nMIDlet-Jar-URL: g.jar\r\n");
  EXPECT_EQ(R.Err.find("attribute-mismatch"), std::string::npos) << R.Err;

  // With --replace it makes no sense: refused before anything is read.
  R = RunQuillet({"--folder", T, "--update", "--replace"});
  EXPECT_EQ(R.Status, 2);
  EXPECT_NE(R.Err.find("--update and --replace exclude each other"), std::string::npos) << R.Err;
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
