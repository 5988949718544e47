#pragma once
// Which names are JARs: the folder page's test, shared by the folder mode and the server.
#include <string>

// True when the last three characters of Path are exactly "jar" or "JAR".
bool IsJarName(const std::string& Path);
