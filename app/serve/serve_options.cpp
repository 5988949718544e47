#include "app/serve/serve_options.h"

#include "platform/NetAddresses.h"

namespace {

bool IsNamed(const std::string& A, const std::string& Name) {
  return A == Name || (A.size() > Name.size() && A.compare(0, Name.size() + 1, Name + "=") == 0);
}

// "--name=value" or "--name value"; false (with Error) when the value is missing.
bool TakeValue(const std::vector<std::string>& Args, size_t& I, const std::string& Name, const std::string& What,
               std::string& Value, std::string& Error) {
  const std::string& A = Args[I];
  if (A.size() > Name.size()) Value = A.substr(Name.size() + 1);
  else if (I + 1 < Args.size() && Args[I + 1][0] != '-') Value = Args[++I];
  if (Value.empty()) {
    Error = "option " + Name + " needs " + What;
    return false;
  }
  return true;
}

bool IsServeOnlyWord(const std::string& A) { return IsNamed(A, "--serve") || IsNamed(A, "--port") || IsNamed(A, "--bind"); }

bool IsServeWord(const std::string& A) { return IsServeOnlyWord(A) || A == "--recursive" || A == "--help" || A == "-h"; }

}  // namespace

TParsedServe ParseServeOptions(const std::vector<std::string>& All) {
  TParsedServe Out;
  std::vector<std::string> Args;
  for (const std::string& A : All)
    if (!A.empty()) Args.push_back(A);
  // The options in any order: --recursive --serve DIR is the server's, --recursive alone
  // the folder mode's.
  bool Serving = false;
  for (const std::string& A : Args) Serving = Serving || IsNamed(A, "--serve");
  if (Args.empty() || !(IsServeOnlyWord(Args[0]) || (Serving && IsServeWord(Args[0])))) return Out;

  bool HaveFolder = false;
  for (size_t I = 0; I < Args.size() && Out.Error.empty(); ++I) {
    const std::string& A = Args[I];
    std::string Value;
    if (A == "--help" || A == "-h") {
      Out.Command = TServeCommand::scHelp;
      return Out;
    } else if (IsNamed(A, "--serve")) {
      if (HaveFolder) Out.Error = "option --serve given twice";
      else if (TakeValue(Args, I, "--serve", "a folder (DIR)", Out.Options.Folder, Out.Error)) HaveFolder = true;
    } else if (A == "--recursive") {
      Out.Options.Recursive = true;
    } else if (IsNamed(A, "--port")) {
      if (!TakeValue(Args, I, "--port", "a port number (N)", Value, Out.Error)) break;
      if (Value.size() > 5 || Value.find_first_not_of("0123456789") != std::string::npos || std::stoi(Value) > 65535)
        Out.Error = "option --port takes a whole number from 0 to 65535, not \"" + Value + "\"";
      else Out.Options.Port = std::stoi(Value);
    } else if (IsNamed(A, "--bind")) {
      if (!TakeValue(Args, I, "--bind", "an IP address (ADDRESS)", Value, Out.Error)) break;
      if (!IsIpv4Literal(Value) && !IsIpv6Literal(Value))
        Out.Error = "option --bind takes an IPv4 or IPv6 address such as 192.168.1.10, not \"" + Value + "\"";
      else Out.Options.Bind = Value;
    } else if (A[0] == '-') {
      Out.Error = "unknown option " + A;
    } else {
      Out.Error = "unexpected argument " + A + " (the folder is given with --serve DIR)";
    }
  }
  if (Out.Error.empty() && !HaveFolder) Out.Error = "option --serve DIR is missing";
  Out.Command = Out.Error.empty() ? TServeCommand::scServe : TServeCommand::scBad;
  return Out;
}

std::string ServeUsageText() { return "       quillet --serve DIR [--recursive] [--port N] [--bind ADDRESS]\n"; }

std::string ServeHelpText() {
  return "Over the air (a web server that installs DIR's applications on a phone; Ctrl-C ends it):\n"
         "  --serve DIR        serve the JARs in DIR, their JADs and an index page for the phone's browser\n"
         "  --recursive        and those in its sub-folders, as sub-pages (linked folders are not entered)\n"
         "  --port N           listen on port N (default 8080; 0: any free port)\n"
         "  --bind ADDRESS     listen on this address only (default: every IPv4 address of the machine)\n";
}
