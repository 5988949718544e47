#pragma once
// A folder of this process alone: made under a parent with a fresh name that only this
// user may enter, and locked for as long as its descriptor stays open, so that another
// process can tell a live folder from one whose process died, however long ago.
#include <ctime>
#include <functional>
#include <string>

#include "platform/FileDescriptor.h"

// Makes Parent/Prefix and six random letters and digits, opens it (Folder) and takes its
// lock. False, with Error the system's error number, when it cannot.
bool MakePrivateFolder(const std::string& Parent, const std::string& Prefix, std::string& Path, TFd& Folder,
                       int& Error);

// Removes, with everything in them, the folders of Parent that Picked takes by name, that
// this user owns, that nothing changed since Oldest, and whose lock no process holds.
// Never follows a link; a name that another folder took meanwhile is left alone.
void RemoveAbandonedFolders(const std::string& Parent, const std::function<bool(const std::string&)>& Picked,
                            std::time_t Oldest);
