#include "app/serve/serve_mode.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/jad/visible_text.h"
#include "app/scratch/scratch_folder.h"
#include "app/scratch/scratch_sweep.h"
#include "app/serve/jar_server.h"
#include "app/serve/serve_options.h"
#include "platform/FileStatus.h"
#include "platform/NetAddresses.h"
#include "platform/Prompts.h"
#include "platform/TerminatingSignals.h"

namespace {

constexpr int kExitFailed = 1, kExitUsage = 2;
// What the transfers under way get to finish once a signal came.
constexpr std::chrono::seconds kGrace{5};

void Line(const std::string& Text) {
  const std::string Out = Text + "\n";
  std::fwrite(Out.data(), 1, Out.size(), stderr);
  std::fflush(stderr);
}

std::string Url(const std::string& Address, int Port) {
  const std::string Host = Address.find(':') != std::string::npos ? "[" + Address + "]" : Address;
  return "http://" + Host + (Port == 80 ? "" : ":" + std::to_string(Port)) + "/";
}

int Serve(const TServeOptions& Options) {
  TFileStatus St;
  if (!StatusOf(Options.Folder, St) || !St.IsFolder()) {
    Line("quillet: " + VisibleText(Options.Folder) + ": no such folder");
    return kExitUsage;
  }
  RemoveStaleScratchFolders(ScratchRoots());
  // SIGINT, SIGTERM and SIGHUP held for every thread (blocked before any starts) and taken
  // here: the server then stops in order instead of dying. One ignored at start (nohup)
  // stays ignored.
  TSignalWait Signals({ssInterrupt, ssTerminate, ssHangUp}, true, false);
  TSilentPrompts Silent;  // an encrypted manifest is reported, never asked about
  TInstalledPrompts Installed(Silent);

  TServeSettings Settings;
  Settings.Folder = Options.Folder;
  Settings.Recursive = Options.Recursive;
  Settings.Log = Line;
  TJarServer Server(Settings);
  std::string Error;
  if (!Server.Open(Options.Bind, Options.Port, Error)) {
    Line("quillet: cannot serve " + VisibleText(Options.Folder) + " on " +
         (Options.Bind.empty() ? "port " : Options.Bind + " port ") + std::to_string(Options.Port) + ": " + Error);
    return kExitFailed;
  }
  Server.Start();

  std::vector<std::string> Addresses;
  if (Options.Bind.empty()) Addresses = MachineAddresses(false);
  else if (Options.Bind != "0.0.0.0" && Options.Bind != "::") Addresses = {Options.Bind};
  else Addresses = MachineAddresses(Options.Bind == "::");
  Line("Serving the JARs of " + VisibleText(Options.Folder) + (Options.Recursive ? " and its sub-folders" : "") +
       ". On the phone, open:");
  for (const std::string& A : Addresses) Line("  " + Url(A, Server.Port()));
  if (Addresses.empty()) Line("  " + Url("127.0.0.1", Server.Port()) + " (this machine only: it has no network address)");
  Line("Ctrl-C ends the server.");

  int Signal = 0;
  while (!(Signal = Signals.Wait(1000))) {
  }
  Line("Stopping: the transfers under way get " + std::to_string(kGrace.count()) + " s to finish.");
  Server.Stop(kGrace);
  return 128 + Signal;
}

}  // namespace

std::optional<int> RunServeCommand(int Argc, const char* const* Argv, const std::function<void()>& ShowHelp) {
  const TParsedServe Parsed = ParseServeOptions(std::vector<std::string>(Argv + 1, Argv + Argc));
  switch (Parsed.Command) {
    case TServeCommand::scNone: return std::nullopt;
    case TServeCommand::scHelp:
      ShowHelp();
      return 0;
    case TServeCommand::scBad:
      Line("quillet: " + Parsed.Error);
      Line("usage: quillet --serve DIR [--recursive] [--port N] [--bind ADDRESS]\n       quillet --help");
      return kExitUsage;
    case TServeCommand::scServe: return Serve(Parsed.Options);
  }
  return std::nullopt;
}
