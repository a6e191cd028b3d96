// The text choice menu: items drawn into the draw buffer, a hot region per
// item for the pointer, and the cursor and tab keys for the keyboard. The
// menu is in pointer mode whenever the pointer rests on an item.
#include "menus/choice_menu.h"

#include <cstdio>
#include <cstring>

#include "display/frame_buffer.h"
#include "display/hot_regions.h"
#include "host/host.h"
#include "platform/input.h"
#include "platform/text.h"
#include "resources/memory.h"
#include "resources/program.h"

namespace {

constexpr int LINE_HEIGHT = 20;
constexpr int INK_DEFAULT = 15;
constexpr int NO_BACKGROUND = -1;
constexpr int HIGHLIGHT_PAPER = 15;
constexpr int HIGHLIGHT_INK = 0;

// An item as drawn: the shown text is cut to the menu width, so that the
// highlight and its restore always cover every pixel the text touches.
struct MenuItem {
    char text[CHOICE_MAX_WIDTH + 2];
    int length;  // bytes of text
    int ink;
    int background;          // NO_BACKGROUND: the line is not filled
    PixelBlock* saved_line;  // the item's line as drawn, unhighlighted
};

struct ChoiceMenu {
    ChoiceMenuParams params;
    int count;
    int width;  // half-width columns
    MenuItem items[CHOICE_MAX_ITEMS];
    HotRegion regions[CHOICE_MAX_ITEMS];
    HotRegionSet set;
    int initial;
    int cancel_result;
    int current;  // highlighted item, -1 = none; at the end the result
    bool done;
    ChoiceHighlightHook highlight_hook;
    ChoiceUnhighlightHook unhighlight_hook;
};

ChoiceMenu menu;

// Decimal digits at *text (none give 0), stepped over. Large values stop
// growing rather than overflow.
int read_number(const char** text) {
    int value = 0;
    const char* p = *text;
    for (; *p >= '0' && *p <= '9'; ++p) {
        if (value < 100000) value = value * 10 + (*p - '0');
    }
    *text = p;
    return value;
}

// Reads the "@N" and "*N" prefixes; gives the text after them.
const char* read_prefixes(const char* text, int* ink, int* background) {
    *ink = INK_DEFAULT;
    *background = NO_BACKGROUND;
    if (*text == '@') {
        ++text;
        *ink = read_number(&text);
    }
    if (*text == '*') {
        ++text;
        *background = read_number(&text);
    }
    return text;
}

int item_count(const ChoiceMenuParams* p) {
    // Callers pass 1..16; anything else is kept inside the item table.
    if (p->count < 0) return 0;
    return p->count > CHOICE_MAX_ITEMS ? CHOICE_MAX_ITEMS : p->count;
}

const char* item_text(const ChoiceMenuParams* p, int i) { return p->items[i] ? p->items[i] : ""; }

// The menu width in half-width columns.
int menu_width(const ChoiceMenuParams* p) {
    int width = 0;
    for (int i = 0; i < item_count(p); ++i) {
        int ink, background;
        int length = static_cast<int>(std::strlen(read_prefixes(item_text(p, i), &ink, &background)));
        if (length > width) width = length;
    }
    if (width < 2 * p->min_width) width = 2 * p->min_width;
    return width > CHOICE_MAX_WIDTH ? CHOICE_MAX_WIDTH : width;
}

// Copies at most max bytes of text, never half a double-byte character.
int copy_cut(char* out, const char* text, int max) {
    int n = 0;
    while (text[n] && n < max) {
        int step = is_sjis_lead_byte(static_cast<uint8_t>(text[n])) && text[n + 1] ? 2 : 1;
        if (n + step > max) break;
        n += step;
    }
    std::memcpy(out, text, static_cast<size_t>(n));
    out[n] = 0;
    return n;
}

int item_left(int) { return 16 * menu.params.x; }
int item_top(int i) { return LINE_HEIGHT * (menu.params.row + i); }
int item_text_column(int i) {
    int offset = (menu.width - menu.items[i].length) / 2;
    return item_left(i) / 8 + offset;
}

void draw_item_text(int i, int ink) {
    draw_text(item_text_column(i), item_top(i) + 2, ink, -1, menu.items[i].text);
}

void highlight(int i) {
    fill_rect(item_left(i), item_top(i), 8 * menu.width, LINE_HEIGHT, HIGHLIGHT_PAPER);
    draw_item_text(i, HIGHLIGHT_INK);
    menu.current = i;
    if (menu.highlight_hook) menu.highlight_hook(i);
}

void unhighlight() {
    if (menu.current < 0 || menu.current >= menu.count) return;
    int i = menu.current;
    restore_rect(item_left(i) / 8, item_top(i), menu.items[i].saved_line);
    if (menu.unhighlight_hook) menu.unhighlight_hook(i);
    menu.current = -1;
}

// Region handlers ----------------------------------------------------------

void on_enter(int, int top) {
    for (int i = 0; i < menu.count; ++i) {
        if (item_top(i) != top) continue;
        highlight(i);
        break;
    }
    host_update_window(main_window());
}

void on_leave(int, int) { unhighlight(); }

void on_decide(int, int) {
    if (menu.current != -1) {
        menu.done = true;
        return;
    }
    if (menu.params.decide_outside_cancels) {
        menu.current = menu.cancel_result;
        menu.done = true;
    }
}

void on_cancel(int, int) {
    if (!menu.params.cancel_allowed) return;
    unhighlight();
    menu.done = true;
    menu.current = menu.cancel_result;
}

// Setting up ---------------------------------------------------------------

void take_params(const ChoiceMenuParams* params) {
    menu.params = *params;
    menu.count = item_count(params);
    menu.width = menu_width(params);
    for (int i = 0; i < menu.count; ++i) {
        MenuItem& item = menu.items[i];
        const char* text = read_prefixes(item_text(params, i), &item.ink, &item.background);
        item.length = copy_cut(item.text, text, menu.width);
        menu.params.items[i] = text;
    }
    int v = params->initial_and_cancel;
    if (((v >> 8) & 0xFF) == 1) {
        menu.initial = (v >> 4) & 0x0F;
        menu.cancel_result = v & 0x0F;
    } else {
        menu.initial = menu.cancel_result = v;
    }
    if (menu.initial < 0 || menu.initial >= menu.count) menu.initial = 0;
}

void reset_regions() {
    menu.set = HotRegionSet{0, 0, "CHOICE_MENU", {}};
    for (int i = 0; i < CHOICE_MAX_ITEMS; ++i) {
        menu.regions[i] = HotRegion{-1, -1, 0, 0, on_enter, on_leave, on_decide, on_cancel};
        menu.set.regions[i] = &menu.regions[i];
    }
}

void draw_items() {
    for (int i = 0; i < menu.count; ++i) {
        MenuItem& item = menu.items[i];
        menu.regions[i].x = item_left(i);
        menu.regions[i].y = item_top(i);
        menu.regions[i].width = 8 * menu.width;
        menu.regions[i].height = LINE_HEIGHT;
        if (item.background != NO_BACKGROUND)
            fill_rect(item_left(i), item_top(i), 8 * menu.width, LINE_HEIGHT, item.background);
        draw_item_text(i, item.ink);
        item.saved_line = static_cast<PixelBlock*>(mem_alloc(pixel_block_size(8 * menu.width, LINE_HEIGHT)));
        save_rect(item_left(i) / 8, item_top(i), menu.width, LINE_HEIGHT, item.saved_line);
    }
}

void log_offer() {
    char line[2048];
    size_t used = static_cast<size_t>(std::snprintf(
        line, sizeof line, "menu: offered at %d, %d, width %d:", menu.params.x, menu.params.row, menu.width));
    for (int i = 0; i < menu.count && used < sizeof line; ++i) {
        char utf8[3 * (CHOICE_MAX_WIDTH + 2)];
        host_sjis_to_utf8(menu.items[i].text, utf8, sizeof utf8);
        used += static_cast<size_t>(std::snprintf(line + used, sizeof line - used, " \"%s\"", utf8));
    }
    host_log("%s", line);
}

// The loop ------------------------------------------------------------------

void enter_pointer_mode() {
    set_hot_region_fallbacks(on_decide, on_cancel);
    set_hot_region_set(&menu.set);
}

void enter_keyboard_mode() {
    if (menu.current == -1) highlight(menu.initial);
}

int step(int i, int by) { return (i + by + menu.count) % menu.count; }

// One pass in pointer mode; true when the menu goes over to the keyboard.
bool pointer_pass() {
    if (menu.current == -1 && (read_pad() & ~(PAD_DECIDE | PAD_CANCEL)) != 0) {
        wait_input_release();
        return true;
    }
    track_hot_regions();
    return false;
}

void move_highlight(int by) {
    int next = step(menu.current, by);
    unhighlight();
    highlight(next);
    wait_pad_release();
}

// One pass in keyboard mode; true when the menu goes over to the pointer.
bool keyboard_pass() {
    if (pointer_over_hot_region()) {
        unhighlight();
        return true;
    }
    if (read_mouse()->right) {
        on_cancel(0, 0);
        if (menu.done) return false;
    }
    switch (read_pad()) {
    case PAD_CANCEL:
        if (menu.params.cancel_allowed) on_cancel(0, 0);
        break;
    case PAD_DECIDE: menu.done = true; break;
    case PAD_DOWN:
    case PAD_RIGHT:
    case PAD_TAB: move_highlight(1); break;
    case PAD_UP:
    case PAD_LEFT:
    case PAD_BACK_TAB: move_highlight(-1); break;
    default: break;  // nothing, or several keys at once
    }
    return false;
}

void run_loop() {
    enter_pointer_mode();
    bool pointer = pointer_over_hot_region() != 0;
    if (!pointer) enter_keyboard_mode();
    while (!menu.done) {
        bool switch_mode = pointer ? pointer_pass() : keyboard_pass();
        if (switch_mode) {
            pointer = !pointer;
            if (pointer)
                enter_pointer_mode();
            else
                enter_keyboard_mode();
            continue;
        }
        if (menu.done) break;
        host_awaiting_input();
        host_idle();
    }
}

}  // namespace

int run_choice_menu(const ChoiceMenuParams* params) {
    take_params(params);
    reset_regions();
    draw_items();
    log_offer();
    wait_input_release();
    menu.current = -1;
    menu.done = false;
    // Callers always pass items; a menu without any gives the cancel result.
    if (menu.count > 0)
        run_loop();
    else
        menu.current = menu.cancel_result;
    for (int i = 0; i < menu.count; ++i) {
        mem_free(menu.items[i].saved_line);
        menu.items[i].saved_line = nullptr;
    }
    menu.highlight_hook = nullptr;
    menu.unhighlight_hook = nullptr;
    host_log("menu: chose %d", menu.current);
    return menu.current;
}

int choice_menu_width(const ChoiceMenuParams* params) { return menu_width(params) / 2; }

int choice_menu_count(const ChoiceMenuParams* params) { return params->count; }

void set_choice_highlight_hook(ChoiceHighlightHook fn) { menu.highlight_hook = fn; }
void set_choice_unhighlight_hook(ChoiceUnhighlightHook fn) { menu.unhighlight_hook = fn; }

void reset_choice_menu() {
    for (int i = 0; i < CHOICE_MAX_ITEMS; ++i) {
        if (menu.items[i].saved_line) mem_free(menu.items[i].saved_line);
    }
    menu = ChoiceMenu{};
}
