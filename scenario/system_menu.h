// The in-game system menu that a cancel input opens in a click wait or a
// choice menu: load a saved game, save the game, back to the title.
#pragma once

// Runs the menu until a command ends it or the player cancels it. It acts on
// the interpreter only through its flags and, on a load, the restored
// variables, scenario path and window words; the levels then unwind.
void show_system_menu();
