// The load and save slot menus, and the main menu's load.
#pragma once

// The five slot lines under "ロードゲーム" in a framed menu: slot 0..4, or
// -1 when the player cancelled.
int choose_load_slot();
// The four player slots under "セーブゲーム": slot 0..3, or -1.
int choose_save_slot();

// The main menu's load: a new game state restored from the slot's file,
// resumed at its pc and run until the interpreter returns. 1 = the slot
// could not be read (the player was told why; nothing ran); 0 = it ran.
int resume_saved_game(int slot);
