#pragma once
// Where the folder mode's report (and its datafile) may go. It is renamed onto its path at the end, so it
// must never take the place of a folder, of anything but a regular file, of a JAR of the
// run or of a JAD that one of them has or is about to get.
#include <string>
#include <vector>

#include "app/folder_mode/folder_walk.h"

// "" when nothing is at Report or a regular file is; else why it cannot be the report.
// Kind names the file in the text ("report", "datafile").
std::string ReportKindProblem(const std::string& Report, const std::string& Kind = "report");
// "" when Report is none of the JARs and none of their JADs; else which one it is. Files
// are compared by identity (device and inode, links followed), a JAD still to be made by
// its folder's identity and its name.
std::string ReportClashProblem(const std::string& Report, const std::vector<TFoundJar>& Jars,
                               const std::string& Kind = "report");
