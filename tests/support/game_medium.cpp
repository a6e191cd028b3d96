/*
 * Makes every file's bytes in memory with the encoders and compilers of tools/lib and writes them
 * out in one go. write_game_medium keeps the finished set in a static list, so make_files does its
 * work until it has succeeded once and later calls only write. Pictures go through picture(),
 * which gives them one common palette, and scripts go through scenario(). A builder shows failure
 * by an empty result, and the reason travels up in the shared error string.
 */
#include "tests/support/game_medium.h"

#include <sys/stat.h>

#include <cstdio>
#include <vector>

#include "host/host.h"
#include "tests/support/midi_builder.h"
#include "tools/lib/edo_encoder.h"
#include "tools/lib/gmw_builder.h"
#include "tools/lib/hgo_compiler.h"
#include "tools/lib/parts_bank_builder.h"
#include "tools/lib/sample_pictures.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Closing counts as part of the write: buffered bytes may reach the disk only then, so a full disk
// can first show in fclose. A file that can't be opened skips both calls and is reported the same
// way.
bool put(const std::string& dir, const char* name, const Bytes& bytes, std::string* error) {
    std::string path = dir + "/" + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    bool ok = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (f && std::fclose(f) != 0) ok = false;
    if (!ok) *error = "cannot write " + path;
    return ok;
}

// Levels for 16 distinct colours: blue, red, green per colour.
void levels_of(uint8_t levels[48]) {
    static const uint8_t rgb[16][3] = {{0, 0, 0},   {2, 4, 10},  {5, 8, 13},  {12, 3, 3},
                                       {3, 12, 3},  {3, 3, 12},  {12, 12, 3}, {3, 12, 12},
                                       {12, 3, 12}, {15, 10, 2}, {8, 8, 8},   {10, 15, 10},
                                       {15, 8, 12}, {6, 4, 2},   {15, 15, 6}, {15, 15, 15}};
    for (int c = 0; c < 16; ++c) {
        // The table holds red, green, blue but the levels go blue first: colour 1, {2, 4, 10},
        // becomes 10, 2, 4 at levels[3..5].
        levels[3 * c] = rgb[c][2];
        levels[3 * c + 1] = rgb[c][0];
        levels[3 * c + 2] = rgb[c][1];
    }
}

Bytes picture(int width, int height, const Bytes& pixels) {
    EdoPicture p{width, height, pixels.data(), {}};
    levels_of(p.levels);
    return encode_edo(p, EdoEncodeOptions{});
}

Bytes flat(int width, int height, uint8_t colour) {
    return picture(width, height, Bytes(size_t(width) * height, colour));
}

Bytes bands(int width, int height) {
    Bytes pixels(size_t(width) * height);
    // Squares of 40 pixels whose colour rises by one per step right or down, so equal colours form
    // diagonals. The 1 + keeps colour 0 out: pixel (80, 40) gets 1 + (2 + 1) % 15 = 4, and x = 600
    // in the top row wraps back to 1.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) pixels[size_t(y) * width + x] = uint8_t(1 + (x / 40 + y / 40) % 15);
    return picture(width, height, pixels);
}

// The menu: colour 1 with four panes of the pane colour at the buttons, and a
// white strip at rows 320.. for the captions' background.
Bytes menu_picture(uint8_t pane) {
    Bytes pixels(640 * 400, 1);
    // The panes cover the same rectangles main_menu_file gives its buttons; change both together
    // or the lit picture no longer matches the buttons.
    for (int top : GAME_MENU_TOPS)
        for (int y = top; y < top + 40; ++y)
            for (int x = GAME_MENU_LEFT; x < GAME_MENU_LEFT + 176; ++x) pixels[size_t(y) * 640 + x] = pane;
    for (int y = 328; y < 400; ++y)
        for (int x = 0; x < 640; ++x) pixels[size_t(y) * 640 + x] = 15;
    return picture(640, 400, pixels);
}

Bytes main_menu_file(std::string* error) {
    GmwMenu m;
    GmwHeader& h = m.header;
    h.initial = 2;
    // Widths and left edges count in units of 8 pixels, heights and tops in pixels: 22 * 8 = 176,
    // the width of a pane.
    h.menu_width = 22;
    h.menu_height = 40;
    // Every slot is first marked as the end, so any slot after the four filled below closes the
    // list.
    for (GmwButton& b : h.buttons) b = GmwButton{GMW_END_ID};
    const int16_t ids[4] = {2, 1, 3, 4};
    for (int i = 0; i < 4; ++i) {
        // Up and down wrap around. For i = 0, up is ids[3] = 4 and down is ids[1] = 1; adding 3
        // instead of taking 1 away keeps the index from going negative.
        int16_t up = ids[(i + 3) % 4], down = ids[(i + 1) % 4];
        h.buttons[i] = GmwButton{
            ids[i], GAME_MENU_LEFT / 8, int16_t(GAME_MENU_TOPS[i]), 22, 40, -1, 0, ids[i], ids[i], up, down};
    }
    m.captions = {{2, host_sjis("物語を始めます。")},
                  {1, host_sjis("続きから遊びます。")},
                  {3, host_sjis("おまけを見ます。")},
                  {4, host_sjis("ゲームを終わります。")}};
    return build_gmw_file(m, error);
}

Bytes scenario(const std::string& source, std::string* error) {
    Bytes out;
    std::vector<std::string> errors;
    // Only the first compile error is passed on; the empty result is what make_files tests.
    if (!hgo_compile("medium.src", source.data(), source.size(), &out, &errors)) {
        *error = errors.empty() ? "scenario" : errors[0];
        return {};
    }
    return out;
}

Bytes sjis_text(const char* utf8) {
    char out[2048];
    host_utf8_to_sjis(utf8, out, sizeof out);
    return Bytes(out, out + std::string(out).size());
}

// The files, made once per process (encoding the pictures takes a while
// under the sanitizers).
bool make_files(std::vector<std::pair<std::string, Bytes>>* files, std::string* error) {
    std::vector<BankPart> parts;
    const int firsts[5] = {0, 10, 30, 40, 50};
    for (int style = 0; style < 5; ++style) {
        // Style 4 has the narrow margin, 1 column and 2 pixels, against 2 and 16 for the others.
        int margin_columns = style == 4 ? 1 : 2, margin_pixels = style == 4 ? 2 : 16;
        std::vector<BankPart> tiles =
            sample_frame_parts(firsts[style], margin_columns, margin_pixels, 0, 15, 5);
        parts.insert(parts.end(), tiles.begin(), tiles.end());
    }
    Bytes bank = build_parts_bank(parts, error);
    Bytes menu = main_menu_file(error);
    Bytes start =
        scenario("*MAIN\nshow \"@a:scene\", 0, 0, 0\nfadein 1\nautosave\n本編です。\\P\nstop\n", error);
    Bytes omake = scenario("*MAIN\nshow \"@a:title\", 0, 0, 0\nfadein 1\nおまけです。\\P\nstop\n", error);
    // The list is assigned only after this check, so a failed run leaves it empty and the next
    // call tries again.
    if (bank.empty() || menu.empty() || start.empty() || omake.empty()) return false;
    *files = {
        {"KORVEL.EDO", flat(320, 200, 9)},
        {"TITLE.EDO", bands(640, 400)},
        {"OFF.EDO", menu_picture(2)},
        {"ON.EDO", menu_picture(14)},
        {"SCENE.EDO", bands(640, 300)},
        {"MMENU.GMW", menu},
        {"BANK00.ITW", bank},
        {"START.HGO", start},
        {"OMAKE.HGO", omake},
        {"MUSIC00.MID", midi_test_tune(3000)},
        {"MUSIC01.MID", midi_test_tune(4000)},
        {"OPENING1.DAT", sjis_text("F@a:scene.edo\r\nV10\r\n*1\r\n一番目の幕\r\nQ\r\n")},
        {"OPENING2.DAT", sjis_text("P@a:scene.edo\r\nV10\r\n*1\r\n二番目の幕\r\nQ\r\n")},
    };
    return true;
}

}  // namespace

bool write_game_medium(const std::string& dir, std::string* error) {
    static std::vector<std::pair<std::string, Bytes>> files;
    if (files.empty() && !make_files(&files, error)) return false;
    // The result is ignored because the directory may exist already; if it really can't be made,
    // the first put() fails. Parent directories are not created.
    mkdir(dir.c_str(), 0777);
    for (const auto& [name, bytes] : files)
        if (!put(dir, name.c_str(), bytes, error)) return false;
    return true;
}
