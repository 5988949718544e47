#include "support/Tools.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

std::string FindTool(const std::string& Name) {
  const char* Path = std::getenv("PATH");
  std::istringstream Dirs(Path && *Path ? Path : "/usr/local/bin:/usr/bin:/bin");
  std::string Dir;
  while (std::getline(Dirs, Dir, ':')) {
    if (Dir.empty()) Dir = ".";
    const std::string Full = Dir + "/" + Name;
    struct stat St;
    if (::stat(Full.c_str(), &St) == 0 && S_ISREG(St.st_mode) && ::access(Full.c_str(), X_OK) == 0) return Full;
  }
  return "";
}

::testing::AssertionResult ToolsPresent(std::initializer_list<const char*> Names) {
  std::string Missing;
  for (const char* Name : Names)
    if (FindTool(Name).empty()) Missing += (Missing.empty() ? "" : ", ") + std::string(Name);
  if (Missing.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "missing on PATH: " << Missing
                                       << " (scripts/setup.sh installs the packages the tests need)";
}
