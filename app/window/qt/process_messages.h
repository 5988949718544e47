#pragma once
// Lets pending window messages run, so the window repaints and answers while a long
// command works. Does nothing without a window system (no QApplication).
void ProcessMessages();
