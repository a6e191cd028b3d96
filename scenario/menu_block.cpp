// Choice menus and block calls. A menu works on a private copy of the label
// table, so that an item body can give its item a new text (sub-opcode 27)
// for the later showings of this one run of the menu only.
#include "scenario/menu_block.h"

#include <cstring>

#include "display/frame_buffer.h"
#include "display/frames.h"
#include "host/host.h"
#include "menus/choice_menu.h"
#include "platform/input.h"
#include "resources/memory.h"
#include "scenario/expression.h"
#include "scenario/instructions.h"
#include "scenario/interpreter.h"
#include "scenario/loader.h"
#include "scenario/message_window.h"
#include "scenario/variables.h"

namespace {

constexpr int MENU_MIN_UNITS = 10;
constexpr int SCREEN_UNITS_LAST = 39;  // the right-most 16-pixel unit

struct MenuBlock {
    char name[MENU_NAME_SIZE];
    LabelEntry* table;               // the copy, label_count entries
    int depth;                       // the menu's own depth
    int counters[MENU_MAX_LINES];    // how often each line has been chosen
    int line_entry[MENU_MAX_LINES];  // entry of the copy behind each line
    int units;                       // frame width, 16-pixel units
    ChoiceMenuParams params;
};

// The name as the fixed buffer keeps it: a longer one is cut.
void copy_name(char* out, const char* name) {
    std::memset(out, 0, MENU_NAME_SIZE);
    std::memcpy(out, name, strnlen(name, MENU_NAME_SIZE - 1));
}

bool level_cut_short() {
    const InterpreterState& s = interpreter;
    return s.stop_flag || s.reload_request != RELOAD_NONE || s.faulted;
}

// The text of an entry of the copy; null (the scenario stops) when it does
// not end inside the file.
const char* entry_text(const LabelEntry& e) {
    const char* text = scenario_text(e.text);
    if (!text) scenario_fault("label text outside the file");
    return text;
}

int find_menu_entry(const MenuBlock& m) {
    for (int i = 0; i < scenario.label_count; ++i) {
        if (m.table[i].text == 0) continue;
        const char* text = entry_text(m.table[i]);
        if (!text) return -1;
        if (std::strcmp(text, m.name) == 0) return i;
    }
    return -1;
}

// An item is offered when it has no condition or its condition is not 0
// (an invalid one gives -1, which counts).
bool condition_holds(const LabelEntry& e) {
    if (e.condition == 0) return true;
    interpreter.pc = e.condition;
    return evaluate_expression() != 0;
}

// The items after the menu's entry whose conditions hold, up to the first
// entry of another kind. Gives the number of lines.
int build_lines(MenuBlock* m) {
    int count = 0;
    int first = find_menu_entry(*m);
    if (first < 0) return 0;
    for (int i = first + 1; i < scenario.label_count && count < MENU_MAX_LINES; ++i) {
        const LabelEntry& e = m->table[i];
        uint8_t kind = e.kind & 0xFF;
        if (kind == KIND_LABEL || kind == KIND_CASE || kind == KIND_OPEN || kind == KIND_CLOSE) continue;
        if (kind != KIND_ITEM) break;
        bool offered = condition_holds(e);
        if (interpreter.faulted) return 0;
        if (!offered) continue;
        const char* text = entry_text(e);
        if (!text) return 0;
        m->params.items[count] = text;
        m->line_entry[count] = i;
        ++count;
    }
    return count;
}

// Width, placement and the rest of the choice-menu record.
void place_menu(MenuBlock* m, int count) {
    int longest = 0;
    for (int i = 0; i < count; ++i) {
        int length = static_cast<int>(std::strlen(m->params.items[i]));
        if (length > longest) longest = length;
    }
    int w = longest / 2 + 1;
    if (w < MENU_MIN_UNITS) w = MENU_MIN_UNITS;
    const MessageWindowParams& p = message_window.params;
    // Compared unsigned: when 39 - w is negative the menu x wins.
    uint32_t right = static_cast<uint32_t>(SCREEN_UNITS_LAST - w);
    uint32_t menu_x = static_cast<uint32_t>(static_cast<int32_t>(p.menu_x));
    int x = static_cast<int>(right < menu_x ? right : menu_x);
    int row = p.menu_y - count;
    if (row < 1) row = 1;
    m->units = w;
    ChoiceMenuParams& c = m->params;
    c.min_width = static_cast<int16_t>(w);
    c.count = static_cast<int16_t>(count);
    c.x = static_cast<int16_t>(x);
    c.row = static_cast<int16_t>(row);
    c.cancel_allowed = 1;
    c.decide_outside_cancels = 0;
    c.initial_and_cancel = -1;
    c.reserved = 0;
}

// Shows the menu until the player picks a line; -1 when a cancel ended the
// game, switched the file or loaded a game instead.
int show_menu(MenuBlock* m) {
    wait_input_release();
    for (;;) {
        const ChoiceMenuParams& c = m->params;
        SavedArea* frame = open_frame(c.x, c.row, m->units, c.count, message_window.params.menu_style);
        int line = run_choice_menu(&c);
        restore_area_and_free(frame);
        if (line >= 0 && line < c.count) return line;
        peek_behind_window();
        offer_system_menu();
        if (level_cut_short()) return -1;
    }
}

void log_menu(const char* name) {
    char utf8[MENU_NAME_SIZE * 3];
    host_sjis_to_utf8(name, utf8, sizeof utf8);
    host_log("scenario: menu \"%s\"", utf8);
}

// Runs the chosen line's body; true when the menu shows itself again.
bool run_line(MenuBlock* m, int line) {
    InterpreterState& s = interpreter;
    m->counters[line] += 1;
    set_variable("_MC", m->counters[line], m->depth);
    LabelEntry& entry = m->table[m->line_entry[line]];
    s.pc = entry.target;
    s.pending_item_text = 0;
    run_interpreter();
    if (s.pending_item_text != 0) {
        entry.text = s.pending_item_text;
        s.pending_item_text = 0;
    }
    m->counters[line] = get_variable("_MC", m->depth);
    if (level_cut_short()) return false;
    return s.repeat_flag;
}

void run_menu(MenuBlock* m) {
    for (;;) {
        wait_input_release();
        int count = build_lines(m);
        if (count == 0) return;  // nothing to offer: as if the name were missing
        place_menu(m, count);
        int line = show_menu(m);
        if (line < 0) return;
        if (!run_line(m, line)) return;
    }
}

}  // namespace

int32_t run_menu_block(const char* name) {
    InterpreterState& s = interpreter;
    MenuBlock m{};
    copy_name(m.name, name);
    log_menu(m.name);
    if (!enter_depth()) return s.return_value;
    m.depth = s.depth;
    size_t entries = scenario.label_count;
    m.table = static_cast<LabelEntry*>(mem_alloc(entries ? entries * sizeof(LabelEntry) : 1));
    for (int i = 0; i < scenario.label_count; ++i) m.table[i] = label_entry(i);
    run_menu(&m);
    leave_depth();
    mem_free(m.table);
    return s.return_value;
}

void run_named_block(const char* name) {
    InterpreterState& s = interpreter;
    char copy[MENU_NAME_SIZE];
    copy_name(copy, name);
    if (!enter_depth()) return;
    int depth = s.depth;
    set_variable("_MC", get_variable("@_MC", depth), depth);
    uint16_t target = find_label(copy);
    if (target != PC_NONE && !s.faulted) {
        s.pc = target;
        run_interpreter();
    }
    set_variable("@_MC", get_variable("_MC", depth), depth);
    leave_depth();
}

void ext_run_menu(const InstructionOperands& o) { run_menu_block(o.text[0]); }

void ext_call_block(const InstructionOperands& o) { run_named_block(o.text[0]); }
