// The message window and the text printer.
#include "scenario/message_window.h"

#include <cstring>
#include <string>

#include "display/frames.h"
#include "host/host.h"
#include "platform/input.h"
#include "platform/text.h"
#include "platform/timer.h"
#include "platform/transitions.h"
#include "scenario/backlog.h"
#include "scenario/instructions.h"
#include "scenario/interpreter.h"
#include "scenario/loader.h"
#include "scenario/message_lines.h"
#include "scenario/reading.h"
#include "scenario/scene.h"
#include "scenario/system_menu.h"
#include "scenario/variables.h"

MessageWindow message_window;

namespace {

bool instant = false;  // the port's text speed

MessageWindowParams& params() { return message_window.params; }

// The window in the 16-pixel units and 20-pixel lines of the frames.
int x16() { return params().x / 2; }
int line16() { return params().y / TEXT_LINE_HEIGHT; }
int w16() { return params().width / 2; }
int h16() { return params().height / TEXT_LINE_HEIGHT; }

bool must_stop() { return interpreter.reload_request != RELOAD_NONE || interpreter.stop_flag; }

// Frame style -1: the scene without text lies in the other buffer, which the
// picture instructions keep alike.
void copy_back_from_other_buffer() {
    const MessageWindowParams& p = params();
    int d = draw_buffer(-1);
    copy_rect(1 - d, p.x, p.y, p.width, p.height, d, p.x, p.y);
}

// Works on the buffer in view, whichever one is being drawn to. fill_rect takes pixels, hence the
// factor 8: 56 columns are 448 pixels.
void fill_black_on_screen() {
    const MessageWindowParams& p = params();
    push_draw_buffer();
    draw_buffer(shown_buffer(-1));
    fill_rect(p.x * 8, p.y, p.width * 8, p.height, 0);
    pop_draw_buffer();
}

// The frame is taken down and set up again in the buffer out of view and then copied over, so the
// player sees no moment without it. Closing comes first because open_message_window does nothing
// for an open window.
void redraw_frame_in_one_step() {
    const MessageWindowParams& p = params();
    int shown = draw_buffer(-1);
    int other = 1 - shown;
    draw_buffer(other);
    save_window_look();
    close_message_window();
    open_message_window();
    // The copy reaches 2 columns and 16 pixels past the text area on each side: the full-screen
    // layout gives columns 0 to 79 and pixel rows 304 to 395.
    copy_rect(other, p.x - 2, p.y - 16, p.width + 4, p.height + 32, shown, p.x - 2, p.y - 16);
    restore_window_look();
    draw_buffer(shown);
}

void set_layout(int x, int y, int width, int height, int style, int text_colour, int marker) {
    MessageWindowParams& p = params();
    p.x = static_cast<int16_t>(x);
    p.y = static_cast<int16_t>(y);
    p.width = static_cast<int16_t>(width);
    p.height = static_cast<int16_t>(height);
    p.frame_style = static_cast<int16_t>(style);
    message_window.text_colour = text_colour;
    set_marker_colour(marker);
}

// Only drops the pointer to the saved area, so a caller has to restore or free it first. The text
// colour, the continuation flag and window_look stay.
void mark_closed() {
    MessageWindow& w = message_window;
    w.open = false;
    w.column = 0;
    w.line = 0;
    w.saved_area = nullptr;
}

// A control code's word operand: two bytes holding the value plus 0x101, so
// that neither is zero. False when the text ends first.
bool read_code_operand(const uint8_t*& p, int* value) {
    // The low byte comes first: 0D 01 is 0x10D, less 0x101 gives 12. After a zero byte p stays
    // where it is, so nothing behind the terminator is read.
    if (p[0] == 0 || p[1] == 0) return false;
    *value = (p[0] | p[1] << 8) - 0x101;
    p += 2;
    return true;
}

// strchr also finds the terminator, so a letter of 0 would count as having an operand; both
// callers rule it out first.
bool code_has_operand(uint8_t letter) { return std::strchr("CKSVYZ", letter) != nullptr; }

// The message in the notation of the scenario language, in UTF-8, for the
// event log: operands are written as \C(12).
void log_message(const char* text) {
    std::string sjis;
    const auto* p = reinterpret_cast<const uint8_t*>(text);
    while (*p) {
        if (*p == '\\' && p[1] && code_has_operand(p[1])) {
            uint8_t letter = p[1];
            p += 2;
            int value;
            if (!read_code_operand(p, &value)) break;
            sjis += '\\';
            sjis += static_cast<char>(letter);
            sjis += '(';
            sjis += std::to_string(value);
            sjis += ')';
            continue;
        }
        if (*p == '\\' && p[1]) {
            sjis += static_cast<char>(p[0]);
            sjis += static_cast<char>(p[1]);
            p += 2;
            continue;
        }
        sjis += static_cast<char>(*p++);
    }
    // A Shift-JIS byte grows to three UTF-8 bytes at most, as half-width katakana do, and one more
    // holds the terminator.
    std::string utf8(sjis.size() * 3 + 1, '\0');
    host_sjis_to_utf8(sjis.c_str(), utf8.data(), utf8.size());
    host_log("message: %s", utf8.c_str());
}

void draw_character(const uint8_t* at, int length, bool large) {
    MessageWindow& w = message_window;
    const MessageWindowParams& p = params();
    char character[3] = {static_cast<char>(at[0]), length == 2 ? static_cast<char>(at[1]) : '\0', 0};
    message_line_add(character, static_cast<size_t>(length));
    if (large)
        draw_text_large(p.x + w.column, p.y + w.line - 16, w.text_colour, -1, character);
    else
        draw_text(p.x + w.column, p.y + w.line + 2, w.text_colour, -1, character);
    w.column += large ? 2 * length : length;
    backlog_add_character(character, length, w.text_colour);
    note_character_shown();
    if (scenario.debug_mode != 0 || instant) return;
    int delay = get_variable("@WAWA_FLG", interpreter.depth);
    if (delay != 0 && !skipping()) wait_ticks(delay);
}

// The waits of the text, which skip passes over.
void wait_in_text(int ticks) {
    if (!skipping()) wait_ticks(ticks);
}

// One control code after its backslash; false when the text ends in it.
bool run_control_code(const uint8_t*& p, bool* large) {
    MessageWindow& w = message_window;
    uint8_t letter = *p;
    if (letter == 0) return false;
    p += 1;
    int value = 0;
    if (code_has_operand(letter) && !read_code_operand(p, &value)) return false;
    switch (letter) {
    case 'C': w.text_colour = value; break;
    // Sets the shadow and keeps the ink; the added 16 becomes 256 and turns shadow mode on. Value
    // 2 over plain ink 7 gives 18 * 16 + 7 = 295, or 0x127.
    case 'K': w.text_colour = (value + 16) * 16 + (w.text_colour & 15); break;
    case 'F':
    case 'G': *large = true; break;
    case 'N':
        new_line();
        backlog_add_line_break();
        break;
    case 'P': wait_for_click(); break;
    case 'W':
        clear_message_window();
        backlog_add_line_break();
        break;
    case 'S': wait_in_text(value); break;
    // \V counts in steps of 45 ticks, 0.9 seconds each, where \S counts single ticks.
    case 'V': wait_in_text(value * 45); break;
    // Takes effect at the next print_text, which then starts no new line; text behind the code in
    // this message is still drawn.
    case '\\': w.continue_line = true; break;
    default: break;  // \Y, \Z and letters without a meaning
    }
    return true;
}

}  // namespace

// Both areas are freed before the struct is overwritten, as their pointers would be lost with it.
void clear_message_window_state() {
    MessageWindow& w = message_window;
    if (w.saved_area) free_area(w.saved_area);
    if (w.window_look) free_area(w.window_look);
    w = MessageWindow{};
}

void set_instant_text(bool on) { instant = on; }
bool instant_text() { return instant; }
void reset_text_speed() { instant = false; }

void reset_message_window() { set_layout(12, 311, 56, 80, -1, 0x1F1, 0x1F0); }

void full_screen_message_window() { set_layout(2, 320, 76, 60, 0, 0x10F, 0x10F); }

bool message_window_is_open() { return message_window.open; }

void open_message_window() {
    MessageWindow& w = message_window;
    if (w.open) return;
    if (params().frame_style >= 0)
        w.saved_area = open_frame(x16(), line16(), w16(), h16(), params().frame_style);
    w.open = true;
    w.column = 0;
    w.line = 0;
}

void close_message_window() {
    MessageWindow& w = message_window;
    if (!w.open) return;
    // The saved area is asked before the style, so a window opened with a frame is restored even
    // if the style has changed since.
    if (w.saved_area)
        restore_area_and_free(w.saved_area);
    else if (params().frame_style == -1)
        copy_back_from_other_buffer();
    else
        fill_black_on_screen();
    mark_closed();
}

void discard_message_window() {
    MessageWindow& w = message_window;
    if (w.open && w.saved_area) free_area(w.saved_area);
    mark_closed();
}

void clear_message_window() {
    MessageWindow& w = message_window;
    if (!w.open) return;
    if (w.saved_area)
        redraw_frame_in_one_step();
    else if (params().frame_style == -1)
        copy_back_from_other_buffer();
    else
        fill_black_on_screen();
    w.column = 0;
    w.line = 0;
}

// With a height of 80 the lines start at 0, 20, 40 and 60; the next would start at 80, so the page
// is cleared, without a click wait, and the text goes on at the top.
void new_line() {
    MessageWindow& w = message_window;
    w.column = 0;
    w.line += TEXT_LINE_HEIGHT;
    if (w.line >= params().height) clear_message_window();
}

namespace {

// The printer itself; print_message hands the line out after it.
void print_text(const char* text) {
    MessageWindow& w = message_window;
    const auto* p = reinterpret_cast<const uint8_t*>(text);
    // A leading \P waits while the previous text still stands, before a window is opened or a line
    // begun. If nothing follows it, continue_line is left for the next message.
    if (p[0] == '\\' && p[1] == 'P') {
        wait_for_click();
        p += 2;
        if (*p == 0) return;
    }
    if (must_stop()) return;
    open_message_window();
    if (!w.continue_line && w.column != 0) new_line();
    backlog_begin_message(w.continue_line);
    w.continue_line = false;
    bool large = false;
    while (*p) {
        if (must_stop()) return;
        // Tested before every character and code, so a double-byte character
        // that starts in the last column is drawn one column past the width.
        if (w.column >= params().width) new_line();
        if (*p == '\\') {
            ++p;
            if (!run_control_code(p, &large)) return;
            continue;
        }
        // The trail byte of a double-byte character can be 0x5C, the backslash, so both bytes are
        // taken together and it is not read as a control code.
        int length = is_sjis_lead_byte(*p) ? 2 : 1;
        // A lead byte without its trail byte ends the message.
        if (length == 2 && p[1] == 0) return;
        draw_character(p, length, large);
        p += length;
    }
}

}  // namespace

void print_message(const char* text) {
    log_message(text);
    print_text(text);
    // A message that the next one continues is not complete yet.
    if (!message_window.continue_line) message_line_end();
}

void wait_for_click() {
    // Comes before the early return, so the text is handed out even where no click is waited for.
    message_line_end();
    if (scene.screen_faded || interpreter.stop_flag) return;
    const MessageWindowParams& p = params();
    for (;;) {
        if (interpreter.reload_request != RELOAD_NONE) break;
        host_log("wait: click");
        begin_click_wait();
        // In the default layout the mark stands at column 66, pixel 371. Unless @WINK_ESCAPE is
        // set, a result other than 1 leads to the look behind the window and the system menu, and
        // then the wait begins anew.
        int r = wait_with_marker(p.x + p.width - 2, p.y + p.height - 20, click_wait_poll);
        if (r == 1 || get_variable("@WINK_ESCAPE", interpreter.depth) != 0) {
            message_line_moved_on();
            break;
        }
        peek_behind_window();
        offer_system_menu();
        if (interpreter.stop_flag) break;
    }
    end_click_wait();
}

// window_look holds one save only. With a pair shown it is taken before the window is hidden, so
// the save inside replay_pair_scroll does nothing; for an open window the restore in there leaves
// the last one here nothing to do.
void peek_behind_window() {
    if (scene.pair_shown) {
        save_window_look();
        hide_message_window();
        replay_pair_scroll();
        restore_window_look();
    } else if (params().frame_style >= 0) {
        save_window_look();
        hide_message_window();
        wait_input_release();
        wait_any_input();
        restore_window_look();
    }
}

void save_window_look() {
    MessageWindow& w = message_window;
    // A second save is ignored, or it would replace the window's pixels with what shows while it
    // is hidden.
    if (!w.window_look) w.window_look = save_frame_area(x16(), line16(), w16(), h16(), 0);
}

void restore_window_look() {
    MessageWindow& w = message_window;
    if (!w.window_look) return;
    restore_area_and_free(w.window_look);
    w.window_look = nullptr;
}

void hide_message_window() {
    MessageWindow& w = message_window;
    // Restores without freeing, because the area is needed again when the window is closed later.
    if (w.open && w.saved_area) restore_area(w.saved_area);
}

void replay_pair_scroll() {
    bool open = message_window.open;
    if (open) save_window_look();
    scroll_picture_away(scene.pair_scroll_type);
    if (open) restore_window_look();
}

void offer_system_menu() { show_system_menu(); }

void op_print(const InstructionOperands& o) { print_message(o.text[0]); }

void ext_window_layout(const InstructionOperands& o) {
    // Closed under the old words, because an unframed window is cleared by the rectangle they
    // describe.
    close_message_window();
    MessageWindowParams& p = params();
    p.x = static_cast<int16_t>(o.value[0]);
    p.y = static_cast<int16_t>(o.value[1]);
    p.width = static_cast<int16_t>(o.value[2]);
    p.height = static_cast<int16_t>(o.value[3]);
    p.frame_style = static_cast<int16_t>(o.value[4]);
}

void ext_print_number(const InstructionOperands&) {
    // The number of a 32-bit value takes up to 11 full-width characters;
    // the buffer holds them all and the continuation code.
    char text[32];
    const char* number = format_number(current_frame().expression_result, 3);
    size_t n = std::strlen(number);
    if (n > sizeof text - 3) n = sizeof text - 3;
    std::memcpy(text, number, n);
    // The literal is two backslashes and the terminator, hence 3 bytes. The code keeps the next
    // message on the number's line; eleven full-width characters take 22 bytes, below the limit of
    // 29.
    std::memcpy(text + n, "\\\\", 3);
    print_message(text);
}
