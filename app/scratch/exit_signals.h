#pragma once
// SIGINT, SIGTERM, SIGHUP and SIGQUIT end the single-JAR and window modes as they would,
// but first the terminal goes back if a prompt changed it and every live scratch folder
// goes. They are blocked in every thread and taken by one thread of their own, which hands
// them to the main thread: the thread that does the work, so the end never comes inside
// the steps that TSignalsHeld keeps together (Qt's threads would take them anywhere).
// SIGPIPE is ignored: a closed standard error is a failed write, not the end.

// Call in main before any thread starts, on the main thread. A signal ignored at start
// (nohup, a background job) stays ignored. (The programs Qt starts, a browser for the
// About links, get the signal mask and SIGPIPE's action reset by QProcess.)
void InstallExitSignals();
