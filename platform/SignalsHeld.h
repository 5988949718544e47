#pragma once
// TSignalsHeld: for its scope, the handler that cleans up when the program is ended
// (a signal on Linux, a console event on Windows) waits: the few steps that must not be
// cut between them (a folder made and registered, a temporary file named and renamed)
// run whole. The class is inline, one twin per system.
#ifdef _WIN32
#include "platform/win32/SignalsHeld.h"
#else
#include "platform/posix/SignalsHeld.h"
#endif
