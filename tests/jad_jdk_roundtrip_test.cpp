// MakeJad end to end on JARs made by the JDK's jar tool (which folds manifest lines at 72
// bytes, splitting UTF-8 characters too) and signed by jarsigner: the JAD, read line by
// line, holds exactly the main attributes as java.util.jar reads them from the JAR, then
// the true size and URL; and the JDK reads the JAD itself to the same attributes.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/jad/interface_texts.h"
#include "app/jad/jad_compose.h"
#include "app/jad/jad_maker.h"
#include "app/jad/manifest_main_section.h"
#include "app/jad/zip_cask_settings.h"
#include "archive/ZCStrFunc.h"
#include "archive/ZipCask.h"
#include "platform/FileServices.h"
#include "support/ProgramRun.h"
#include "support/ScriptedPrompts.h"
#include "support/TempDir.h"

namespace {

using TPairs = std::vector<std::pair<std::string, std::string>>;

const std::string Helper = std::string(QUILLET_SOURCE_DIR) + "/tests/support/MainAttributes.java";

// The helper's answer: name and value lines in turn.
TPairs ReadPairs(const std::string& Path) {
  const std::string Text = ReadWholeFile(Path);
  std::vector<std::string> Lines;
  for (size_t At = 0; At < Text.size();) {
    const size_t Break = Text.find('\n', At);
    Lines.push_back(Text.substr(At, Break - At));
    At = Break + 1;
  }
  TPairs Out;
  for (size_t I = 0; I + 1 < Lines.size(); I += 2) Out.emplace_back(Lines[I], Lines[I + 1]);
  return Out;
}

std::string Trim(const std::string& S) {
  const size_t First = S.find_first_not_of(" \t");
  if (First == std::string::npos) return "";
  return S.substr(First, S.find_last_not_of(" \t") - First + 1);
}

// A JAD as a phone reads it: one attribute per CR LF line, the name up to the first colon,
// the value trimmed.
TPairs ReadJad(const std::string& Jad) {
  TPairs Out;
  for (size_t At = 0; At < Jad.size();) {
    size_t Break = Jad.find("\r\n", At);
    if (Break == std::string::npos) Break = Jad.size();
    const std::string Line = Jad.substr(At, Break - At);
    const size_t Colon = Line.find(':');
    if (Colon != std::string::npos) Out.emplace_back(Line.substr(0, Colon), Trim(Line.substr(Colon + 1)));
    At = Break + 2;
  }
  return Out;
}

bool IsJarSizeOrUrl(std::string Name) {
  for (char& C : Name) C = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
  return Name == "midlet-jar-size" || Name == "midlet-jar-url";
}

const char* const LongLines =
    "MIDlet-Name: Sudokumaster\n"
    "MIDlet-Vendor: Nokia\n"
    "MIDlet-Version: 1.2.0\n"
    "MIDlet-1: Sudokumaster, /icon.png, com.nokia.example.sudokumaster.SudokumasterMidlet\n"
    "MIDlet-2: Sudokumaster Editor, /editor.png, com.nokia.example.sudokumaster.editor.EditorMidlet\n"
    "MIDlet-Permissions: javax.microedition.io.Connector.http, javax.microedition.io.Connector.socket, "
    "javax.wireless.messaging.sms.send, javax.microedition.location.Location, "
    "javax.microedition.io.Connector.file.read\n"
    "MIDlet-Description: Судоку для телефона: девять квадратов, восемьдесят одна клетка и немного терпения\n"
    "MicroEdition-Profile: MIDP-2.0\n"
    "MicroEdition-Configuration: CLDC-1.1\n";

struct TJarCase {
  const char* Name;
  std::string Manifest;  // the manifest file given to jar
  bool Sign;
};

class JdkRoundTrip : public ::testing::Test {
protected:
  void SetUp() override {
    InitCaseTables();
    SetRussianTexts();
    ConfigureZipCask(Cask);
    Dir.Write("res/hello.txt", "Hello, phone!\n");
    Dir.Write("res/icon.png", std::string(300, 'p'));
  }

  TScriptedPromptsScope Prompts;
  TTempDir Dir;
  TZipCask Cask{nullptr};
  std::string Buffer, Status;
};

TEST_F(JdkRoundTrip, JadHoldsTheMainAttributesThenTheTrueSizeAndUrl) {
  const TJarCase Cases[] = {
      {"Folded.jar", LongLines, false},
      // A stale size and a URL long enough for jar to fold it, in another case.
      {"Stale.jar",
       std::string(LongLines) + "MIDlet-Jar-Size: 12\n"
                                "midlet-jar-url: http://games.example.com/downloads/builds/2009/old/Sudokumaster-1.0.jar\n",
       false},
      // Per-entry sections of its own, and jarsigner's digests after them.
      {"Signed.jar",
       std::string(LongLines) + "\nName: hello.txt\nSHA1-Digest: 2jmj7l5rSw0yVb/vlWAYkK/YBwk=\nMIDlet-Jar-Size: 99\n", true},
  };
  std::string Args;
  for (const TJarCase& C : Cases) {
    Dir.Write(std::string(C.Name) + ".mf", C.Manifest);
    Tool(Dir.Path(), "jar cfm " + std::string(C.Name) + " " + C.Name + ".mf -C res .");
    if (C.Sign) {
      if (!FileExists(Dir.File("keys.p12")))
        Tool(Dir.Path(),
             "keytool -genkeypair -keystore keys.p12 -storetype PKCS12 -storepass secret12 -alias q "
             "-dname CN=Quillet -keyalg EC -validity 2");
      Tool(Dir.Path(), "jarsigner -keystore keys.p12 -storepass secret12 " + std::string(C.Name) + " q");
    }
    Tool(Dir.Path(), "unzip -p " + std::string(C.Name) + " META-INF/MANIFEST.MF > " + C.Name + ".raw");
    Args += std::string(" ") + C.Name + " " + C.Name + ".attributes";
  }
  Tool(Dir.Path(), "java '" + Helper + "'" + Args);

  std::string JadArgs;
  for (const TJarCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const std::string Jar = Dir.File(C.Name);
    const std::string Raw = Dir.Read(std::string(C.Name) + ".raw");
    ASSERT_NE(Raw.find("\r\n "), std::string::npos) << "jar folded nothing";
    EXPECT_EQ(Raw.find("com.nokia.example.sudokumaster.SudokumasterMidlet"), std::string::npos);

    ASSERT_EQ(MakeJad(Cask, Buffer, Jar, false, Status), TJadResult::jrWritten);
    const std::string Base = std::string(C.Name).substr(0, std::string(C.Name).size() - 4);
    const std::string Jad = Dir.Read(Base + ".jad");

    TPairs Expected;
    for (const auto& [Name, Value] : ReadPairs(Dir.File(std::string(C.Name) + ".attributes")))
      if (!IsJarSizeOrUrl(Name)) Expected.emplace_back(Name, Value);
    ASSERT_GE(Expected.size(), 10u);
    const TPairs Attributes = Expected;
    Expected.emplace_back("MIDlet-Jar-Size", std::to_string(FileSize(Jar)));
    Expected.emplace_back("MIDlet-Jar-URL", C.Name);
    EXPECT_EQ(ReadJad(Jad), Expected);

    // jar writes "name: value" lines with CR LF and a blank line after the main section, so
    // the JAD is those lines unfolded, the size line in the blank line's place, the URL.
    std::string Bytes;
    for (const auto& [Name, Value] : Expected) Bytes += Name + ": " + Value + "\r\n";
    EXPECT_EQ(Jad, Bytes);
    EXPECT_NE(Jad.find("\r\nMIDlet-1: Sudokumaster, /icon.png, com.nokia.example.sudokumaster.SudokumasterMidlet\r\n"),
              std::string::npos);
    EXPECT_NE(Jad.find("\r\nMIDlet-Description: Судоку для телефона: девять квадратов, восемьдесят одна клетка и "
                       "немного терпения\r\n"),
              std::string::npos);

    // The attribute parser on the loaded manifest agrees with the JDK.
    TPairs Parsed;
    for (const TMainAttribute& A : ParseMainAttributes(LoadJadText(Raw))) Parsed.emplace_back(A.Name, A.Value);
    EXPECT_EQ(Parsed, Attributes);

    JadArgs += " " + Base + ".jad " + Base + ".jad.attributes";
  }

  // A reader of the JAD's main attributes finds the size and the URL, once each.
  Tool(Dir.Path(), "java '" + Helper + "'" + JadArgs);
  for (const TJarCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const std::string Base = std::string(C.Name).substr(0, std::string(C.Name).size() - 4);
    EXPECT_EQ(ReadPairs(Dir.File(Base + ".jad.attributes")), ReadJad(Dir.Read(Base + ".jad")));
  }
}

}  // namespace
