#pragma once
// The archive reader's message texts and the table from NativeError code to text index.
constexpr int ZC_MESSAGE_COUNT = 24;
constexpr int ZC_MAX_NATIVE_ERROR = 42;
extern const char* const ZCMessages[ZC_MESSAGE_COUNT];
extern const int ZCCodeTable[ZC_MAX_NATIVE_ERROR + 1];
