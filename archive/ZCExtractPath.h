#pragma once
// Where an extracted item goes: output names under the destination folder, and the
// folders between them, made without passing through a symbolic link.
#include <string>

// The relative path made safe: a leading drive ("X:") and leading "/" removed, every ".."
// and empty component dropped (a trailing "/" stays), so that the result always lies
// under the folder it is appended to.
std::string ZCSafeRelativePath(const std::string& Path);
// The text behind the last "/" (all of Path when it has none).
std::string ZCFileNamePart(const std::string& Path);
// The text up to and including the last "/"; empty when there is none.
std::string ZCFolderPart(const std::string& Path);
// Makes Root (with its parents) when missing, then each folder of Relative below it.
// False when a folder cannot be made, or a component below Root is a symbolic link or
// no folder.
bool ZCMakeFoldersUnder(const std::string& Root, const std::string& Relative);
// True when every folder of Relative below Root exists as a folder, none of them a link.
bool ZCFoldersUnderAreReal(const std::string& Root, const std::string& Relative);
