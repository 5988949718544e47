#include "app/shell/freedesktop/entry_file_write.h"

#include "platform/AtomicFile.h"
#include "platform/FileServices.h"

bool SaveEntryFile(const std::string& Path, const std::string& Content, unsigned Permissions) {
  const size_t Slash = Path.rfind('/');
  if (Slash != std::string::npos && Slash > 0 && !ForceDirectories(Path.substr(0, Slash))) return false;
  TAtomicOptions Options;
  Options.Mode = Permissions;
  Options.ExactMode = true;
  Options.FollowLink = true;
  return WriteFileAtomically(Path, Content, Options).Result == TAtomicResult::arWritten;
}
