// Streams written out bit by bit, as the format reads them, with the pixels
// they must give. Nothing here goes through the encoder or its bit writer, so
// a misreading shared by the two shows up.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "display/frame_buffer.h"
#include "host/headless/headless.h"
#include "resources/edo.h"
#include "resources/edo_decoder.h"
#include "resources/program.h"
#include "resources/resource.h"
#include "resources/system_reset.h"

namespace {

// "0"/"1" in reading order (anything else is a separator) packed into 16-bit
// little-endian words, each filled from bit 0 up.
std::vector<uint8_t> pack_bits(const std::string& text) {
    std::vector<uint16_t> words;
    int n = 0;
    for (char ch : text) {
        if (ch != '0' && ch != '1') continue;
        if (n % 16 == 0) words.push_back(0);
        if (ch == '1') words.back() = uint16_t(words.back() | 1u << (n % 16));
        ++n;
    }
    std::vector<uint8_t> bytes;
    for (uint16_t w : words) bytes.push_back(uint8_t(w & 0xFF)), bytes.push_back(uint8_t(w >> 8));
    return bytes;
}

// A colour choice 0..15 in its four forms.
std::string choice(int i) {
    static const char* const forms[16] = {
        "00",     "01",     "100",    "101",    "11000",  "11001",  "11010",  "11011",
        "111000", "111001", "111010", "111011", "111100", "111101", "111110", "111111",
    };
    return std::string(forms[i]) + " ";
}

// 102 header bytes: flags, columns, rows; every colour order row lists
// 0..7 (so a choice i < 8 is colour i, and 8..15 stay in order) unless the
// case sets its own bytes.
std::vector<uint8_t> header(uint8_t flags, int cols, int rows) {
    std::vector<uint8_t> h(102, 0);
    const uint8_t tag[5] = {0x2E, 0x8D, 0x5D, 0x8C, 0xCB};
    std::memcpy(h.data(), tag, 5);
    h[7] = flags;
    h[8] = uint8_t(cols), h[9] = uint8_t(cols >> 8);
    h[10] = uint8_t(rows), h[11] = uint8_t(rows >> 8);
    for (int g = 0; g < 8; ++g)
        for (int k = 0; k < 8; ++k) h[36 + 8 * g + k] = uint8_t(k << 4 | k);
    return h;
}

constexpr uint8_t FILL = 0xEE;

// Decodes into a canvas of its own (top row first) with the picture at (0, 0).
std::vector<uint8_t> decode(const std::vector<uint8_t>& head, const std::string& bits, int width, int rows) {
    std::vector<uint8_t> stream = pack_bits(bits);
    std::vector<uint8_t> canvas(size_t(width) * rows, FILL);
    EdoStream s{stream.data(), stream.size(), nullptr, nullptr, 0};
    edo_decode(head.data(), s, {canvas.data(), width, width, rows}, 0, 0);
    return canvas;
}

// Unit i of a picture 24 pixels wide: upper and lower pixel.
uint8_t unit_at(const std::vector<uint8_t>& canvas, int i) {
    int x = i % 24, y = 2 * (i / 24);
    return uint8_t(canvas[size_t(y) * 24 + x] << 4 | canvas[size_t(y + 1) * 24 + x]);
}

// Literal unit i of the copy table below (identity order): 1..15 over 0..3,
// no two alike and none zero.
uint8_t literal_unit(int i) { return uint8_t((i % 15 + 1) << 4 | i / 15); }

std::string literal_bits(int i, bool more) {
    uint8_t u = literal_unit(i);
    return choice(u >> 4) + choice(u & 15) + (more ? "1 " : "0 ");
}

}  // namespace

TEST(EdoStreams, LiteralColourChoicesInEveryForm) {
    // Variant A: code 13 (1 1 + field 111) first means literals.
    std::string bits = "11 111 ";
    const int upper[8] = {0, 2, 4, 8, 5, 9, 10, 11};
    const int lower[8] = {1, 3, 7, 15, 6, 14, 13, 12};
    for (int i = 0; i < 8; ++i) bits += choice(upper[i]) + choice(lower[i]) + (i < 7 ? "1 " : "0 ");
    std::vector<uint8_t> canvas = decode(header(0, 1, 2), bits, 8, 2);
    for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(canvas[x], upper[x]) << x;
        EXPECT_EQ(canvas[8 + x], lower[x]) << x;
    }
}

TEST(EdoStreams, ADecodeSaysWhetherTheDataLastedToTheEnd) {
    // One pair-row of 8 units: code 13, a literal 0 over 0 (00 00 0), then
    // code 1 with length 6 (01 110 11): 7 copies.
    std::vector<uint8_t> stream = pack_bits("11 111 00 00 0 01 110 11");
    EdoStream s{stream.data(), stream.size(), nullptr, nullptr, 0};
    std::vector<uint8_t> canvas(32, FILL);
    EXPECT_TRUE(edo_decode(header(0, 1, 2).data(), s, {canvas.data(), 8, 8, 4}, 0, 0));
    EXPECT_FALSE(edo_decode(header(0, 1, 4).data(), s, {canvas.data(), 8, 8, 4}, 0, 0))
        << "two pair-rows: the data ends in the second";
    EXPECT_TRUE(edo_decode(header(0, 1, 4).data(), s, {canvas.data(), 8, 8, 2}, 0, 0))
        << "the canvas ends first: nothing it could show is missing";
}

TEST(EdoStreams, CopyCodesReadTheirPositions) {
    // 24 pixels wide (W = 24), three pair-rows; 56 literal units, then at
    // unit 56 (third pair-row, x = 8) one copy run whose units are checked
    // against the units it must repeat.
    constexpr int SKIPPED = -1;
    struct Case {
        const char* name;
        uint8_t flags;
        std::string code_and_length;
        std::vector<int> sources;  // the unit each produced unit repeats
    };
    const Case cases[] = {
        {"0: -W, one unit", 0, "00 0", {32}},
        {"1: -1, length 2 repeats its own output", 0, "01 10 1", {55, 55, 55}},
        {"2: -W+2", 0, "10 00 0", {34, 35}},
        {"3: -W-2", 0, "10 01 0", {30, 31}},
        {"4: -2, length 1", 0, "10 10 10 0", {54, 55, 54}},
        {"5: -W+4", 0, "10 11 0", {36, 37}},
        {"6: -W+1", 0, "11 000 0", {33, 34}},
        {"7: -2W", 0, "11 001 0", {8, 9}},
        {"8: -W-4", 0, "11 010 0", {28, 29}},
        {"9: -W-1", 0, "11 011 0", {31, 32}},
        {"10: -16, length 4", 0, "11 100 110 01", {40, 41, 42, 43, 44, 45}},
        {"11: -2W+2", 0, "11 101 0", {10, 11}},
        {"12: -2W-2", 0, "11 110 0", {6, 7}},
        {"13: -4 in variant A", 0, "11 111 0", {52, 53}},
        {"13: a skip run of two in variant B", 0x80, "11 111 0", {SKIPPED, SKIPPED}},
        {"12: -2W-2 in variant B after literals", 0x80, "11 110 0", {6, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bits = c.flags & 0x80 ? "11 110 " : "11 111 ";  // first code: literals
        for (int i = 0; i < 56; ++i) bits += literal_bits(i, i < 55);
        bits += c.code_and_length;
        std::vector<uint8_t> canvas = decode(header(c.flags, 3, 6), bits, 24, 6);
        for (int i = 0; i < 56; ++i) ASSERT_EQ(unit_at(canvas, i), literal_unit(i)) << i;
        for (size_t k = 0; k < c.sources.size(); ++k) {
            int src = c.sources[k];
            uint8_t want = src == SKIPPED ? FILL : src >= 56 ? unit_at(canvas, src) : literal_unit(src);
            EXPECT_EQ(unit_at(canvas, 56 + int(k)), want) << "unit " << 56 + k;
        }
    }
}

TEST(EdoStreams, SkipRunsThenCodeFourMeansLiterals) {
    // Variant B, key colour 3: skip 2 + 3 units (length 110 00 = 3), then
    // code 4 (10 10) starts literals: 3 over 6 keeps the upper pixel.
    std::string bits =
        "11 111 110 00 "
        "10 10 " +
        choice(3) + choice(6) + "1 " + choice(9) + choice(1) + "0 " +
        "01 0 ";  // then code 1 copies the 9 over 1 once
    std::vector<uint8_t> canvas = decode(header(0x80 | 0x40 | 3, 1, 2), bits, 8, 2);
    const uint8_t upper[8] = {FILL, FILL, FILL, FILL, FILL, FILL, 9, 9};
    const uint8_t lower[8] = {FILL, FILL, FILL, FILL, FILL, 6, 1, 1};
    for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(canvas[x], upper[x]) << x;
        EXPECT_EQ(canvas[8 + x], lower[x]) << x;
    }
}

TEST(EdoStreams, ColourOrderRowsFromTheHeaderBytes) {
    // Group 0 byte 0 = 0x9A: row 0 starts with 9, row 1 with 10. Group 4
    // (colours 8 and 9): bytes 0, 1, 3 = 0x31, 0x1C, 0x03 make row 8 list
    // 3 1 2 0 4 5 6 7 and row 9 list 1 12 2 3 4 5 6 7.
    std::vector<uint8_t> h = header(0, 1, 4);
    h[36] = 0x9A;
    h[36 + 32 + 0] = 0x31;
    h[36 + 32 + 1] = 0x1C;
    h[36 + 32 + 3] = 0x03;
    // First pair-row, the ring's zero above: row 0 = 9 1 2 3 4 5 6 7 0 8 10..
    // Unit 0: choice 0 is 9, then row 9 choice 1 is 12. Unit 1: choice 4 is
    // 4, row 4 choice 0 is 0. Code 4 (2 back, length 4) copies them on to
    // the end of the pair-row.
    std::string bits = "11 111 " + choice(0) + choice(1) + "1 " + choice(4) + choice(0) + "0 ";
    bits += "10 10 110 01 ";
    // Second pair-row, code 4 again: literals. Above x = 0 is 12 (row 12:
    // 0..7, then 8 first of the rest), choice 8 is 8; row 8 choice 0 is 3.
    // Above x = 1 is 0: choice 0 is 9; row 9 choice 0 is 1.
    bits += "10 10 " + choice(8) + choice(0) + "1 " + choice(0) + choice(0) + "0 ";
    std::vector<uint8_t> canvas = decode(h, bits, 8, 4);
    const int want[4][8] = {
        {9, 4, 9, 4, 9, 4, 9, 4},
        {12, 0, 12, 0, 12, 0, 12, 0},
        {8, 9, -1, -1, -1, -1, -1, -1},  // -1: what the word's padding bits give
        {3, 1, -1, -1, -1, -1, -1, -1},
    };
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            if (want[y][x] >= 0) {
                EXPECT_EQ(canvas[size_t(y) * 8 + x], want[y][x]) << x << "," << y;
            }
}

TEST(EdoStreams, LengthChainOf30000) {
    // 30000 = 2^14 - 1 + 13617: fourteen ones, a zero, 13617 in 14 bits.
    // Code 1 with 30000 then 0 gives 30001 units, then a literal 5 over 5.
    std::string thirty_thousand = std::string(14, '1') + "0 " + "11010100110001 ";
    std::string bits = "01 " + thirty_thousand + "0 " + "01 " + choice(5) + choice(5) + "0 ";
    std::vector<uint8_t> canvas = decode(header(0, 80, 100), bits, 640, 100);
    int first_five = -1;
    for (int i = 0; i < 32000 && first_five < 0; ++i)
        if (canvas[size_t(2 * (i / 640)) * 640 + i % 640] == 5) first_five = i;
    EXPECT_EQ(first_five, 30001);
}

TEST(EdoStreams, PicturesLandBottomUpInTheDrawBuffer) {
    system_reset();
    headless_reset();
    init_frame_buffers();
    clear_screen(2);
    // One column, two rows: 7 over 1, then six copies of it (code 1, length 5).
    std::vector<uint8_t> image = header(0, 1, 2);
    std::vector<uint8_t> stream = pack_bits("11 111 " + choice(7) + choice(1) + "0 01 110 10");
    image.insert(image.end(), stream.begin(), stream.end());
    load_picture_image(image.data(), image.size(), 3, 5);
    // Row r of the picture is row 399 - r of the bottom-up bitmap.
    const uint8_t* bitmap = draw_buffer_base() + PICTURE_PIXELS_OFFSET;
    auto at = [&](int x, int y) { return bitmap[size_t(399 - y) * 640 + x]; };
    for (int x = 24; x < 31; ++x) {
        EXPECT_EQ(at(x, 5), 7) << x;
        EXPECT_EQ(at(x, 6), 1) << x;
    }
    EXPECT_EQ(at(23, 5), 2);
    EXPECT_EQ(at(24, 4), 2);
    EXPECT_EQ(at(24, 7), 2);
}
