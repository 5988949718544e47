#include "app/folder_mode/output_target.h"

#include "platform/FileServices.h"
#include "platform/Locale.h"

std::string RefusedOutputTarget(const std::string& Path) {
  const std::string Name = Path.substr(Path.rfind('/') + 1);
  if (Path.empty() || Name.empty() || DirectoryExists(Path)) return "it is a folder";
  // The walk's JAR rule (the last three characters) and the JAD's extension.
  const std::string Last3 = Name.size() >= 3 ? Name.substr(Name.size() - 3) : "";
  if (Last3 == "jar" || Last3 == "JAR") return "it is named like a JAR";
  if (Name.size() >= 4 && SameAsciiIgnoreCase(std::string_view(Name).substr(Name.size() - 4), ".jad"))
    return "it is named like a JAD";
  return "";
}
