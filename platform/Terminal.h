#pragma once
// Standard error as a terminal: whether it is one, and how wide.

bool StandardErrorIsTerminal();
// Its width in columns; 0 when it is no terminal or does not say.
int StandardErrorColumns();
