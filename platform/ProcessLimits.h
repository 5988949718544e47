#pragma once
// What the process may use: its CPUs and its open files.

// The CPUs the process may run on (at least 1).
unsigned UsableCpuCount();
// The limit of open files; 0 when there is none or it cannot be told.
unsigned long OpenFileLimitOfProcess();
// The files open now (Limit bounds the count where they must be tried one by one).
unsigned long OpenFileCount(unsigned long Limit);
// Raises the limit of open files to the most the process may have.
void RaiseOpenFileLimit();
