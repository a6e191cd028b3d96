#include "platform/text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "display/frame_buffer.h"
#include "host/headless/headless.h"
#include "resources/program.h"
#include "resources/system_reset.h"
#include "tests/support/temp_dir.h"

namespace {

struct Text : ::testing::Test {
    ViewDirs* view = nullptr;
    void SetUp() override {
        system_reset();
        headless_reset();
        view = new ViewDirs();
        init_frame_buffers();
        init_text_renderer();
        clear_screen(9);
    }
    void TearDown() override {
        system_reset();
        delete view;
    }
    // Columns of row y that no longer hold the background 9.
    std::vector<int> painted(int y) {
        std::vector<int> xs;
        for (int x = 0; x < 640; ++x)
            if (*pixel_ptr(x, y) != 9) xs.push_back(x);
        return xs;
    }
    int count(uint8_t colour) {
        int n = 0;
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < 640; ++x) n += *pixel_ptr(x, y) == colour;
        return n;
    }
};

// Counts the cells with value 0, which marks ink; other values are background.
int ink_cells(const Glyph* g) {
    int n = 0;
    for (int r = 0; r < g->height; ++r)
        for (int c = 0; c < g->width; ++c) n += g->cells[r][c] == 0;
    return n;
}

const int A_CODE = 'A';
const int HIRAGANA_A = 0x82A0;  // "あ"

}  // namespace

TEST_F(Text, FacesGiveTheirCellSizesAtBothSizes) {
    struct Case {
        int font, height16, height32;
    };
    for (Case c : {Case{0, 16, 32}, Case{1, 16, 32}, Case{2, 18, 36}, Case{3, 18, 36}, Case{4, 18, 36}}) {
        SCOPED_TRACE(c.font);
        EXPECT_EQ(select_font(c.font), c.font);
        const Glyph* g = render_glyph(A_CODE, 16);
        // A cell is wider than the step to the next character: 9 pixels against 8 for a
        // single-byte code at size 16, and 18 against 16 for a double-byte one. At size 32 the
        // double-byte cell is 34 against a step of 32.
        EXPECT_EQ(g->width, 9);
        EXPECT_EQ(g->height, c.height16);
        EXPECT_EQ(g->code, A_CODE);
        EXPECT_GT(ink_cells(g), 10);
        g = render_glyph(HIRAGANA_A, 16);
        EXPECT_EQ(g->width, 18);
        EXPECT_GT(ink_cells(g), 20);
        g = render_glyph(HIRAGANA_A, 32);
        EXPECT_EQ(g->width, 34);
        EXPECT_EQ(g->height, c.height32);
        EXPECT_GT(ink_cells(g), 80);
        EXPECT_EQ(current_font(), c.font) << "double size keeps the font";
        EXPECT_EQ(render_glyph(A_CODE, 16)->width, 9) << "and ends with the normal font";
    }
    // A font number outside the table selects font 0.
    EXPECT_EQ(select_font(7), 0);
}

TEST_F(Text, GothicAndMinchoDifferAndBoldIsHeavier) {
    select_font(0);
    // The glyph is copied by value, so later calls to render_glyph cannot change what is compared.
    Glyph gothic = *render_glyph(0x8ABF, 16);  // "漢"
    select_font(1);
    Glyph mincho = *render_glyph(0x8ABF, 16);
    EXPECT_NE(std::memcmp(gothic.cells, mincho.cells, sizeof gothic.cells), 0);
    // A bold 16-pixel Mincho keeps its strokes: more than a third of a
    // dense character's cell is ink.
    EXPECT_GT(ink_cells(&mincho), 16 * 18 / 3);
}

TEST_F(Text, ThePortsSettingsNameAnotherFontForAFace) {
    select_font(0);
    Glyph gothic = *render_glyph(0x8ABF, 16);
    ASSERT_TRUE(host_write_profile_string("Port", "Font1", "IPAGothic", "RIVOVORO.INI"));
    // The renderer is started again after the setting is written, so that face 1 is set up with
    // the new font name.
    reset_text_renderer();
    init_text_renderer();
    select_font(1);
    Glyph overridden = *render_glyph(0x8ABF, 16);
    EXPECT_EQ(std::memcmp(gothic.cells, overridden.cells, sizeof gothic.cells), 0);
    EXPECT_EQ(overridden.height, 16) << "the face's own metrics stay";
    // A font file by its host path works as well (the one the IPA package installs).
    const char* file = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";
    // The skip leaves the test at this point; the checks above have already run.
    if (!std::ifstream(file)) GTEST_SKIP() << file << " is not installed";
    ASSERT_TRUE(host_write_profile_string("Port", "Font1", file, "RIVOVORO.INI"));
    reset_text_renderer();
    init_text_renderer();
    select_font(1);
    EXPECT_EQ(std::memcmp(gothic.cells, render_glyph(0x8ABF, 16)->cells, sizeof gothic.cells), 0);
}

TEST_F(Text, CodesThatDoNotDecodeDrawTheMissingGlyphBox) {
    Glyph first = *render_glyph(0x8540, 16);   // no character in code page 932
    Glyph second = *render_glyph(0xEFFC, 16);  // neither
    EXPECT_GT(ink_cells(&first), 0);
    EXPECT_EQ(std::memcmp(first.cells, second.cells, sizeof first.cells), 0);
    // A character that does decode serves as the control: if it matched too, equal cells would say
    // nothing about a missing-glyph box.
    Glyph known = *render_glyph(HIRAGANA_A, 16);
    EXPECT_NE(std::memcmp(first.cells, known.cells, sizeof first.cells), 0);
}

TEST_F(Text, EscapesAndColumnsPlaceTheCharacters) {
    struct Case {
        const char* text;
        int first_row_from, first_row_to;  // painted columns of row 100
        int second_row_from;               // first painted column of row 120 (-1: none)
    };
    const Case cases[] = {
        {"A\\nB", 80, 88, 80},
        {"A\\\\B", 80, 104, -1},  // A, a backslash, B
        {"A\\qB", 80, 96, -1},    // the escape is dropped
        {"A\\", 80, 88, -1},
        {"A\\n", 80, 88, -1},
        {"\x82\xA0"
         "A",
         80, 104, -1},          // a double-byte character takes two columns
        {"A\x82", 80, 88, -1},  // a lead byte without its trail byte ends the text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        clear_screen(9);
        draw_text(10, 100, 2, 1, c.text);
        std::vector<int> row = painted(100);
        ASSERT_FALSE(row.empty());
        EXPECT_EQ(row.front(), c.first_row_from);
        EXPECT_EQ(row.back(), c.first_row_to);
        EXPECT_EQ(int(row.size()), c.first_row_to - c.first_row_from + 1) << "cells touch";
        std::vector<int> second = painted(120);
        EXPECT_EQ(second.empty() ? -1 : second.front(), c.second_row_from);
    }
}

TEST_F(Text, DoubleSizeStepsTwiceAsFar) {
    draw_text_large(10, 100, 2, 1,
                    "A\x82\xA0"
                    "B");
    std::vector<int> row = painted(110);
    EXPECT_EQ(row.front(), 80);
    EXPECT_EQ(row.back(), 80 + 16 + 32 + 16);  // B's cell, 17 wide, starts at column 16
    EXPECT_EQ(*pixel_ptr(100, 131), 1) << "cells are 32 rows high";
    EXPECT_EQ(*pixel_ptr(100, 132), 9);
}

TEST_F(Text, ClippingAtTheEdgesOfThePicture) {
    draw_text(79, 390, 2, 1, "\x88\x9F");  // "亜" at the last column, ten rows from the bottom
    std::vector<int> row = painted(390);
    // Column 79 starts at 79 * 8 = 632. The 18-pixel cell would reach 649 and is cut at 639, which
    // leaves 8 columns.
    EXPECT_EQ(row.front(), 632);
    EXPECT_EQ(row.back(), 639);
    EXPECT_EQ(painted(399).size(), 8u);
    EXPECT_EQ(painted(389).size(), 0u);
    draw_text(-1, -5, 2, 1, "AB");  // A falls off the left edge, both lose their top rows
    // A starts at pixel -8 and B at 0; with the top at row -5, row 0 shows the sixth row of their
    // cells.
    EXPECT_EQ(painted(0).front(), 0);
}

TEST_F(Text, PaperAndShadow) {
    draw_text(10, 100, 2, -1, "\x82\xA0");
    EXPECT_GT(count(2), 0);
    EXPECT_EQ(count(2) + count(9), 640 * 400) << "transparent paper keeps the background";
    clear_screen(9);
    draw_text(10, 100, 2, 0, "\x82\xA0");
    // With a real paper colour the whole cell of 18 by 16 pixels is painted, either as ink or as
    // paper.
    EXPECT_EQ(count(2) + count(0), 18 * 16);
    clear_screen(9);
    // The colour packs two values: 3 in the lowest four bits for the character and 0xF, 15, in the
    // next four for the shadow.
    draw_text(10, 100, 0x1F3, 5, "\x82\xA0");
    // The shadow's cell one right and one down, in 15 on paper 5; the
    // character in 3 on top, transparent.
    int threes = 0, fifteens = 0;
    for (int y = 0; y < 400; ++y) {
        for (int x = 0; x < 640; ++x) {
            uint8_t p = *pixel_ptr(x, y);
            bool in_shadow_cell = x >= 81 && x < 81 + 18 && y >= 101 && y < 101 + 16;
            if (p == 3) {
                ++threes;
                // The shadow repeats each stroke one pixel right and down, so the pixel diagonally
                // below a 3 is shadow ink unless another stroke of the character covers it.
                uint8_t below_right = *pixel_ptr(x + 1, y + 1);
                EXPECT_TRUE(below_right == 15 || below_right == 3) << x << "," << y;
            } else if (in_shadow_cell) {
                fifteens += p == 15;
                EXPECT_TRUE(p == 15 || p == 5) << x << "," << y;
            } else {
                EXPECT_EQ(p, 9) << x << "," << y;
            }
        }
    }
    EXPECT_GT(threes, 20);
    EXPECT_GT(fifteens, 5);
}

TEST(TextNumbers, FullWidthDigitsRightAligned) {
    struct Case {
        int value, width;
        const char* utf8;
    };
    const Case cases[] = {
        {0, 0, "０"},
        {7, 3, "　　７"},
        {-42, 0, "－４２"},
        {-5, 4, "　　－５"},
        {12345, 3, "１２３４５"},
        {305, 3, "３０５"},
        {123456, 0, "１２３４５６"},
        {5, 9, "　　　　　５"},
        {-2147483647 - 1, 0, "－２１４７４８３６４８"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_STREQ(format_number(c.value, c.width), SJ(c.utf8));
    }
}

TEST(TextNumbers, LeadBytes) {
    // Lead bytes form two ranges, 0x81 to 0x9F and 0xE0 to 0xFC. This line checks their ends, and
    // the next one includes the values just outside them.
    for (int b : {0x81, 0x9F, 0xE0, 0xFC}) EXPECT_EQ(is_sjis_lead_byte(b), 1) << b;
    for (int b : {0x00, 0x41, 0x80, 0xA0, 0xDF, 0xFD, 0xFF}) EXPECT_EQ(is_sjis_lead_byte(b), 0) << b;
}

// Masks are kept once rendered; what is drawn from them is what the host
// rendered, and a mask of one face or size never stands in for another.
TEST_F(Text, KeptMasksDrawExactlyWhatTheHostRendered) {
    const char* line =
        "\x88\x9F\x82\xA0"
        "Ag\x8A\xBF\x8E\x9A";  // 亜あAg漢字
    auto area = [&](int y, int height) {
        std::vector<uint8_t> pixels;
        for (int r = y; r < y + height; ++r)
            for (int x = 0; x < 640; ++x) pixels.push_back(*pixel_ptr(x, r));
        return pixels;
    };
    struct Case {
        int font, size, colour;
    } cases[] = {{0, 16, 2}, {1, 16, 0x1F3}, {0, 32, 4}, {1, 32, 5}};
    std::vector<std::vector<uint8_t>> cold;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.font * 100 + c.size);
        clear_screen(9);
        // The cache forgets everything when the renderer starts again.
        release_text_renderer();
        init_text_renderer();
        select_font(c.font);
        draw_text_sized(line, 3, 10, c.colour, 7, c.size);
        draw_text_sized(line, 3, 200, c.colour, 7, c.size);  // from the kept masks
        EXPECT_EQ(area(10, 40), area(200, 40));
        cold.push_back(area(10, 40));
    }
    // Now all four from one cache, in another order: each as it was drawn cold.
    for (int i : {3, 1, 2, 0}) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.font * 100 + c.size);
        clear_screen(9);
        select_font(c.font);
        draw_text_sized(line, 3, 10, c.colour, 7, c.size);
        EXPECT_EQ(area(10, 40), cold[size_t(i)]);
        const Glyph* g = render_glyph(HIRAGANA_A, c.size);
        EXPECT_EQ(g->code, HIRAGANA_A);
        EXPECT_GE(g->height, c.size);
    }
}
