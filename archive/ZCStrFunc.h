#pragma once
// Case tables, case-insensitive comparison and the wildcard matcher.
#include <cstdint>

// Built once by InitCaseTables at program start, read-only afterwards.
extern bool TableMode;
extern uint8_t RankTable[256];
extern uint8_t UpperRankTable[256];

void InitCaseTables();
bool SameCharNoCase(uint8_t A, uint8_t B);
bool SameTextNoCase(const char* A, const char* B);
bool MatchesMask(const char* Name, const char* Mask);
