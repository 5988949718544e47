#include "app/folder_mode/report_path.h"

std::string ReportPath(const std::string& Path) {
  std::string Out;
  if (!Path.empty() && Path[0] == '/') Out = "/";
  size_t At = 0;
  while (At <= Path.size()) {
    size_t End = Path.find('/', At);
    if (End == std::string::npos) End = Path.size();
    const std::string_view Segment = std::string_view(Path).substr(At, End - At);
    if (!Segment.empty() && Segment != ".") {
      if (!Out.empty() && Out.back() != '/') Out += '/';
      Out += Segment;
    }
    At = End + 1;
  }
  if (Out.empty()) return Path.empty() ? "" : ".";
  // A folder keeps its trailing "/" (a row naming a folder that cannot be read).
  if (Path.back() == '/' && Out.back() != '/') Out += '/';
  return Out;
}
