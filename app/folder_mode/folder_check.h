#pragma once
// --check on one JAR: its manifest composed in memory (the JAR's directory and manifest
// read, nothing written), the JAD beside it read as a phone reads it, the pair checked.
#include <string>
#include <vector>

#include "app/folder_mode/folder_run.h"

// Folder: the JAR's open folder, where its JAD is read (-1: by path).
TJarRow CheckJarRow(const TFoundJar& Jar, int Folder, const TStepRunner& Run);

// The JADs of Folders (each ending in "/", as the walk entered them) whose name no JAR of
// Jars gives (the JAD name rule), as rows "no-jar", in the order the folders list them.
std::vector<TJarRow> OrphanJadRows(const std::vector<std::string>& Folders, const std::vector<TFoundJar>& Jars);
