/*
 * Checks the display code against a headless host, so the picture that would reach the screen can
 * be read back as data. Several tests follow one path: draw or change a setting, call drain(),
 * then inspect the result of last_frame(). Others check arithmetic or return values directly, such
 * as scroll wrapping, dialog placement and the messages the paint handler claims. The display
 * functions work on state held outside the tests, so the order of calls within a test matters, and
 * steps often build on what earlier steps left behind.
 */
#include <cstring>
#include <string>

#include "host/common/png_io.h"
#include "tests/display/display_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using PresentationTest = DisplayTest;

// Uses EXPECT because a fatal gtest assertion needs a function returning void. If the host has no
// frame to give, the test is marked failed and the caller goes on with whatever the zeroed frame
// holds.
HeadlessFrame last_frame() {
    HeadlessFrame frame{};
    EXPECT_TRUE(headless_frame(&frame));
    return frame;
}

// The ASSERT inside returns from this helper alone, so a test that calls it carries on after a
// failure. The count of 3 passed to the host includes the end entry.
void set_menu(HostWindow window) {
    static const HostMenuItem items[] = {
        {HOST_MENU_SUBMENU, 0, "&File"},
        {HOST_MENU_COMMAND, 101, "E&xit"},
        {HOST_MENU_END, 0, nullptr},
    };
    ASSERT_TRUE(host_set_menu(window, items, 3, -1));
}

TEST_F(PresentationTest, PaintStretchesThePictureOverTheClient) {
    for (const auto& size : CLIENT_SIZES) {
        set_client(size[0], size[1]);
        EXPECT_EQ(client_width(), size[0]);
        EXPECT_EQ(client_height(), size[1]);
        HostRect painted = last_frame().picture_rect;
        EXPECT_EQ(painted, (HostRect{0, 0, size[0], size[1]}));
    }
}

// Walks through one full-screen session in order: enter, show the menu strip, hide it, leave.
// Later checks depend on the state left by the earlier ones.
TEST_F(PresentationTest, FullScreenKeepsThePictureBetweenBands) {
    set_menu(window);
    fill_rect(0, 0, 640, 400, 5);
    ASSERT_TRUE(enter_full_screen());
    EXPECT_TRUE(enter_full_screen());  // already in force
    drain();
    EXPECT_TRUE(in_full_screen());
    EXPECT_EQ(client_width(), 640);
    EXPECT_EQ(client_height(), 480);
    // The 400 picture rows sit in the middle of 480, leaving (480 - 400) / 2 = 40 rows above and
    // below.
    EXPECT_EQ(picture_top_offset(), 40);
    EXPECT_EQ(menu_bar_height(), 20);
    EXPECT_EQ(last_frame().picture_rect, (HostRect{0, 40, 640, 440}));

    // Full screen: no scaling, the rectangle moves down by the top offset.
    invalidate_area(8, 10, 16, 20);
    // The area is given as x, y, width and height, the result as edges: 8 + 16 = 24 on the right,
    // 10 + 40 = 50 at the top and 50 + 20 = 70 at the bottom.
    EXPECT_EQ(pending(), (HostRect{8, 50, 24, 70}));
    drain();

    // The strip slides in over the top band; the client area starts under
    // it, so the picture stays at screen rows 40..439.
    host_send_message(window, WM_SYSCOMMAND, SC_KEYMENU, 0);
    drain();
    EXPECT_TRUE(full_screen_menu_shown());
    EXPECT_EQ(picture_top_offset(), 20);
    HeadlessFrame frame = last_frame();
    EXPECT_TRUE(frame.menu_shown);
    // The frame's rectangle is relative to the client area, which now begins 20 rows down, so 20 +
    // 20 gives the unchanged screen row 40.
    EXPECT_EQ(frame.picture_rect.top + menu_bar_height(), 40);
    show_full_screen_menu(true);  // already shown: nothing
    EXPECT_EQ(picture_top_offset(), 20);
    // A high word of 0xFFFF with a zero lparam is how Windows reports that a menu has closed,
    // which takes the strip away again.
    host_send_message(window, WM_MENUSELECT, 0xFFFF0000u, 0);
    drain();
    EXPECT_FALSE(full_screen_menu_shown());
    EXPECT_EQ(picture_top_offset(), 40);

    leave_full_screen();
    drain();
    EXPECT_FALSE(in_full_screen());
    EXPECT_EQ(picture_top_offset(), 0);
    EXPECT_EQ(client_width(), 640);
    EXPECT_EQ(client_height(), 400);
    EXPECT_EQ(last_frame().picture_rect, (HostRect{0, 0, 640, 400}));
    // The strip handler is gone with full screen.
    host_send_message(window, WM_SYSCOMMAND, SC_KEYMENU, 0);
    EXPECT_FALSE(full_screen_menu_shown());
    leave_full_screen();  // in a window: nothing
    EXPECT_FALSE(in_full_screen());
}

TEST_F(PresentationTest, AFailedFullScreenIsNeverTriedAgain) {
    headless_refuse_full_screen(true);
    EXPECT_FALSE(enter_full_screen());
    EXPECT_FALSE(in_full_screen());
    EXPECT_FALSE(full_screen_available());
    EXPECT_EQ(picture_top_offset(), 0);
    // The host would now accept full screen, so the second refusal can only come from the
    // remembered failure.
    headless_refuse_full_screen(false);
    EXPECT_FALSE(enter_full_screen());
    EXPECT_FALSE(in_full_screen());
}

void no_op() {}

TEST_F(PresentationTest, SwitchingOftenKeepsOneExitHandler) {
    // Twice as many rounds as there are slots: if every switch took a new slot, the table would be
    // full halfway through.
    for (int i = 0; i < 2 * EXIT_HANDLER_SLOTS; ++i) {
        ASSERT_TRUE(enter_full_screen());
        leave_full_screen();
    }
    int slot = add_exit_handler(no_op);
    EXPECT_LT(slot, EXIT_HANDLER_SLOTS);
    // Both handlers are taken out again so that this test leaves neither of them registered.
    remove_exit_handler(no_op);
    remove_exit_handler(leave_full_screen);
}

TEST_F(PresentationTest, ScrollOffsetsWrap) {
    struct Case {
        int columns, rows, sx, sy;
    };
    // Columns wrap with a period of 160 into -80..79 and rows with a period of 800 into -400..399.
    // So 170 - 160 = 10 and -90 + 160 = 70, while exactly 80 or 400 comes out negative.
    const Case cases[] = {{170, 0, 10, 0},   {-90, 0, 70, 0},  {0, 800, 0, 0},   {0, -401, 0, 399},
                          {79, 0, 79, 0},    {80, 0, -80, 0},  {-80, 0, -80, 0}, {-81, 0, 79, 0},
                          {0, 400, 0, -400}, {0, 399, 0, 399}, {5, -7, 5, -7}};
    for (const Case& c : cases) {
        set_scroll_offset(c.columns, c.rows);
        EXPECT_EQ(scroll_offset_columns(), c.sx) << c.columns;
        EXPECT_EQ(scroll_offset_rows(), c.sy) << c.rows;
    }
}

TEST_F(PresentationTest, ScrollViewShowsTheOtherBufferAttached) {
    draw_buffer(0);
    fill_rect(0, 0, 640, 400, 1);
    draw_buffer(1);
    fill_rect(0, 0, 640, 400, 2);
    create_scroll_buffer();
    struct Case {
        int columns, rows;
        int x, y;  // a pixel of the view
        uint8_t colour;
    };
    // Offsets count columns of 8 pixels and single rows. An offset of 10 moves the view 80 pixels,
    // so buffer 0 ends at x = 559 and buffer 1 begins at 560. In the last case row 399 would show
    // colour 2 if the row offset were applied.
    const Case cases[] = {
        {10, 0, 559, 0, 1},  {10, 0, 560, 0, 2},  // shown, then the other on its right
        {-10, 0, 79, 0, 2},  {-10, 0, 80, 0, 1},  // the other on its left
        {0, 30, 0, 369, 1},  {0, 30, 0, 370, 2},  // below
        {0, -30, 0, 29, 2},  {0, -30, 0, 30, 1},  // above
        {10, 30, 0, 399, 1},                      // a column offset wins over the rows
    };
    for (const Case& c : cases) {
        set_scroll_offset(c.columns, c.rows);
        drain();
        const HeadlessFrame frame = last_frame();
        EXPECT_EQ(frame.pixels[c.y * 640 + c.x], c.colour) << c.columns << "," << c.rows;
    }
    set_scroll_offset(0, 0);
    drain();
    EXPECT_EQ(last_frame().pixels[0], 1);
    free_scroll_buffer();
    EXPECT_EQ(scroll_buffer(), nullptr);
}

TEST_F(PresentationTest, PaintHandlerClaimsItsMessages) {
    const struct {
        uint32_t message;
        int claimed;
    } cases[] = {{WM_PAINT, 1}, {WM_MOVE, 1}, {WM_SIZE, 1}, {WM_KEYDOWN, 0}, {WM_COMMAND, 0}};
    for (const auto& c : cases) {
        // WM_SIZE carries the height in the high word and the width in the low word.
        intptr_t size = (400 << 16) | 640;
        EXPECT_EQ(paint_handler(window, c.message, 0, size), c.claimed) << c.message;
    }
    // Destroying the window must leave a WM_QUIT in the queue, whose wparam is the exit code.
    EXPECT_EQ(paint_handler(window, WM_DESTROY, 0, 0), 1);
    HostMessage msg{};
    ASSERT_TRUE(host_peek_message(&msg, true));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wparam, 0u);
}

TEST_F(PresentationTest, DialogsAreCentredAndKeptOnTheScreen) {
    struct Case {
        HostRect dialog, reference;
        int x, y;
    };
    // First case: the reference centre (420, 310) less half the dialog (100, 50) gives (320, 260).
    // The third would land at (1800, 1050) and is pulled back to 1920 - 200 and 1080 - 100. A
    // negative x becomes 0 without a further check of the right edge, which is why the two dialogs
    // of width 2000 end at different places.
    const Case cases[] = {
        {{0, 0, 200, 100}, {100, 100, 740, 520}, 320, 260},
        {{0, 0, 200, 100}, {-300, -300, 0, 0}, 0, 0},
        {{0, 0, 200, 100}, {1800, 1000, 2000, 1200}, 1720, 980},
        {{0, 0, 2000, 100}, {100, 0, 1900, 100}, -80, 0},  // wider than the screen, centred x >= 0
        {{0, 0, 2000, 100}, {0, 0, 1000, 100}, 0, 0},      // centred x < 0
    };
    for (const Case& c : cases) {
        int x = 0, y = 0;
        centred_position(&c.dialog, &c.reference, 1920, 1080, &x, &y);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
    }
}

TEST_F(PresentationTest, CaptureGivesTheShownPictureThroughItsColours) {
    // The levels go in as green, red, blue, as the palette checks below show. A level of 0..15
    // becomes a byte by multiplying by 17: 15 gives 255 and 8 gives 136.
    set_palette_entry(3, 15, 0, 8);
    fill_rect(16, 8, 8, 4, 3);
    drain();
    TempDir dir;
    std::string path = dir.path("shot.png");
    std::string error;
    ASSERT_TRUE(headless_capture_png(path.c_str(), &error)) << error;
    PngImage image;
    ASSERT_TRUE(png_read_file(path.c_str(), &image, &error)) << error;
    ASSERT_TRUE(image.indexed);
    EXPECT_EQ(image.width, 640);
    EXPECT_EQ(image.height, 400);
    EXPECT_EQ(image.pixels[8 * 640 + 16], 3);
    EXPECT_EQ(image.pixels[7 * 640 + 16], 0);
    EXPECT_EQ(image.palette[3].red, 0);
    EXPECT_EQ(image.palette[3].green, 255);
    EXPECT_EQ(image.palette[3].blue, 136);

    // Only a colour changes here, not a pixel, so the hash has to cover the palette too. Restoring
    // the level must bring back the same hash.
    uint64_t hash = headless_frame_hash();
    set_palette_entry(3, 15, 0, 9);
    drain();
    EXPECT_NE(headless_frame_hash(), hash);
    set_palette_entry(3, 15, 0, 8);
    drain();
    EXPECT_EQ(headless_frame_hash(), hash);
}

}  // namespace
