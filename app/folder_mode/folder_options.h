#pragma once
// The command line's options, in any order. They are recognised when the first non-empty
// argument is one of them; any other first argument is a JAR path, as it always was (a JAR
// named like an option is reached as ./--quiet).
#include <string>
#include <vector>

struct TFolderOptions {
  std::string Folder;
  bool Recursive = false;
  bool Replace = false;
  bool DryRun = false;
  bool Quiet = false;
  unsigned Jobs = 0;   // 0: one per CPU the process may use
  std::string Report;  // "" : none
  bool Hash = false;   // CRC-32, MD5 and SHA-1 of every JAR (reads each whole)
  std::string Dat;     // a Logiqx XML datafile ("" : none); implies Hash
  bool Check = false;  // read the JADs beside the JARs and say what a phone would refuse; write nothing
  bool Update = false; // bring existing JADs up to date, keeping their own lines
  bool FromManifest = false;  // with Update: MIDlet-Name, -Version, -Vendor from the manifest
};

enum class TOptionCommand { ocJarPath, ocFolder, ocHelp, ocVersion, ocBad };

struct TParsedOptions {
  TOptionCommand Command = TOptionCommand::ocJarPath;
  TFolderOptions Options;
  std::string Error;  // ocBad: one line naming the option
};

// Args: the arguments after the program's name.
TParsedOptions ParseOptions(const std::vector<std::string>& Args);

// The texts of --help, of the usage after an error, and of --version (in English).
std::string HelpText();
std::string UsageText();
std::string VersionText();  // "quillet <version>\n"

// The CPUs this process may run on (at least 1).
unsigned UsableCpus();
