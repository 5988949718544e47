#pragma once
// The one form of a path in the report and on standard error: the folder as the user gave
// it joined with the names below it, with no "." segments and no doubled "/", so the
// catalogues of two runs over the same folder can be joined and compared. ".." is kept:
// dropping it with the segment before would be wrong through a linked folder.
#include <string>

std::string ReportPath(const std::string& Path);
