/*
 * Lets the player load, save or return to the title in a loop that blocks the scenario until it
 * ends. A successful load and a confirmed return to the title do not jump anywhere: they set flags
 * in the interpreter, and the loop returns so that its callers can act on them. After a save, or a
 * command the player backs out of, the menu opens again.
 */
#include "scenario/system_menu.h"

#include <cstring>

#include "display/frame_buffer.h"
#include "display/frames.h"
#include "host/host.h"
#include "menus/choice_menu.h"
#include "menus/prompts.h"
#include "saves/save_slots.h"
#include "saves/slot_menus.h"
#include "scenario/interpreter.h"
#include "scenario/loader.h"
#include "scenario/message_window.h"
#include "scenario/variables.h"

namespace {

// The values are the line numbers of the items in system_menu_params, because choose_command
// returns the picked line. Keep both in the same order.
enum SystemCommand { COMMAND_LOAD = 0, COMMAND_SAVE = 1, COMMAND_TITLE = 2 };

ChoiceMenuParams system_menu_params() {
    ChoiceMenuParams m{};
    m.min_width = 12;
    m.count = 3;
    m.x = 27;
    m.row = 13;
    m.cancel_allowed = 1;
    m.decide_outside_cancels = 0;
    m.initial_and_cancel = -1;
    m.items[0] = SJ("ロード");
    m.items[1] = SJ("セーブ");
    m.items[2] = SJ("タイトルへ戻る");
    return m;
}

// The player's pick of the three commands; -1 when cancelled.
int choose_command() {
    ChoiceMenuParams menu = system_menu_params();
    // Position, width and line count repeat those in system_menu_params and must change with them.
    // The frame is removed before the command runs, so prompts appear over the restored screen.
    SavedArea* frame = open_frame(27, 13, 12, 3, message_window.params.menu_style);
    int line = run_choice_menu(&menu);
    restore_area_and_free(frame);
    return line;
}

// Load: true when a saved game is now in the live state and requested.
bool load_game() {
    show_prompt(SJ("ロードするデータ番号を選択してください"));
    int slot = choose_load_slot();
    close_prompt();
    // Checked before any live state is touched: a cancelled choice or a failed read leaves
    // variables, scenario path and window as they were.
    if (slot == -1 || read_save(slot, &current_snapshot) != 0) return false;
    close_message_window();
    InterpreterState& s = interpreter;
    const SaveRecord& r = current_snapshot;
    load_variables(r.globals, r.locals);
    std::memcpy(scenario.current_scenario, r.current_scenario, SCENARIO_NAME_SIZE);
    message_window.params = r.window;
    // scenario_mark stays: only the main menu's load takes it from the record.
    s.reload_request = RELOAD_LOAD_GAME;
    s.repeat_flag = false;
    return true;
}

// Save: the current snapshot, the state at the last autosave point.
void save_to_slot() {
    show_prompt(SJ("セーブするデータ番号を選択してください"));
    int slot = choose_save_slot();
    close_prompt();
    if (slot != -1) save_game(slot);
}

bool back_to_title() {
    show_prompt(SJ("　　タイトルに戻ります　よろしいですか？　　"));
    int answer = ask_yes_no(27, 14);
    close_prompt();
    // Anything but 1 counts as a no and leads back to the menu.
    if (answer != 1) return false;
    interpreter.stop_flag = true;
    interpreter.repeat_flag = false;
    return true;
}

}  // namespace

void show_system_menu() {
    // A nonzero value in either global keeps the menu from opening, which lets a scenario block
    // it.
    if (get_variable("@MENU_ESCAPE", 0) != 0 || get_variable("@WINK_ESCAPE", 0) != 0) return;
    host_log("system menu");
    for (;;) {
        switch (choose_command()) {
        case COMMAND_LOAD:
            if (load_game()) return;
            break;
        case COMMAND_SAVE: save_to_slot(); break;
        case COMMAND_TITLE:
            if (back_to_title()) return;
            break;
        default: return;  // cancelled
        }
    }
}
