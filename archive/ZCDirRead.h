#pragma once
// Small reading helpers shared by the directory loader and the local header scan.
#include <cstdint>
#include <string>
#include "platform/Stream.h"

// Stored text up to its first zero byte, from the OEM code page, converted whole.
std::string ZCItemText(const std::string& Raw);
// The same for an item name, with every backslash turned into a slash.
std::string ZCItemName(const std::string& Raw);
// Reads Count bytes at the stream's position; a short read raises EReadError.
std::string ZCReadBytes(TStream& Stream, int64_t Count);
// Moves to Position; a position before the start of the stream raises EReadError.
void ZCSeekTo(TStream& Stream, int64_t Position);
