#pragma once
// The start-up sweep: scratch folders that instances killed before their exit left behind.
#include <ctime>
#include <string>
#include <vector>

// A folder untouched for less than this is left alone even when its lock is free: it may
// be one whose instance has not taken the lock yet, or one of a release without the lock.
constexpr std::time_t kStaleScratchAge = 10 * 60;

// Removes, in each root, the scratch folders (IsScratchFolderName) of this user whose
// lock no process holds and that are older than kStaleScratchAge at Now. Never follows a
// link; anything else in the roots, and other users' folders, stay.
void RemoveStaleScratchFolders(const std::vector<std::string>& Roots, std::time_t Now = std::time(nullptr));
