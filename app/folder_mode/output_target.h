#pragma once
// A file the folder mode writes for itself (the datafile) is renamed over its target: it
// must never land on a folder, a JAR or a JAD.
#include <string>

// Why Path cannot be the target ("" when it can).
std::string RefusedOutputTarget(const std::string& Path);
