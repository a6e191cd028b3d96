// What a scenario needs around it before the game program exists: the
// window and the services the game's start-up brings up, in its order, for
// novari-kit hgo run (headless) and hgo play (a real window).
#pragma once

// The window (with its caption, Shift-JIS), palette, frame buffers, text,
// keyboard, mouse, music and the tick; the archive, parts bank 0 and the five frame
// styles when the medium has them. False when no window can be opened.
bool open_scenario_stage(const char* caption);

// The medium directory (a host path) as drive D:, the prefix kept; false
// with nothing changed when it is not a directory.
bool use_medium_directory(const char* host_dir);
