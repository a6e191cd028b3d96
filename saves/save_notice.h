// How the saved-game code tells the player the outcome of a save or a load.
#pragma once

// A framed notice that waits for any input (Shift-JIS text).
void save_notice(const char* text);
