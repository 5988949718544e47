#pragma once
// SIGINT, SIGTERM and SIGHUP end the program as they would, but first put the terminal
// back if a prompt changed it and remove every live scratch folder.

// Installs the handlers; a signal ignored at start (nohup, a background job) stays ignored.
void InstallExitSignals();
