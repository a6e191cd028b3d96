/*
 * Draws frames and the blinking wait marker on the headless display and checks them by reading
 * pixels back. The frame tests write a tile bank to the test's medium and load it into slot 0
 * before drawing. Frame positions count cells of 16 x 20 pixels, and the margins lie outside those
 * cells. The marker tests feed wait_with_marker from an input script, so its ticks of 20 ms can be
 * counted exactly.
 */
#include "display/frames.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "display_fixture.h"
#include "host/headless/headless.h"
#include "platform/input.h"
#include "platform/text.h"
#include "platform/timer.h"
#include "resources/parts_bank.h"
#include "resources/resource.h"
#include "resources/system_reset.h"
#include "tests/support/temp_dir.h"
#include "tools/lib/parts_bank_builder.h"
#include "tools/lib/sample_pictures.h"

namespace {

// Tiles of one colour each: tile id k of a style is colour k + 1.
std::vector<BankPart> solid_tiles(int first, int mx, int my) {
    std::vector<BankPart> parts;
    for (int i = 0; i < 9; ++i) {
        // The nine tiles stand in three rows of three: the middle column is 16 wide, the middle
        // row 10 high, and the margins set the rest. With mx 2 and my 16 a corner is 16 x 16; with
        // 1 and 2 it is 8 x 2.
        int w = i % 3 == 1 ? 16 : mx * 8, h = i / 3 == 1 ? 10 : my;
        parts.push_back({first + i, false, w, h, -1, std::vector<uint8_t>(size_t(w) * h, uint8_t(i + 1))});
    }
    return parts;
}

class Frames : public DisplayTest {
protected:
    ViewDirs* view = nullptr;
    void SetUp() override {
        DisplayTest::SetUp();
        // Made here and not as a plain member, which would be built before DisplayTest::SetUp
        // resets the system.
        view = new ViewDirs();
        install_keyboard_handler();
        install_mouse_handler();
        clear_screen(12);
    }
    void TearDown() override {
        system_reset();
        delete view;
    }
    // Writes the parts as a bank file and loads it by its resource name. A failed assertion leaves
    // just this helper, so the calling test goes on.
    void load_bank(const std::vector<BankPart>& parts) {
        std::string error;
        std::vector<uint8_t> bank = build_parts_bank(parts, &error);
        ASSERT_FALSE(bank.empty()) << error;
        view->dir.write("medium/BANK00.ITW", std::string(bank.begin(), bank.end()));
        ASSERT_EQ(load_parts_bank(0, "@a:bank00.itw"), 0);
    }
    uint8_t at(int x, int y) { return *pixel_ptr(x, y); }
};

}  // namespace

TEST_F(Frames, StartupFrameTilesStandWhereDescribed) {
    load_bank(solid_tiles(0, 2, 16));
    draw_frame(10, 18, 20, 1, 0);
    struct Probe {
        int x, y;
        uint8_t colour;
    };
    // Cell (10, 18) puts the interior at x 160, y 360; 20 cells by 1 line make it 320 x 20, two
    // fill tiles high. The margins of 16 set the corner at 144, 344, and the frame ends before
    // 496, 396.
    const Probe probes[] = {
        {144, 344, 1},  {159, 359, 1},  {160, 344, 2},  {479, 359, 2},  {480, 344, 3}, {495, 359, 3},
        {144, 360, 4},  {160, 365, 5},  {480, 379, 6},  {144, 380, 7},  {300, 395, 8}, {495, 395, 9},
        {143, 350, 12}, {496, 350, 12}, {300, 343, 12}, {300, 396, 12},
    };
    for (const Probe& p : probes) EXPECT_EQ(at(p.x, p.y), p.colour) << p.x << "," << p.y;
    SavedArea* area = save_frame_area(10, 18, 20, 1, 0);
    EXPECT_EQ(area->column, 18);
    EXPECT_EQ(area->row, 344);
    int strips = 0;
    while (strips < SAVED_AREA_STRIPS && area->strips[strips]) ++strips;
    EXPECT_EQ(strips, 6);  // 52 rows
    EXPECT_EQ(area->strips[0]->width, 44 * 8);
    EXPECT_EQ(area->strips[5]->height, 2);
    free_area(area);
}

TEST_F(Frames, StylesMarginsAndMissingTiles) {
    std::vector<BankPart> tiles = solid_tiles(50, 1, 2);
    tiles.erase(tiles.begin() + 4);  // no fill tile
    load_bank(tiles);
    set_frame_style(4, 1, 2, 50);
    set_frame_style(8, 9, 9, 9);  // outside the table: ignored
    EXPECT_EQ(frame_style(4).first_tile, 50);
    // open_frame returns what it covers, so the restore below can bring back the 12s. The interior
    // starts at x 5 * 16 = 80, y 2 * 20 = 40; margins of 8 and 2 put the corner at 72, 38.
    SavedArea* area = open_frame(5, 2, 3, 1, 4);
    EXPECT_EQ(at(72, 38), 1) << "left tiles at column 9";
    EXPECT_EQ(at(71, 38), 12);
    EXPECT_EQ(at(80, 45), 12) << "the missing fill tile draws nothing";
    EXPECT_EQ(at(80, 40), 12);
    EXPECT_EQ(at(128, 40), 6) << "right edge after three fill places";
    EXPECT_EQ(at(80, 60), 8) << "bottom row at line 3";
    restore_area_and_free(area);
    for (int x = 60; x < 150; ++x) ASSERT_EQ(at(x, 40), 12) << x;
    // No middle tiles: the right-hand tiles stand at the interior's column.
    clear_screen(12);
    draw_frame(5, 2, 0, 0, 4);
    EXPECT_EQ(at(72, 38), 1);
    EXPECT_EQ(at(80, 38), 3);
    EXPECT_EQ(at(80, 40), 9) << "the bottom row follows the top row";
}

TEST_F(Frames, MarkerBlinksAndLeavesThePictureAsItWas) {
    init_text_renderer();
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 640; ++x) *pixel_ptr(x, y) = uint8_t((x * 7 + y) % 16);
    std::vector<uint8_t> before(640 * 400);
    for (int y = 0; y < 400; ++y) std::memcpy(&before[y * 640], pixel_ptr(0, y), 640);
    // A decide while the marker shows; a cancel while it is hidden (the
    // second wait first sees the click released two ticks later).
    ASSERT_TRUE(headless_set_script("wait 10\nclick left 5 5\nwait 28\nclick right 5 5\nwait 5", "test"));
    struct Case {
        int result;
        uint64_t ms;
    };
    // Tick 10 falls in the first 24 shown ticks and tick 30 in the 19 hidden ones after them; both
    // ways out must leave the picture whole. A tick is 20 ms.
    for (Case c : {Case{1, 10 * 20}, Case{-1, 30 * 20}}) {
        uint64_t start = headless_now_ms();
        EXPECT_EQ(wait_with_marker(70, 300), c.result);
        EXPECT_EQ(headless_now_ms() - start, c.ms);
        for (int y = 0; y < 400; ++y) ASSERT_EQ(std::memcmp(&before[y * 640], pixel_ptr(0, y), 640), 0) << y;
    }
}

TEST_F(Frames, FramedMessageLineScreenshot) {
    // A scene, a frame from sample tiles and one message line in the
    // message window's place; written to the build tree to be looked at.
    uint8_t levels[48];
    std::vector<uint8_t> scene = make_sample_picture(SAMPLE_FLAT, 640, 400, levels);
    load_bank(sample_frame_parts(0, 2, 16, 14, 2, 1));
    init_text_renderer();
    PaletteLevels palette;
    std::memcpy(palette.level, levels, 48);
    set_palette16(&palette);
    for (int y = 0; y < 400; ++y) std::memcpy(pixel_ptr(0, y), &scene[size_t(y) * 640], 640);
    // The interior is x 32..607, y 300..359, three lines of 20 pixels; text column 4 is x 32, its
    // left edge.
    SavedArea* area = open_frame(2, 15, 36, 3, 0);
    draw_text(4, 300, 0x100 | 2, -1, SJ("「今日はいい天気ですね。散歩に行きませんか？」"));
    draw_text(4, 320, 0x100 | 2, -1, SJ("ＡＢＣ　１２３　abc 123"));
    draw_text_large(4, 340, 0x100 | 2, -1, SJ("大きな文字"));
    drain();
    std::string path = std::string(NOVARI_BINARY_DIR) + "/framed_message.png", error;
    ASSERT_TRUE(headless_capture_png(path.c_str(), &error)) << error;
    // Ink of the text in the interior, the frame's border around it.
    int ink = 0;
    for (int y = 300; y < 316; ++y)
        for (int x = 32; x < 600; ++x) ink += at(x, y) == 2;
    EXPECT_GT(ink, 400);
    EXPECT_EQ(at(18, 290), 2) << "the border line of the top-left corner";
    EXPECT_EQ(at(100, 330), 1) << "the fill between the lines";
    restore_area_and_free(area);
}

TEST_F(Frames, MarkerShowsFor24TicksAndHidesFor19) {
    init_text_renderer();
    // Whether the marker's ink (15) stands in its place, tick by tick.
    static std::vector<bool> shown;
    // Static, so the handler can reach it without a capture; cleared because it outlives one run
    // of the test.
    shown.clear();
    add_tick_handler([] {
        bool ink = false;
        for (int y = 300; y < 320; ++y)
            for (int x = 560; x < 584; ++x) ink = ink || *pixel_ptr(x, y) == 15;
        shown.push_back(ink);
    });
    ASSERT_TRUE(headless_set_script("wait 100\npress Enter\nwait 5", "test"));
    EXPECT_EQ(wait_with_marker(70, 300), 1);
    // Lengths of the runs of shown and hidden ticks.
    std::vector<int> runs;
    for (size_t i = 0; i < shown.size(); ++i) {
        if (i == 0 || shown[i] != shown[i - 1]) runs.push_back(0);
        ++runs.back();
    }
    ASSERT_FALSE(shown.empty());
    EXPECT_TRUE(shown.front()) << "shown from the first tick";
    // 24 + 19 + 24 + 19 = 86, so Enter at tick 100 cuts the third showing to 14.
    EXPECT_EQ(runs, (std::vector<int>{24, 19, 24, 19, 14})) << "Enter at tick 100 decides";
}
