// The backlog: recording from the printer, and the window that shows it.
#include "scenario/backlog.h"

#include <algorithm>
#include <vector>

#include "display/frame_buffer.h"
#include "display/frames.h"
#include "host/host.h"
#include "platform/input.h"
#include "platform/text.h"
#include "resources/program.h"
#include "scenario/message_window.h"

namespace {

// A ring of the last messages; the one being printed is the newest.
struct Backlog {
    BacklogMessage messages[BACKLOG_MESSAGES];
    int first = 0;  // slot of the oldest
    int size = 0;
    bool open = false;  // the newest message takes the next character
};

Backlog backlog;

BacklogMessage& newest() { return backlog.messages[(backlog.first + backlog.size - 1) % BACKLOG_MESSAGES]; }

void start_entry() {
    if (backlog.size == BACKLOG_MESSAGES) {
        backlog.first = (backlog.first + 1) % BACKLOG_MESSAGES;
    } else {
        ++backlog.size;
    }
    newest().count = 0;
    backlog.open = true;
}

void append(const BacklogCharacter& c) {
    BacklogMessage& m = newest();
    if (m.count < BACKLOG_MESSAGE_CHARACTERS) m.characters[m.count++] = c;
}

// The window: a frame over the whole picture, in the look of the menus.
constexpr int FRAME_X16 = 2, FRAME_LINE = 1, FRAME_WIDTH16 = 36, PAGE_LINES = 18;
// A column free on each side, and two for the scroll marks at the right.
constexpr int TEXT_COLUMN = 2 * FRAME_X16 + 1;
constexpr int TEXT_COLUMNS = 2 * FRAME_WIDTH16 - 4;
constexpr int MARK_COLUMN = TEXT_COLUMN + TEXT_COLUMNS;
constexpr int TEXT_TOP = TEXT_LINE_HEIGHT * FRAME_LINE + 2;
constexpr int WHEEL_LINES = 3;
// More than the lines of every message at their longest.
constexpr int BACKLOG_LINES_MAX = BACKLOG_MESSAGES * BACKLOG_MESSAGE_CHARACTERS;

struct Line {
    int message;
    int first, end;  // characters [first, end) of the message
};

// Every message broken into lines of the window's width; each starts on a
// line of its own, and a break at its end adds no empty line.
std::vector<Line> lay_out() {
    std::vector<Line> lines;
    for (int m = 0; m < backlog.size; ++m) {
        const BacklogMessage& message = *backlog_message(m);
        int first = 0, column = 0;
        for (int i = 0; i < message.count; ++i) {
            const BacklogCharacter& c = message.characters[i];
            if (c.length == 0) {
                lines.push_back({m, first, i});
                first = i + 1;
                column = 0;
                continue;
            }
            if (column + c.length > TEXT_COLUMNS) {
                lines.push_back({m, first, i});
                first = i;
                column = 0;
            }
            column += c.length;
        }
        if (first < message.count) lines.push_back({m, first, message.count});
    }
    return lines;
}

int frame_style_for_backlog() {
    int style = message_window.params.menu_style;
    return style >= 0 && style < FRAME_STYLES ? style : 0;
}

void draw_line(const Line& line, int y) {
    const BacklogMessage& message = *backlog_message(line.message);
    int column = TEXT_COLUMN;
    for (int i = line.first; i < line.end; ++i) {
        const BacklogCharacter& c = message.characters[i];
        char text[3] = {c.bytes[0], c.length == 2 ? c.bytes[1] : '\0', 0};
        draw_text_sized(text, column, y, c.colour, -1, 16);
        column += c.length;
    }
}

// Each page on colour 0, which the printer's own cleared windows give the
// text (a frame's fill may be the very ink of the default layout), inside
// the frame of the menus.
void draw_page(const std::vector<Line>& lines, int top) {
    fill_rect(0, 0, PICTURE_WIDTH, PICTURE_HEIGHT, 0);
    draw_frame(FRAME_X16, FRAME_LINE, FRAME_WIDTH16, PAGE_LINES, frame_style_for_backlog());
    fill_rect(FRAME_X16 * 16, TEXT_LINE_HEIGHT * FRAME_LINE, FRAME_WIDTH16 * 16,
              TEXT_LINE_HEIGHT * PAGE_LINES, 0);
    int shown = std::min<int>(PAGE_LINES, static_cast<int>(lines.size()) - top);
    for (int i = 0; i < shown; ++i) draw_line(lines[size_t(top + i)], TEXT_TOP + TEXT_LINE_HEIGHT * i);
    if (top > 0) draw_text_sized(SJ("▲"), MARK_COLUMN, TEXT_TOP, marker_colour(), -1, 16);
    if (top + PAGE_LINES < static_cast<int>(lines.size())) {
        int y = TEXT_TOP + TEXT_LINE_HEIGHT * (PAGE_LINES - 1);
        draw_text_sized(SJ("▼"), MARK_COLUMN, y, marker_colour(), -1, 16);
    }
    host_update_window(main_window());
}

// What the player asked for since the last pass: a scroll in lines, or to close.
struct BacklogInput {
    int scroll = 0;
    bool close = false;
    bool down_past_end = false;
};

BacklogInput take_input(int* pad_before) {
    BacklogInput in;
    const MouseState* mouse = read_mouse();
    int pad = read_pad();
    // A decide or cancel key that went down now; Esc by its presses, so that
    // a quick tap between two passes still counts.
    int pressed = pad & ~*pad_before;
    *pad_before = pad;
    in.close = mouse->left || mouse->right || mouse->middle || (pressed & (PAD_DECIDE | PAD_CANCEL)) ||
               take_key_presses(VK_ESCAPE) > 0;
    int notches = take_wheel_notches();
    int page_down = take_key_presses(VK_NEXT);
    in.down_past_end = notches < 0 || page_down > 0;
    in.scroll = -WHEEL_LINES * notches + (PAGE_LINES - 1) * (page_down - take_key_presses(VK_PRIOR)) +
                take_key_presses(VK_DOWN) - take_key_presses(VK_UP);
    // Home and End go all the way, whatever else moved.
    int ends = take_key_presses(VK_END) - take_key_presses(VK_HOME);
    if (ends != 0) in.scroll = ends > 0 ? BACKLOG_LINES_MAX : -BACKLOG_LINES_MAX;
    return in;
}

}  // namespace

void backlog_begin_message(bool continues) {
    if (!continues) backlog.open = false;
}

void backlog_add_character(const char* bytes, int length, int colour) {
    if (!backlog.open) start_entry();
    BacklogCharacter c{{bytes[0], length == 2 ? bytes[1] : '\0'}, static_cast<uint8_t>(length), colour};
    append(c);
}

void backlog_add_line_break() {
    if (backlog.open) append(BacklogCharacter{{0, 0}, 0, 0});
}

void clear_backlog() {
    backlog.first = 0;
    backlog.size = 0;
    backlog.open = false;
}

int backlog_size() { return backlog.size; }

const BacklogMessage* backlog_message(int index) {
    if (index < 0 || index >= backlog.size) return nullptr;
    return &backlog.messages[(backlog.first + index) % BACKLOG_MESSAGES];
}

void show_backlog() {
    if (backlog.size == 0) return;
    std::vector<Line> lines = lay_out();
    int bottom = std::max(0, static_cast<int>(lines.size()) - PAGE_LINES);
    int top = bottom;
    host_log("backlog: shown, %d messages", backlog.size);
    push_draw_buffer();
    draw_buffer(shown_buffer(-1));
    // The whole picture, so that closing gives back every pixel as it was.
    SavedArea* under = save_area(0, 0, PICTURE_COLUMNS, PICTURE_HEIGHT);
    draw_page(lines, top);
    forget_key_presses();
    int pad = read_pad();
    for (;;) {
        BacklogInput in = take_input(&pad);
        if (in.close || (in.down_past_end && top == bottom)) break;
        int moved = std::clamp(top + in.scroll, 0, bottom);
        if (moved != top) {
            top = moved;
            draw_page(lines, top);
        }
        host_awaiting_input();
        host_idle();
    }
    restore_area_and_free(under);
    pop_draw_buffer();
    host_update_window(main_window());
    host_log("backlog: closed");
    wait_input_release();
    forget_key_presses();
}
