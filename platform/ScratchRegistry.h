#pragma once
// The live scratch folders of the process, kept where a signal handler can remove them:
// fixed slots, each with the folder's path and a descriptor opened beforehand.

// Enters a folder; the answer is its slot, or -1 when every slot is taken or the path is
// too long (the folder is then left to the next start's sweep). Dir stays owned by the caller.
int RegisterScratchFolder(const char* Path, int Dir);
void UnregisterScratchFolder(int Slot);

// Removes every registered folder with everything in it. Async-signal-safe; meant for a
// handler that ends the program.
void RemoveRegisteredScratchFolders();

// Removes everything inside the open folder Dir, folders below included (their owner
// rights opened up), never through a link. Async-signal-safe. True when it is empty.
bool EmptyFolderAt(int Dir);
