// The opening player: the script's commands and their operand readers.
//
// The script is outside data: the cursor never leaves what was read, a text
// operand longer than 79 bytes is cut there (the rest of its line is
// skipped), and a command cut short by the end of the data or naming a
// picture the medium lacks stops the show (logged) instead of asking the
// player to retry a file, which would end the program on a refusal.
#include "game/opening.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "display/frame_buffer.h"
#include "display/frames.h"
#include "display/palette.h"
#include "host/host.h"
#include "music/music.h"
#include "platform/input.h"
#include "platform/text.h"
#include "platform/timer.h"
#include "platform/transitions.h"
#include "resources/edo.h"
#include "resources/memory.h"
#include "resources/resource.h"

namespace {

constexpr int TEXT_INK = 15;
constexpr int TEXT_TOP = 320;
constexpr int LINE_HEIGHT = 20;
constexpr uint32_t LINE_PAUSE = 200;
constexpr int DISSOLVE_MASKS[4] = {0x11, 0x44, 0x77, 0xFF};

struct Opening {
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t cursor = 0;
    bool cut = false;  // an operand found the end of the data before any byte of it
    char text[OPENING_TEXT_SIZE] = {};
    int index = 0;
};

Opening op;

bool at_end() { return op.cursor >= op.size; }

int aborted_if(int wait_result) { return wait_result != 0 ? OPENING_ABORTED : OPENING_REACHED_END; }
int wait_input(uint64_t ticks) {
    return aborted_if(wait_decide_or_cancel(static_cast<uint32_t>(std::min<uint64_t>(ticks, UINT32_MAX))));
}

void damaged(const char* why) { host_log("opening: stopped: %s", why); }

// The picture of a command, or null when it is missing: the command stops
// the show.
const char* picture_operand() {
    const char* path = read_opening_text();
    if (path[0] == '\0' || !resource_exists(path)) {
        char utf8[256];
        host_sjis_to_utf8(path, utf8, sizeof utf8);
        char why[320];
        std::snprintf(why, sizeof why, "the picture \"%s\" is missing", utf8);
        damaged(why);
        return nullptr;
    }
    return path;
}

int centred_column(int width_cols) { return 40 - width_cols / 2; }

void draw_centred_line(const char* line, int y) {
    int length = static_cast<int>(std::strlen(line));
    draw_text(40 - length / 2, y, TEXT_INK, -1, line);
}

void reset_after_fade() {
    draw_buffer(0);
    shown_buffer(0);
    clear_screen(0);
    set_palette_entry(15, 15, 15, 15);
}

// The next text line of a block; false when the data ends first.
bool read_block_line(const char** line) {
    skip_control_bytes();
    if (at_end()) {
        damaged("a text block ends before its lines");
        return false;
    }
    *line = read_opening_text();
    return true;
}

int roll_in_text(int count) {
    draw_buffer(1);
    clear_screen(0);
    copy_rect(1, 0, TEXT_TOP, 80, 80, 0, 0, TEXT_TOP);
    for (int i = 0; i < count; ++i) {
        int y = TEXT_TOP + LINE_HEIGHT * i;
        draw_buffer(1);
        const char* line = nullptr;
        if (!read_block_line(&line)) return OPENING_DAMAGED;
        bool no_pause = line[0] == '|';
        draw_centred_line(no_pause ? line + 1 : line, y);
        copy_rect(1, 0, y, 80, LINE_HEIGHT, 0, 0, y);
        draw_buffer(0);
        if (!no_pause && wait_input(LINE_PAUSE) != 0) return OPENING_ABORTED;
    }
    return wait_input(1);
}

// Four passes of the dissolve; true when the player broke in between.
bool dissolve_in(int column, int row, int width_cols, int height) {
    for (int pass = 0; pass < 4; ++pass) {
        dissolve_rect(1, column, row, width_cols, height, 0, column, row, DISSOLVE_MASKS[pass], 5);
        if (pass < 3 && poll_any_input() != 0) return true;
    }
    return false;
}

int dissolve_in_text(int count) {
    draw_buffer(1);
    clear_screen(0);
    for (int i = 0; i < count; ++i) {
        const char* line = nullptr;
        if (!read_block_line(&line)) return OPENING_DAMAGED;
        draw_centred_line(line, TEXT_TOP + LINE_HEIGHT * i);
    }
    if (dissolve_in(0, TEXT_TOP, 80, 80)) return OPENING_ABORTED;
    draw_buffer(0);
    return wait_input(uint64_t{LINE_PAUSE} * static_cast<uint64_t>(count));
}

int blank(int speed) {
    if (speed != 0) {
        fade_to_black(speed);
        // The speed is the script's: input ends the show during this fade
        // as during its waits, so that a damaged speed (a fade of years)
        // cannot hold the program.
        while (fade_running()) {
            if (poll_decide_or_cancel() != 0) {
                stop_fade();
                return OPENING_ABORTED;
            }
            host_idle();
        }
    }
    draw_buffer(0);
    shown_buffer_deferred(0);
    clear_screen(0);
    set_palette_entry(15, 15, 15, 15);
    return OPENING_REACHED_END;
}

int picture_with_fade(int speed) {
    const char* path = picture_operand();
    if (!path) return OPENING_DAMAGED;
    draw_buffer(0);
    fade_to_black(1);
    wait_for_fade();
    if (wait_input(1) != 0) return OPENING_ABORTED;
    clear_screen(0);
    load_picture(path, centred_column(picture_width_cols(path)), 0);
    if (wait_input(1) != 0) return OPENING_ABORTED;
    fade_to_palette(picture_palette(path), speed);
    wait_for_fade();
    return wait_input(1);
}

int picture_cut() {
    const char* path = picture_operand();
    if (!path) return OPENING_DAMAGED;
    draw_buffer(0);
    copy_rect(0, 0, 0, 80, 400, 1, 0, 0);
    draw_buffer(1);
    load_picture(path, centred_column(picture_width_cols(path)), 0);
    PaletteLevels palette = *picture_palette(path);
    wait_ticks(1);
    shown_buffer_deferred(1);
    set_palette16(&palette);
    copy_rect(1, 0, 0, 80, 400, 0, 0, 0);
    draw_buffer(0);
    shown_buffer(0);
    return wait_input(1);
}

int picture_dissolve() {
    const char* path = picture_operand();
    if (!path) return OPENING_DAMAGED;
    draw_buffer(1);
    clear_screen(0);
    load_picture(path, centred_column(picture_width_cols(path)), 0);
    if (wait_input(1) != 0) return OPENING_ABORTED;
    if (dissolve_in(10, 0, 60, 300)) return OPENING_ABORTED;
    draw_buffer(0);
    return wait_input(1);
}

int fade_and_reset(bool white) {
    if (white)
        fade_to_white(3);
    else
        fade_to_black(3);
    wait_for_fade();
    reset_after_fade();
    return OPENING_REACHED_END;
}

// One command at the cursor; the byte has been taken.
int run_command(uint8_t command, bool* end) {
    switch (command) {
    case '*': return roll_in_text(read_opening_number());
    case '>': return dissolve_in_text(read_opening_number());
    case 'B': return blank(read_opening_number());
    case 'F': return picture_with_fade(1);
    case 'G': return picture_with_fade(4);
    case 'K': read_opening_number(); return OPENING_REACHED_END;
    case 'M': play_music("@a:music00"); return OPENING_REACHED_END;
    case 'P': return picture_cut();
    case 'V': return wait_input(static_cast<uint64_t>(read_opening_number()));
    case 'X': return fade_and_reset(true);
    case 'Y': return picture_dissolve();
    case 'Z': return fade_and_reset(false);
    case 'p':
        // The show goes on after the marker however it was answered: the
        // click or key that answered it is let go first, or the next
        // command's wait would take it as input and end the show.
        wait_with_marker(76, 362);
        wait_input_release();
        return OPENING_REACHED_END;
    case 'Q': *end = true; return OPENING_REACHED_END;
    default: return OPENING_REACHED_END;  // no command: skipped
    }
}

}  // namespace

int read_opening_number() {
    int64_t value = 0;
    bool any = false;
    while (!at_end() && op.data[op.cursor] >= '0' && op.data[op.cursor] <= '9') {
        value = std::min<int64_t>(value * 10 + (op.data[op.cursor] - '0'), INT32_MAX);
        ++op.cursor;
        any = true;
    }
    if (at_end()) {
        if (!any) op.cut = true;
    } else {
        ++op.cursor;  // the byte that ends the number
    }
    return static_cast<int>(value);
}

const char* read_opening_text() {
    std::memset(op.text, 0, sizeof op.text);
    size_t length = 0;
    while (!at_end() && op.data[op.cursor] >= 0x20) {
        if (length < OPENING_TEXT_SIZE - 1) op.text[length++] = static_cast<char>(op.data[op.cursor]);
        ++op.cursor;
    }
    if (at_end()) {
        if (length == 0) op.cut = true;
    } else {
        ++op.cursor;
    }
    // A double-byte character cut in two by the limit is dropped whole.
    size_t whole = 0;
    for (size_t i = 0; i < length;) {
        size_t step = is_sjis_lead_byte(static_cast<uint8_t>(op.text[i])) ? 2 : 1;
        if (i + step > length) break;
        i += step;
        whole = i;
    }
    op.text[whole] = '\0';
    return op.text;
}

void skip_control_bytes() {
    while (!at_end() && op.data[op.cursor] < 0x20) ++op.cursor;
}

int play_opening_data(const uint8_t* data, size_t size) {
    op.data = data;
    op.size = size;
    op.cursor = 0;
    op.cut = false;
    int result = OPENING_REACHED_END;
    bool end = false;
    while (!end && !at_end()) {
        uint8_t command = op.data[op.cursor++];
        result = run_command(command, &end);
        if (result == OPENING_REACHED_END && op.cut) {
            char why[64];
            std::snprintf(why, sizeof why, "the command '%c' is cut short", command);
            damaged(why);
            result = OPENING_DAMAGED;
        }
        if (result != OPENING_REACHED_END) break;
    }
    op.data = nullptr;
    op.size = 0;
    return result;
}

int run_opening_script(uint8_t* buffer) {
    fade_to_black(1);
    wait_for_fade();
    draw_buffer(0);
    shown_buffer(0);
    clear_screen(0);
    set_palette16(picture_palette("@a:korvel.edo"));
    const char* name = OPENING_FILES[op.index];
    FILE* f = open_resource(name, "rb");
    size_t size = std::fread(buffer, 1, OPENING_BUFFER_SIZE, f);
    close_resource(f);
    host_log("opening: play %s", name);
    return play_opening_data(buffer, size);
}

void play_opening() {
    FILE* test = host_fopen(OPENING_FILES[op.index], "rb");
    if (!test) return;
    std::fclose(test);
    auto* buffer = static_cast<uint8_t*>(mem_alloc(OPENING_BUFFER_SIZE));
    run_opening_script(buffer);
    mem_free(buffer);
    op.index = 1 - op.index;
}

int opening_index() { return op.index; }

void reset_opening() { op = Opening{}; }
