#pragma once
// Runs the game as the options say: in a window, offscreen for a
// screenshot, or headless on the virtual clock. Returns the process exit
// code: 0 on success, 2 for bad assets or values, 1 for other failures.

#include "app/Options.h"

int RunGame(const Options& options);
