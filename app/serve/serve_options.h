#pragma once
// The command line of the over-the-air server:
//   quillet --serve DIR [--recursive] [--port N] [--bind ADDRESS]
// in any order: recognised when the first non-empty argument is --serve, --port or --bind,
// or another of these options with --serve among the arguments.
#include <string>
#include <vector>

struct TServeOptions {
  std::string Folder;
  bool Recursive = false;
  int Port = 8080;   // 0: any free port
  std::string Bind;  // "" : every IPv4 address; else an IPv4 or IPv6 literal
};

enum class TServeCommand { scNone, scServe, scHelp, scBad };

struct TParsedServe {
  TServeCommand Command = TServeCommand::scNone;
  TServeOptions Options;
  std::string Error;  // scBad: one line naming the option
};

// Args: the arguments after the program's name.
TParsedServe ParseServeOptions(const std::vector<std::string>& Args);

// The usage line and the --help section of the mode.
std::string ServeUsageText();
std::string ServeHelpText();
