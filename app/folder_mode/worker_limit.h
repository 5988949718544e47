#pragma once
// How many of the folder mode's workers the limit of open files leaves room for, so that
// a --jobs above it runs with fewer workers instead of failing at the first one that
// cannot open its files.

// At least 1; Wanted when the limit is not in the way.
unsigned WorkersThatFit(unsigned Wanted);

// The limit of open files of this process (the soft one); 0 when there is none.
unsigned long OpenFileLimit();
