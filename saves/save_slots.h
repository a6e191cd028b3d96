// The five save slots: the player's four and the autosave, each one file of
// one SaveRecord in the save directory; the slot lines the slot menus show.
#pragma once

#include <cstddef>

#include "saves/save_record.h"

constexpr int SAVE_SLOTS = 5;
constexpr int PLAYER_SLOTS = 4;
constexpr int AUTOSAVE_SLOT = 4;
constexpr size_t SLOT_LINE_SIZE = 40;

extern const char* const SLOT_FILE_NAMES[SAVE_SLOTS];

// Stamps the current snapshot with the signature, the local date and time
// and writes it to the slot's file safely. 0 = written ("セーブしました" for
// slots 0..3, the autosave is silent); -1 = not written: the old file is as
// it was and "書き込みエラーが発生しました" has been shown.
int save_game(int slot);
// Reads and tests a slot file; 0 = out holds the record ("ロードしました");
// -1 = no file ("その番号にはセーブされていません") or not a saved game
// ("データが不正です"), out unchanged. A short file with the signature is
// taken with zeros for its missing bytes.
int read_save(int slot, SaveRecord* out);
// "MM/DD/YY" (8 characters) to "YY/MM/DD" and a terminator.
void format_save_date(const char* month_day_year, char out[SAVE_DATE_SIZE]);

// Rebuilds the five slot lines under the menu title: the stored date and time
// of each slot file, or "--/--/--" and "--:--:--".
void build_slot_list(const char* title);
// The line of a slot as the last build_slot_list made it (Shift-JIS).
const char* slot_line(int slot);
