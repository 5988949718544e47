#include "app/folder_mode/folder_options.h"

#include <cstdlib>

#include "app/serve/serve_options.h"
#include "platform/ProcessLimits.h"

#ifndef QUILLET_VERSION
#define QUILLET_VERSION "unknown"
#endif

namespace {

constexpr unsigned kMaxJobs = 1024;

bool IsNamed(const std::string& A, const std::string& Name) {
  return A == Name || (A.size() > Name.size() && A.compare(0, Name.size() + 1, Name + "=") == 0);
}

// Any option may come first (quillet --quiet --folder DIR); anything else first is a JAR.
bool IsOptionWord(const std::string& A) {
  for (const char* Flag : {"--help", "-h", "--version", "--recursive", "--replace", "--dry-run", "--quiet", "--hash",
                           "--check", "--update", "--from-manifest"})
    if (A == Flag) return true;
  for (const char* Valued : {"--folder", "--jobs", "--report", "--dat"})
    if (IsNamed(A, Valued)) return true;
  return false;
}

// "--name=value" or "--name" "value"; false (with Error) when the value is missing.
bool TakeValue(const std::vector<std::string>& Args, size_t& I, const std::string& Name, const std::string& What,
               std::string& Value, std::string& Error) {
  const std::string& A = Args[I];
  if (A.size() > Name.size() && A.compare(0, Name.size() + 1, Name + "=") == 0) {
    Value = A.substr(Name.size() + 1);
  } else if (I + 1 < Args.size() && !Args[I + 1].empty() && Args[I + 1][0] != '-') {
    Value = Args[++I];
  } else {
    Error = "option " + Name + " needs " + What;
    return false;
  }
  if (Value.empty()) {
    Error = "option " + Name + " needs " + What;
    return false;
  }
  return true;
}

// Options that cannot go together: "" when none.
std::string ConflictOf(const TFolderOptions& O) {
  if (O.Update && O.Replace) return "options --update and --replace exclude each other";
  if (O.Check && (O.Replace || O.Update || O.DryRun))
    return std::string("option --check writes nothing: it does not go with ") +
           (O.Replace ? "--replace" : O.Update ? "--update" : "--dry-run");
  if (O.FromManifest && !O.Update) return "option --from-manifest goes with --update";
  return "";
}

}  // namespace

TParsedOptions ParseOptions(const std::vector<std::string>& All) {
  TParsedOptions Out;
  std::vector<std::string> Args;
  for (const std::string& A : All)
    if (!A.empty()) Args.push_back(A);
  if (Args.empty() || !IsOptionWord(Args[0])) return Out;

  bool HaveFolder = false;
  for (size_t I = 0; I < Args.size(); ++I) {
    const std::string& A = Args[I];
    std::string Value;
    if (A == "--help" || A == "-h") {
      Out.Command = TOptionCommand::ocHelp;
      return Out;
    } else if (A == "--version") {
      Out.Command = TOptionCommand::ocVersion;
      return Out;
    } else if (IsNamed(A, "--folder")) {
      if (HaveFolder) {
        Out.Error = "option --folder given twice";
        break;
      }
      if (!TakeValue(Args, I, "--folder", "a folder (DIR)", Out.Options.Folder, Out.Error)) break;
      HaveFolder = true;
    } else if (A == "--recursive") {
      Out.Options.Recursive = true;
    } else if (A == "--replace") {
      Out.Options.Replace = true;
    } else if (A == "--dry-run") {
      Out.Options.DryRun = true;
    } else if (A == "--quiet") {
      Out.Options.Quiet = true;
    } else if (IsNamed(A, "--jobs")) {
      if (!TakeValue(Args, I, "--jobs", "a number of workers (N)", Value, Out.Error)) break;
      char* End = nullptr;
      const unsigned long N = Value.find_first_not_of("0123456789") == std::string::npos
                                  ? std::strtoul(Value.c_str(), &End, 10)
                                  : 0;
      if (N < 1 || N > kMaxJobs) {
        Out.Error = "option --jobs takes a whole number from 1 to " + std::to_string(kMaxJobs) + ", not \"" + Value + "\"";
        break;
      }
      Out.Options.Jobs = static_cast<unsigned>(N);
    } else if (IsNamed(A, "--report")) {
      if (!TakeValue(Args, I, "--report", "a file name (FILE.csv)", Out.Options.Report, Out.Error)) break;
    } else if (A == "--hash") {
      Out.Options.Hash = true;
    } else if (IsNamed(A, "--dat")) {
      if (!TakeValue(Args, I, "--dat", "a file name (FILE.dat)", Out.Options.Dat, Out.Error)) break;
      Out.Options.Hash = true;
    } else if (A == "--check") {
      Out.Options.Check = true;
    } else if (A == "--update") {
      Out.Options.Update = true;
    } else if (A == "--from-manifest") {
      Out.Options.FromManifest = true;
    } else if (!A.empty() && A[0] == '-') {
      Out.Error = "unknown option " + A;
      break;
    } else {
      Out.Error = "unexpected argument " + A + " (the folder is given with --folder DIR)";
      break;
    }
  }
  if (Out.Error.empty() && !HaveFolder) Out.Error = "option --folder DIR is missing";
  if (Out.Error.empty()) Out.Error = ConflictOf(Out.Options);
  Out.Command = Out.Error.empty() ? TOptionCommand::ocFolder : TOptionCommand::ocBad;
  return Out;
}

std::string UsageText() {
  return "usage: quillet --folder DIR [--recursive] [--replace] [--jobs N] [--report FILE.csv] [--dry-run] [--quiet]\n"
         "                        [--hash] [--dat FILE.dat] [--check | --update [--from-manifest]]\n"
         "       quillet FILE.jar\n" +
         ServeUsageText() + "       quillet --help | --version\n";
}

std::string HelpText() {
  return "Quillet makes the JAD file of a J2ME application's JAR.\n\n" + UsageText() +
         "\n"
         "quillet FILE.jar     makes FILE.jad beside FILE.jar, replacing an existing one.\n"
         "                     A JAR whose name looks like an option is given as ./--folder.\n"
         "quillet              with no argument opens the window.\n"
         "\n"
         "Folder mode (no window, no display needed; the options in any order):\n"
         "  --folder DIR       make the JADs of the JARs in DIR (names ending in jar or JAR)\n"
         "  --recursive        and in its sub-folders, depth first (linked folders are not entered)\n"
         "  --replace          replace existing JADs (without it, a JAR whose JAD exists is skipped)\n"
         "  --jobs N           N workers at once (default: one per CPU)\n"
         "  --report FILE.csv  write a CSV catalogue: one row per JAR, with its MIDlet attributes\n"
         "  --dry-run          read every JAR and fill the report, write no JAD\n"
         "  --quiet            no progress and no summary: only the failures\n"
         "\n"
         "For collections:\n"
         "  --hash             add each JAR's crc32, md5 and sha1 to the report, and duplicate_of\n"
         "                     (the first JAR with the same SHA-1); reads every JAR whole\n"
         "  --dat FILE.dat     write a Logiqx XML datafile of the JARs (size, CRC-32, MD5, SHA-1);\n"
         "                     implies --hash\n"
         "  --check            write nothing: read the JAD beside each JAR as a phone does and say\n"
         "                     what it would refuse: no-jad, size-mismatch (904), attribute-mismatch\n"
         "                     (905), invalid-descriptor (906), url-mismatch, damaged; and list\n"
         "                     JADs without a JAR (no-jar). Exit 0 only when every pair is ok\n"
         "  --update           bring existing JADs up to date: MIDlet-Jar-Size and MIDlet-Jar-URL\n"
         "                     get the JAR's values, every other line stays as it is; a JAR without\n"
         "                     a JAD gets a new one (not with --replace)\n"
         "  --from-manifest    with --update: MIDlet-Name, MIDlet-Version and MIDlet-Vendor too,\n"
         "                     from the manifest (else a difference is only reported)\n"
         "  -h, --help         this text\n"
         "  --version          the program's version\n"
         "\n" +
         ServeHelpText() +
         "\n"
         "A JAR whose central directory is missing (a download cut short) still gets its JAD,\n"
         "but its outcome in the report is \"damaged\": phones read the central directory.\n"
         "\n"
         "Exit status: 0 when nothing failed, 1 when a JAR failed (with --check: a pair is not\n"
         "ok; with --update: a pair stays one that a phone refuses), 2 for bad options or a\n"
         "folder that does not exist, 130 when interrupted (129 by SIGHUP, 131 by SIGQUIT);\n"
         "the server ends with 128 + the signal (130 for Ctrl-C, 143 for SIGTERM, 129 for\n"
         "SIGHUP), 1 when it cannot listen.\n";
}

std::string VersionText() { return std::string("quillet ") + QUILLET_VERSION + "\n"; }

unsigned UsableCpus() { return UsableCpuCount(); }
