// A small medium for the game program's tests: every file the start-up, the
// attract sequence and the main menu read, with pictures simple enough to
// recognise in a screenshot.
//
//   korvel.edo  the logo: 320 × 200 of colour 9 (drawn at the top left)
//   title.edo   640 × 400 bands of colours 1..15
//   off.edo     the main menu, unlit: colour 1 with four button panes of colour 2
//   on.edo      the main menu, lit: the same panes in colour 14
//   mmenu.gmw   four buttons (ids 2, 1, 3, 4 from the top) with captions, look -1
//   scene.edo   640 × 300, for the opening
//   music00.mid, music01.mid  short tunes
//   bank00.itw  the frame tiles of styles 0..4
//   start.hgo   scene.edo, an autosave, a line of text, the end of the game
//   omake.hgo   title.edo, a line of text, the end of the game
//   opening1.dat, opening2.dat  short shows that say which one runs
#pragma once

#include <string>

// Writes the files into the host directory (made if missing); false with a
// sentence in error.
bool write_game_medium(const std::string& dir, std::string* error);

// The button rectangles of mmenu.gmw in picture pixels (left, top), each
// 176 × 40: Start, Load, Bonus, Quit from the top.
constexpr int GAME_MENU_LEFT = 48;
constexpr int GAME_MENU_TOPS[4] = {64, 124, 184, 244};
