// The scene instructions. A scene is built in the hidden frame buffer and
// shown by switching buffers, by a dissolve or by a fade of the palette.
#include "scenario/scene.h"

#include <cstring>

#include "host/host.h"
#include "music/music.h"
#include "platform/timer.h"
#include "platform/transitions.h"
#include "resources/edo.h"
#include "resources/resource.h"
#include "scenario/instructions.h"
#include "scenario/interpreter.h"
#include "scenario/message_window.h"
#include "scenario/variables.h"

// scene_palette is kept up to date even while the screen is faded out, because ext_fade_in takes
// its target colours from here.
SceneState scene;

namespace {

// The palette of the two black screens, colour 0 to 15 as blue, red, green.
constexpr PaletteLevels BUILTIN_PALETTE = {{
    0,  0,  0,  5,  5,  5,  8,  9,  8,  12, 12, 12, 15, 15, 15, 15, 15, 15, 15, 15, 15, 12, 12, 12,
    12, 12, 12, 13, 13, 13, 12, 12, 12, 12, 12, 12, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15,
}};

// A name operand as the fixed buffer of size bytes keeps it: a longer name
// is cut there.
struct Name {
    // 24 + 28 = 52 bytes, more than either limit alone, so one buffer type serves picture, pair
    // and music names.
    char text[PAIR_NAME_SIZE + MUSIC_NAME_LIMIT];
    // The buffer is zeroed first and at most size - 1 bytes are copied, so the text is terminated
    // whatever the operand holds. With size 20, a name of 25 bytes keeps its first 19.
    Name(const char* from, size_t size) {
        std::memset(text, 0, sizeof text);
        if (size > sizeof text) size = sizeof text;
        std::memcpy(text, from, strnlen(from, size - 1));
    }
};

// What follows a drive prefix such as "@a:"; empty for a shorter name.
const char* after_prefix(const char* name) { return std::strlen(name) >= 3 ? name + 3 : ""; }

// True also when text equals prefix; case matters.
bool begins_with(const char* text, const char* prefix) {
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// The two buffers are numbered 0 and 1, and an argument of -1 asks which one is shown. Ask again
// after a switch, since the answer changes with it.
int hidden_buffer() { return 1 - shown_buffer(-1); }

// While the screen is faded out the colours are only remembered. Setting them here would make the
// new picture visible before the scenario's fade-in.
void set_scene_palette(const PaletteLevels& levels) {
    scene.scene_palette = levels;
    if (!scene.screen_faded) set_palette16(&levels);
}

// The picture's file name: the extension becomes "edo".
struct PictureFile {
    char path[256];
    explicit PictureFile(const char* name) {
        const char* p = replace_extension(name, "edo");
        std::strncpy(path, p, sizeof path - 1);
        path[sizeof path - 1] = 0;
    }
};

// The palette is returned by value, so the caller can hold it until the moment the picture is
// shown, which may be halfway through a dissolve.
PaletteLevels load_picture_with_palette(const char* file, int column, int row) {
    load_picture(file, column, row);
    return *picture_palette(file);
}

// Scenario names are Shift-JIS, while the log receives UTF-8.
void log_picture(const char* what, const char* name) {
    char utf8[256];
    host_sjis_to_utf8(name, utf8, sizeof utf8);
    host_log("picture: %s \"%s\"", what, utf8);
}

// Resetting the whole cache also nulls the area pointer, so a second call frees nothing twice.
void forget_cached_picture() {
    if (scene.cache.area) free_area(scene.cache.area);
    scene.cache = PictureCache{};
}

// With whole set, the entire screen is cleared and the window moves into the picture; otherwise
// only the 480 by 300 pixel area starting at x = 80 is blackened and the rest of that buffer
// stays.
void show_black(bool whole) {
    close_message_window();
    if (whole)
        full_screen_message_window();
    else
        reset_message_window();
    draw_buffer(hidden_buffer());
    if (whole)
        clear_screen(0);
    else
        fill_rect(80, 0, 480, 300, 0);
    // draw_buffer(-1) names the buffer just blackened, which now becomes the shown one.
    shown_buffer_deferred(draw_buffer(-1));
    set_scene_palette(BUILTIN_PALETTE);
    // Asked after the switch, so the copy runs from the new black image into the other buffer.
    // Both then match, and a later drawing that covers only part of the hidden buffer starts from
    // what the player sees.
    int shown = shown_buffer(-1);
    copy_rect(shown, 0, 0, PICTURE_COLUMNS, PICTURE_HEIGHT, 1 - shown, 0, 0);
    scene.pair_shown = false;
    host_log(whole ? "picture: black screen" : "picture: black frame");
}

// A full-screen picture puts the window in a frame over its bottom; a
// smaller picture uses the frameless window below it.
void layout_for_picture(int column, int row) {
    // The position decides, not the size. show_picture_at therefore moves a picture of full width
    // to 0, 0 before it calls this.
    if (column == 0 && row == 0)
        full_screen_message_window();
    else
        reset_message_window();
}

// Columns are 8 pixels wide. At column 10 with width 60 the side lines stand at x = 79 and x =
// 560, just outside the picture; they are one pixel taller than it to meet the bottom line. The
// top gets no line.
void black_border_of_480_pixel_picture(int column, int row, int width, int height) {
    fill_rect(column * 8 - 1, row, 1, height + 1, 0);
    fill_rect((column + width) * 8, row, 1, height + 1, 0);
    fill_rect(column * 8, row + height, width * 8, 1, 0);
}

// level is 0 for black or 15 for white. Speed 0 skips the animation and sets a palette of that one
// level at once; other speeds block until the fade is over. scene_palette is left alone, so a
// fade-in can bring the old colours back.
void fade_out(int speed, int level) {
    if (speed != 0) {
        if (level == 0)
            fade_to_black(speed);
        else
            fade_to_white(speed);
        wait_for_fade();
    } else {
        PaletteLevels flat;
        std::memset(flat.level, level, sizeof flat.level);
        set_palette16(&flat);
    }
    scene.screen_faded = true;
}

}  // namespace

void reset_scene_flags() {
    scene.screen_faded = false;
    scene.pair_shown = false;
}

void clear_scene_state() {
    // Must come before the assignment below, which would otherwise overwrite the only pointer to
    // the saved area.
    forget_cached_picture();
    scene = SceneState{};
}

void show_black_screen() { show_black(true); }
void show_black_frame() { show_black(false); }

// Draws into the hidden buffer only: it neither switches buffers nor sets the picture's palette,
// and it points drawing back at the shown buffer at the end.
void show_base_picture(const char* name, int column, int row) {
    int p = shown_buffer(-1);
    draw_buffer(1 - p);
    close_message_window();
    reset_message_window();
    PictureCache& cache = scene.cache;
    if (cache.area && std::strcmp(cache.name, name) == 0) {
        // Put back where it was first drawn, whatever the position asked.
        restore_area(cache.area);
        log_picture("base (cached)", name);
    } else {
        // Also zeroes the name field, so the copy of at most 19 bytes below stays terminated.
        forget_cached_picture();
        PictureFile file(name);
        load_picture_with_palette(file.path, column, row);
        std::strncpy(cache.name, name, PICTURE_NAME_SIZE - 1);
        cache.area = save_area(column, row, picture_width_cols(file.path), picture_height(file.path));
        log_picture("base", name);
    }
    draw_buffer(p);
    scene.pair_shown = false;
}

void show_picture_at(const char* name, int column, int row, int mode) {
    close_message_window();
    int p = shown_buffer(-1), q = 1 - p;
    draw_buffer(q);
    PictureFile file(name);
    int w = picture_width_cols(file.path);
    // A picture of full width only fits at the left edge, so its position operands are ignored.
    // This must precede the load, the copy and the choice of window layout.
    if (w == PICTURE_COLUMNS) column = row = 0;
    PaletteLevels levels = load_picture_with_palette(file.path, column, row);
    int h = picture_height(file.path);
    log_picture(mode != 0 ? "dissolve" : "show", name);
    if (mode != 0) {
        // Half of the pixels come in under the old colours, then the colours
        // change, then the rest.
        dissolve_rect(q, column, row, w, h, p, column, row, 0x55, 3);
        set_scene_palette(levels);
        // 0x55 has every second bit set and 0xFF has all of them, so this pass brings in the
        // pixels that the first one left out.
        dissolve_rect(q, column, row, w, h, p, column, row, 0xFF, 3);
        shown_buffer(q);
    } else {
        // Drawn before the switch so that the border appears together with the picture; 60 columns
        // are 480 pixels. A dissolve gets no border.
        if (w == 60) black_border_of_480_pixel_picture(column, row, w, h);
        shown_buffer_deferred(q);
        set_scene_palette(levels);
        copy_rect(q, 0, 0, PICTURE_COLUMNS, PICTURE_HEIGHT, p, 0, 0);
    }
    layout_for_picture(column, row);
    scene.pair_shown = false;
}

// Unlike show_picture_at, this takes the position as given, draws no border and leaves the
// previous picture in the buffer that becomes hidden.
void show_picture_plain(const char* name, int column, int row) {
    close_message_window();
    draw_buffer(hidden_buffer());
    PictureFile file(name);
    PaletteLevels levels = load_picture_with_palette(file.path, column, row);
    shown_buffer_deferred(draw_buffer(-1));
    set_scene_palette(levels);
    layout_for_picture(column, row);
    scene.pair_shown = false;
    log_picture("swap", name);
}

void show_picture_pair(const char* first, const char* second, int type) {
    discard_message_window();
    full_screen_message_window();
    draw_buffer(hidden_buffer());
    PaletteLevels levels = load_picture_with_palette(PictureFile(first).path, 0, 0);
    shown_buffer_deferred(draw_buffer(-1));
    set_scene_palette(levels);
    // The switch has swapped the roles, so the second picture goes into the buffer that showed the
    // old scene. The scroll needs one picture in each buffer.
    draw_buffer(hidden_buffer());
    load_picture_with_palette(PictureFile(second).path, 0, 0);
    scene.pair_shown = true;
    scene.pair_scroll_type = type;
    draw_buffer(shown_buffer(-1));
    log_picture("pair", first);
    // In a faded screen the scroll would go unseen. pair_shown is already set, so
    // ext_replay_scroll can still run it later.
    if (!scene.screen_faded) replay_pair_scroll();
}

// Instruction handlers --------------------------------------------------------

void ext_base_picture(const InstructionOperands& o) {
    Name name(o.text[0], PICTURE_NAME_SIZE);
    const char* rest = after_prefix(name.text);
    // The match is exact and looks only behind the prefix: "@a:BLACK" gives the black screen,
    // while a bare "BLACK" leaves "CK" here and is loaded as a picture.
    if (std::strcmp(rest, "BLACK") == 0)
        show_black_screen();
    else if (std::strcmp(rest, "S_BLACK") == 0)
        show_black_frame();
    else
        show_base_picture(name.text, 0, 0);
}

void ext_show_picture(const InstructionOperands& o) {
    Name name(o.text[0], PICTURE_NAME_SIZE);
    // The casts restore the sign of 16-bit operands: 0xFFFF becomes -1.
    int column = static_cast<int16_t>(o.value[1]);
    int row = static_cast<int16_t>(o.value[2]);
    int mode = static_cast<int16_t>(o.value[3]);
    const char* rest = after_prefix(name.text);
    auto either = [&](const char* prefix) {
        return begins_with(rest, prefix) || begins_with(name.text, prefix);
    };
    if (either("BLACK")) return show_black_screen();
    if (either("S_BLACK")) return show_black_frame();
    // Pictures whose name begins this way are shown one column, 8 pixels, further left than the
    // operand says.
    if (either("SBLACK")) column -= 1;
    show_picture_at(name.text, column, row, mode);
}

void ext_show_picture_plain(const InstructionOperands& o) {
    Name name(o.text[0], PICTURE_NAME_SIZE);
    show_picture_plain(name.text, static_cast<int16_t>(o.value[1]), static_cast<int16_t>(o.value[2]));
}

void ext_show_pair(const InstructionOperands& o) {
    Name first(o.text[0], PAIR_NAME_SIZE);
    Name second(o.text[1], PAIR_NAME_SIZE);
    show_picture_pair(first.text, second.text, static_cast<int16_t>(o.value[2]));
}

void ext_replay_scroll(const InstructionOperands&) {
    // Showing any other scene clears pair_shown, and without a pair there is nothing to scroll.
    if (scene.pair_shown) replay_pair_scroll();
}

void ext_fade_black(const InstructionOperands& o) {
    int speed = static_cast<int16_t>(o.value[0]);
    host_log("fade: out to black, speed %d", speed);
    fade_out(speed, 0);
}

void ext_fade_white(const InstructionOperands& o) {
    int speed = static_cast<int16_t>(o.value[0]);
    host_log("fade: out to white, speed %d", speed);
    fade_out(speed, 15);
}

void ext_fade_in(const InstructionOperands& o) {
    int speed = static_cast<int16_t>(o.value[0]);
    host_log("fade: in, speed %d", speed);
    // Cleared in both branches, so that set_scene_palette acts on the screen again from here on.
    scene.screen_faded = false;
    if (speed != 0) {
        fade_to_palette(&scene.scene_palette, speed);
        wait_for_fade();
    } else {
        set_palette16(&scene.scene_palette);
    }
}

void ext_play_music(const InstructionOperands& o) {
    Name name(o.text[0], MUSIC_NAME_LIMIT);
    char utf8[128];
    host_sjis_to_utf8(name.text, utf8, sizeof utf8);
    host_log("music: play \"%s\"", utf8);
    play_music(name.text);
}

void ext_stop_music(const InstructionOperands&) {
    host_log("music: stop");
    stop_music();
}

void ext_random(const InstructionOperands& o) {
    // n = 0 would divide by zero: it gives 0.
    int n = o.value[0];
    int value = n != 0 ? next_random() % n : 0;
    // The name has no '@', so the result lands in the local table of the current depth and other
    // depths don't see it.
    set_variable("_RAND", value, interpreter.depth);
}

void ext_seed_random(const InstructionOperands&) { seed_random(host_random_seed(tick_count())); }
