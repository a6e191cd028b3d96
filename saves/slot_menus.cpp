#include "saves/slot_menus.h"

#include <cstring>

#include "display/frame_buffer.h"
#include "display/frames.h"
#include "host/host.h"
#include "menus/choice_menu.h"
#include "saves/save_slots.h"
#include "scenario/interpreter.h"
#include "scenario/loader.h"
#include "scenario/message_window.h"

namespace {

constexpr int SLOT_MENU_X = 23;
constexpr int SLOT_MENU_STYLE = 3;

// The record both slot menus share; count and row are set before each use.
ChoiceMenuParams slot_menu_params() {
    ChoiceMenuParams m{};
    m.min_width = -1;
    m.x = SLOT_MENU_X;
    m.cancel_allowed = -1;
    m.decide_outside_cancels = 0;
    m.initial_and_cancel = -1;  // initial item 0, cancel result -1
    for (int slot = 0; slot < SAVE_SLOTS; ++slot) m.items[slot] = slot_line(slot);
    return m;
}

int choose_slot(const char* title, int row, int count) {
    build_slot_list(title);
    ChoiceMenuParams menu = slot_menu_params();
    menu.count = static_cast<int16_t>(count);
    menu.row = static_cast<int16_t>(row);
    SavedArea* frame = open_frame(SLOT_MENU_X, row, choice_menu_width(&menu), count, SLOT_MENU_STYLE);
    int slot = run_choice_menu(&menu);
    restore_area_and_free(frame);
    return slot;
}

}  // namespace

int choose_load_slot() { return choose_slot(SJ("ロードゲーム"), 11, SAVE_SLOTS); }

int choose_save_slot() { return choose_slot(SJ("セーブゲーム"), 12, PLAYER_SLOTS); }

int resume_saved_game(int slot) {
    InterpreterState& s = interpreter;
    reset_interpreter_state();
    if (read_save(slot, &current_snapshot) != 0) return 1;
    const SaveRecord& r = current_snapshot;
    load_variables(r.globals, r.locals);
    message_window.params = r.window;
    s.scenario_mark = r.scenario_mark;
    std::memcpy(scenario.current_scenario, r.current_scenario, SCENARIO_NAME_SIZE);
    // The load clears the depth-0 locals again, and the base picture resets
    // the message window: of the restored words only the menu's take effect.
    continue_at_snapshot();
    run_interpreter();
    release_scenario_buffer();
    return 0;
}
