#include "archive/ZCConst.h"

// The texts are the system's own, typos included.
const char* const ZCMessages[ZC_MESSAGE_COUNT] = {
    "Unknown error",
    "Index out of bounds",
    "Invalid compression mode. Mode must be in [0-9] range",
    "Unexpected nil pointer",
    "Invalid size or check sum of file",
    "File name is blank. Specify appropriate file name",
    "File \"%s\" not found",
    "Archive is not open",
    "SFXStub property is not specified",
    "Cannot create file \"%s\"",
    "Cannot create directory \"%s\"",
    "Internal error. Update is not started",
    "Cannot open file \"%s\"",
    "Cannot proceed when update is not ended. Preceding EndUpdate call is required.",
    "Cannot delete file \"%s\"",
    "In-memory archive can be created only",
    "File is open in read-only mode",
    "Invalid compressed size, rfs.size = %d, count = %d",
    "Invalid archive file.",
    "Cannot create output file. Probably file is locked by another process. FileName = '%s'.",
    "Archive is open. You should close it beore performing this operation.",
    "Unable to create directory",
    "Cannot find Zip64 directory end record",
    "Cannot compress file '%s'. Huge files mode is not enabled",
};

const int ZCCodeTable[ZC_MAX_NATIVE_ERROR + 1] = {
    0,                       // 0
    1, 1, 1, 1,              // 1-4
    2,                       // 5
    3,                       // 6
    1,                       // 7
    4,                       // 8
    5, 5,                    // 9, 10
    6, 6,                    // 11, 12
    7, 7,                    // 13, 14
    6,                       // 15
    1,                       // 16
    8,                       // 17
    6,                       // 18
    9,                       // 19
    10,                      // 20
    1,                       // 21
    11,                      // 22
    9,                       // 23
    1,                       // 24
    11,                      // 25
    13,                      // 26
    14,                      // 27
    15,                      // 28
    5,                       // 29
    6, 6,                    // 30, 31
    16,                      // 32
    12,                      // 33
    17,                      // 34
    18,                      // 35
    19,                      // 36
    20,                      // 37
    6,                       // 38
    21,                      // 39
    22,                      // 40
    23,                      // 41
    6,                       // 42
};
