/*
 * Checks the picture buffers pixel by pixel: addressing, selection, filling, copying, saved blocks
 * and the areas marked for repaint. Tests that move pixels write a computed pattern first and
 * compare the result with the pattern at the source position. Repaint tests read pending() and
 * call drain() between steps, so that marked areas do not merge. Copies and blocks count
 * horizontally in columns of 8 pixels, fills in single pixels.
 */
#include <climits>
#include <cstring>
#include <vector>

#include "tests/display/display_fixture.h"

namespace {

using FrameBufferTest = DisplayTest;

// Fills the draw buffer with a pattern that tells every pixel apart.
void fill_pattern(int buffer) {
    for (int y = 0; y < PICTURE_HEIGHT; ++y) {
        for (int x = 0; x < PICTURE_WIDTH; ++x) {
            *pixel_ptr_in(x, y, buffer) = static_cast<uint8_t>(x * 7 + y * 13);
        }
    }
}

// The value fill_pattern stores at (x, y), computed without reading a buffer, so a test can tell
// which source pixel arrived. It wraps at 256: pattern(63, 0) is 441 - 256 = 185.
uint8_t pattern(int x, int y) { return static_cast<uint8_t>(x * 7 + y * 13); }

TEST_F(FrameBufferTest, BuffersAreBottomUpBitmaps) {
    const uint8_t* base = draw_buffer_base();
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base[0], 40);
    EXPECT_EQ(base[4] | base[5] << 8, 640);
    EXPECT_EQ(base[8] | base[9] << 8, 400);
    EXPECT_EQ(base[12], 1);
    EXPECT_EQ(base[14], 8);
    struct Case {
        int x, y;
        ptrdiff_t offset;  // -1: outside
    };
    // Pixels start at 1064, after the 40-byte header and 256 colours of 4 bytes. Row 0 is stored
    // last, so (0, 0) is at 1064 + 399 * 640 = 256424, and each row down subtracts 640.
    const Case cases[] = {{0, 0, 256424},   {639, 0, 257063}, {0, 399, 1064}, {5, 10, 256424 - 6400 + 5},
                          {-1, 0, -1},      {640, 0, -1},     {0, -1, -1},    {0, 400, -1},
                          {INT_MIN, 0, -1}, {0, INT_MAX, -1}};
    for (const Case& c : cases) {
        uint8_t* at = pixel_ptr(c.x, c.y);
        if (c.offset < 0) {
            EXPECT_EQ(at, nullptr) << c.x << "," << c.y;
        } else {
            EXPECT_EQ(at - base, c.offset) << c.x << "," << c.y;
        }
    }
}

TEST_F(FrameBufferTest, BufferSelection) {
    // Selecting 3 gives buffer 1; the -1 after it asks for the number and leaves the selection
    // alone, as the base address then shows.
    EXPECT_EQ(draw_buffer(3), 1);
    EXPECT_EQ(draw_buffer(-1), 1);
    EXPECT_EQ(draw_buffer_base(), reinterpret_cast<uint8_t*>(frame_buffer(1)));
    // Without a scroll buffer, -1 names buffer 1.
    EXPECT_EQ(pixel_ptr_in(0, 0, SCROLL_BUFFER), pixel_ptr_in(0, 0, 1));

    // The ring keeps 16 slots; the counter may run below zero.
    draw_buffer(0);
    push_draw_buffer();
    draw_buffer(1);
    push_draw_buffer();
    draw_buffer(0);
    EXPECT_EQ(pop_draw_buffer(), 1);
    EXPECT_EQ(pop_draw_buffer(), 0);
    for (int i = 0; i < 40; ++i) pop_draw_buffer();
    for (int i = 0; i < 40; ++i) push_draw_buffer();
}

TEST_F(FrameBufferTest, ShowingRepaintsOnlyOnChange) {
    HeadlessFrame frame{};
    ASSERT_TRUE(headless_frame(&frame));
    uint64_t frames = frame.frames;
    shown_buffer(0);
    EXPECT_FALSE(window_paint_pending(nullptr));
    ASSERT_TRUE(headless_frame(&frame));
    EXPECT_EQ(frame.frames, frames);

    shown_buffer(1);  // repaints at once
    EXPECT_FALSE(window_paint_pending(nullptr));
    ASSERT_TRUE(headless_frame(&frame));
    EXPECT_EQ(frame.frames, frames + 1);

    shown_buffer_deferred(0);  // true colour: waits for the next repaint
    ASSERT_TRUE(headless_frame(&frame));
    EXPECT_EQ(frame.frames, frames + 1);
    EXPECT_EQ(shown_buffer(-1), 0);
}

TEST_F(FrameBufferTest, FillClipsAndMarksTheClippedArea) {
    fill_rect(-8, 0, 16, 1, 9);
    for (int x = 0; x < 8; ++x) EXPECT_EQ(*pixel_ptr(x, 0), 9);
    EXPECT_EQ(*pixel_ptr(8, 0), 0);
    EXPECT_EQ(*pixel_ptr(0, 1), 0);
    EXPECT_EQ(pending(), (HostRect{0, 0, 8, 1}));
    drain();

    // Rows outside the picture are skipped; the marked area keeps y and height.
    fill_rect(630, -5, 100, 10, 3);
    EXPECT_EQ(*pixel_ptr(639, 4), 3);
    EXPECT_EQ(*pixel_ptr(629, 4), 0);
    // x is cut, 630 + 100 to 640, but y stays -5 and the bottom is -5 + 10 = 5, though rows 0..4
    // alone lie in the picture.
    EXPECT_EQ(pending(), (HostRect{630, -5, 640, 5}));
    drain();

    // Nothing to do: nothing marked, nothing written.
    const int nothing[][4] = {{640, 0, 8, 8},
                              {-8, 0, 8, 8},
                              {0, 0, 8, 0},
                              {0, 0, 0, 8},
                              {INT_MAX, 0, INT_MAX, 1},
                              {0, INT_MAX - 1, 8, INT_MAX}};
    // In the rows with INT_MAX, x + width or y + height leaves the range of int, so the clipping
    // cannot rely on a plain int sum.
    for (const auto& r : nothing) fill_rect(r[0], r[1], r[2], r[3], 5);
    fill_rect(0, 400, 8, INT_MAX, 5);
    fill_rect(0, INT_MIN, 8, 10, 5);
    EXPECT_EQ(*pixel_ptr(0, 0), 9);
}

TEST_F(FrameBufferTest, DrawingIntoTheHiddenBufferNeverInvalidates) {
    draw_buffer(1);
    fill_rect(0, 0, 640, 400, 4);
    // 16 x 4 pixels are the 2 columns by 4 rows that save_rect is given below. malloc leaves the
    // block unset; save_rect fills in its header before the two draws read it.
    PixelBlock* block = static_cast<PixelBlock*>(std::malloc(pixel_block_size(16, 4)));
    save_rect(0, 0, 2, 4, block);
    restore_rect(1, 1, block);
    draw_rect_keyed(1, 1, block);
    copy_rect(0, 0, 0, 80, 400, 1, 0, 0);
    EXPECT_FALSE(window_paint_pending(nullptr));
    std::free(block);
    // Copying into the shown buffer does invalidate, from any draw buffer.
    copy_rect(1, 0, 0, 1, 1, 0, 0, 0);
    EXPECT_EQ(pending(), (HostRect{0, 0, 8, 1}));
}

TEST_F(FrameBufferTest, CopyRectClipsAndHandlesOverlap) {
    fill_pattern(0);
    // One row down within one buffer: bottom-up, an exact copy one row lower.
    copy_rect(0, 2, 10, 4, 20, 0, 2, 11);
    // Source rows 10..29 land on 11..30. Copying from row 10 downwards would overwrite row 11
    // before it is read, and row 10 would repeat through the whole area.
    for (int y = 11; y < 31; ++y) {
        for (int x = 16; x < 48; ++x) ASSERT_EQ(*pixel_ptr(x, y), pattern(x, y - 1)) << x << "," << y;
    }
    // One row up.
    fill_pattern(0);
    copy_rect(0, 2, 11, 4, 20, 0, 2, 10);
    for (int y = 10; y < 30; ++y) ASSERT_EQ(*pixel_ptr(20, y), pattern(20, y + 1));

    // A negative source column shortens the width and moves the target.
    fill_pattern(0);
    std::memset(frame_buffer(1)->pixels, 0, PICTURE_PIXELS_SIZE);
    // Columns -2 and -1 do not exist, so 8 of the 10 remain and the target moves from column 10 to
    // 12: pixels 96 to 159. Buffer 1 was cleared so that the pixels beside them read 0.
    copy_rect(0, -2, 0, 10, 1, 1, 10, 0);
    EXPECT_EQ(*pixel_ptr_in(95, 0, 1), 0);
    EXPECT_EQ(*pixel_ptr_in(96, 0, 1), pattern(0, 0));
    EXPECT_EQ(*pixel_ptr_in(159, 0, 1), pattern(63, 0));
    EXPECT_EQ(*pixel_ptr_in(160, 0, 1), 0);

    // Rows outside the picture on either side are skipped.
    copy_rect(0, 0, 395, 80, 10, 1, 0, -3);
    // Source rows 395..397 would go to -3..-1 and rows from 400 do not exist, which leaves 398 and
    // 399 for target rows 0 and 1.
    EXPECT_EQ(*pixel_ptr_in(0, 0, 1), pattern(0, 398));
    EXPECT_EQ(*pixel_ptr_in(0, 1, 1), pattern(0, 399));

    // Far outside: nothing happens.
    const int wild[][8] = {{0, 78, 0, 10, 1, 1, -20, 0},         {0, 0, 0, INT_MAX, INT_MAX, 1, 0, 0},
                           {0, INT_MIN, 0, 10, 1, 1, 0, 0},      {0, 0, INT_MIN, 10, 10, 1, 0, INT_MAX},
                           {0, INT_MAX, 0, INT_MAX, 1, 1, 0, 0}, {0, 0, 0, 80, -1, 1, 0, 0}};
    for (const auto& c : wild) copy_rect(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]);
}

TEST_F(FrameBufferTest, BlocksSavedAndRestoredAtOnePositionAgree) {
    fill_pattern(0);
    struct Case {
        int column, y, width_columns, height;
    };
    // One block inside, then one across each edge, then two wholly outside, at x -80 and 720. For
    // those two the pixel loop finds nothing to compare and just the header is checked.
    const Case cases[] = {{0, 0, 4, 4},    {-2, 5, 4, 3},  {78, 5, 4, 3}, {10, -2, 2, 4},
                          {10, 398, 2, 4}, {-10, 0, 4, 2}, {90, 0, 4, 2}};
    for (const Case& c : cases) {
        std::vector<uint8_t> storage(pixel_block_size(c.width_columns * 8, c.height), 0xEE);
        auto* block = reinterpret_cast<PixelBlock*>(storage.data());
        save_rect(c.column, c.y, c.width_columns, c.height, block);
        // The header keeps the size asked for even where the picture cuts it, so restoring at the
        // same position lines the columns up again. Key -1 means no transparent colour.
        EXPECT_EQ(block->width, c.width_columns * 8);
        EXPECT_EQ(block->height, c.height);
        EXPECT_EQ(block->key, -1);
        fill_rect(0, 0, 640, 400, 0);
        restore_rect(c.column, c.y, block);
        for (int y = c.y; y < c.y + c.height; ++y) {
            for (int x = c.column * 8; x < (c.column + c.width_columns) * 8; ++x) {
                if (uint8_t* p = pixel_ptr(x, y)) ASSERT_EQ(*p, pattern(x, y)) << x << "," << y;
            }
        }
        fill_pattern(0);
    }
}

TEST_F(FrameBufferTest, KeyedBlocksSkipTheKeyColour) {
    std::vector<uint8_t> storage(pixel_block_size(8, 1));
    auto* block = reinterpret_cast<PixelBlock*>(storage.data());
    *block = PixelBlock{8, 1, 0, 0};
    const uint8_t row[8] = {0, 1, 0, 2, 0xFF, 0, 3, 0};
    std::memcpy(block_pixels(block), row, 8);
    fill_rect(0, 0, 16, 1, 7);
    draw_rect_keyed(0, 0, block);
    // The key is 0: the four 0 pixels leave the 7 beneath them, while 0xFF is drawn as a colour.
    const uint8_t keyed[8] = {7, 1, 7, 2, 0xFF, 7, 3, 7};
    for (int x = 0; x < 8; ++x) EXPECT_EQ(*pixel_ptr(x, 0), keyed[x]) << x;

    block->key = -1;  // saved from the screen: fully opaque, 0xFF included
    draw_rect_keyed(0, 0, block);
    for (int x = 0; x < 8; ++x) EXPECT_EQ(*pixel_ptr(x, 0), row[x]) << x;

    // A block from a file drawn across the left edge keeps its columns.
    std::vector<uint8_t> wide(pixel_block_size(16, 1));
    auto* file_block = reinterpret_cast<PixelBlock*>(wide.data());
    *file_block = PixelBlock{16, 1, 0, 0};
    for (int x = 0; x < 16; ++x) block_pixels(file_block)[x] = static_cast<uint8_t>(x + 1);
    draw_rect_keyed(-1, 0, file_block);
    // The block starts at x = -8, so its values 1..8 fall away and 9..16 fill x 0..7; x 8 keeps
    // the 7 beneath.
    EXPECT_EQ(*pixel_ptr(0, 0), 9);
    EXPECT_EQ(*pixel_ptr(7, 0), 16);
    EXPECT_EQ(*pixel_ptr(8, 0), 7);
}

TEST_F(FrameBufferTest, SavedAreasComeInStripsOfTenRows) {
    fill_pattern(0);
    SavedArea* area = save_area(3, 7, 5, 25);
    ASSERT_NE(area, nullptr);
    const int rows[] = {10, 10, 5};
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(area->strips[i], nullptr);
        EXPECT_EQ(area->strips[i]->height, rows[i]);
        EXPECT_EQ(area->strips[i]->width, 40);
    }
    EXPECT_EQ(area->strips[3], nullptr);
    fill_rect(0, 0, 640, 400, 0);
    // This leaves the area allocated, so it can be restored a second time below;
    // restore_area_and_free then ends its life.
    restore_area(area);
    for (int y = 7; y < 32; ++y) ASSERT_EQ(*pixel_ptr(24, y), pattern(24, y)) << y;
    EXPECT_EQ(*pixel_ptr(24, 32), 0);
    EXPECT_EQ(*pixel_ptr(24, 6), 0);
    fill_rect(0, 0, 640, 400, 0);
    restore_area_and_free(area);
    EXPECT_EQ(*pixel_ptr(63, 31), pattern(63, 31));
    restore_area_and_free(nullptr);
    restore_area(nullptr);
    free_area(nullptr);

    // Taller than the 40 strips: the rest is not kept, nothing overruns.
    free_area(save_area(0, 0, 1, 1000));
}

TEST_F(FrameBufferTest, InvalidateScalesToTheClientArea) {
    struct Case {
        int client_width, client_height;
        int x, y, width, height;
        HostRect expected;
    };
    // A scaled axis grows by one pixel on each side: at 960 wide, 8 * 1.5 - 1 = 11 and 24 * 1.5 +
    // 1 = 37. An unscaled axis stays exact, as the height in the 1280 x 400 case. For x = -3, -4.5
    // is cut to -4, and one less is -5.
    const Case cases[] = {
        {640, 400, 8, 10, 16, 20, {8, 10, 24, 30}},
        {960, 600, 8, 10, 16, 20, {11, 14, 37, 46}},
        {1280, 800, 8, 10, 16, 20, {15, 19, 49, 61}},
        {1280, 400, 1, 1, 1, 1, {1, 1, 5, 2}},
        {960, 600, 0, 0, 640, 400, {-1, -1, 961, 601}},
        {960, 600, -3, -3, 1, 1, {-5, -5, -2, -2}},  // cuts toward zero
    };
    for (const Case& c : cases) {
        set_client(c.client_width, c.client_height);
        invalidate_area(c.x, c.y, c.width, c.height);
        EXPECT_EQ(pending(), c.expected) << c.client_width << "x" << c.client_height;
        drain();
    }
}

}  // namespace
