#pragma once
// The report's columns that come after a row is made: the hashes (in the worker, after
// the JAR was read whole) and duplicate_of (in list order, on the run's own thread).
#include <string>
#include <vector>

#include "app/folder_mode/folder_run.h"
#include "app/folder_mode/jar_hashes.h"

// Fields added to a CSV row before its CR LF.
void AppendCsvFields(std::string& Row, const std::vector<std::string>& Fields);

// Reads the JAR whole with Hasher and adds the crc32, md5 and sha1 columns (empty when
// it could not be read, or when it changed size since its step read it: Row then says so).
// Folder: the JAR's open folder (-1: its path alone).
void AddHashes(TJarHasher& Hasher, const TFoundJar& Jar, int Folder, TJarRow& Row);
