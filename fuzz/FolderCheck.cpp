#include "FolderCheck.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>

std::vector<std::string> FolderNames(const std::string& Dir) {
  std::vector<std::string> Names;
  DIR* D = ::opendir(Dir.c_str());
  if (!D) return Names;
  while (struct dirent* E = ::readdir(D)) {
    if (std::strcmp(E->d_name, ".") != 0 && std::strcmp(E->d_name, "..") != 0) Names.emplace_back(E->d_name);
  }
  ::closedir(D);
  std::sort(Names.begin(), Names.end());
  return Names;
}

bool FolderHoldsOnly(const std::string& Dir, std::vector<std::string> Names) {
  std::sort(Names.begin(), Names.end());
  return FolderNames(Dir) == Names;
}

std::string FirstStrangeEntry(const std::string& Root) {
  for (const std::string& Name : FolderNames(Root)) {
    std::string Path = Root + "/" + Name;
    struct stat St;
    if (::lstat(Path.c_str(), &St) != 0) return Path;
    if (S_ISDIR(St.st_mode)) {
      std::string Inner = FirstStrangeEntry(Path);
      if (!Inner.empty()) return Inner;
    } else if (!S_ISREG(St.st_mode)) {
      return Path;
    }
  }
  return "";
}
