#include "app/jad/jar_name.h"

#include <string_view>

bool IsJarName(const std::string& Path) {
  if (Path.size() < 3) return false;
  const std::string_view Tail(Path.data() + Path.size() - 3, 3);
  return Tail == "jar" || Tail == "JAR";
}
