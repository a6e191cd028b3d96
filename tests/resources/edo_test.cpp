#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "resources/edo_decoder.h"
#include "tools/lib/edo_encoder.h"
#include "tools/lib/sample_pictures.h"

namespace {

// A canvas of its own, top row first, filled with one colour.
struct TestCanvas {
    int width, height;
    std::vector<uint8_t> pixels;
    TestCanvas(int w, int h, uint8_t fill) : width(w), height(h), pixels(size_t(w) * h, fill) {}
    EdoCanvas canvas() { return {pixels.data(), width, width, height}; }
    uint8_t at(int x, int y) const { return pixels[size_t(y) * width + x]; }
};

void decode_file(const std::vector<uint8_t>& file, TestCanvas& canvas, int x, int y) {
    EdoStream stream{file.data() + EDO_HEADER_SIZE, file.size() - EDO_HEADER_SIZE, nullptr,
                     nullptr, 0};
    edo_decode(file.data(), stream, canvas.canvas(), x, y);
}

// A header for hand-made streams: identity colour order (row c lists 0..7),
// so that a colour choice i below a pixel of colour 0..7 gives colour i.
std::vector<uint8_t> hand_header(int cols, int height, uint8_t flags) {
    std::vector<uint8_t> header(EDO_HEADER_SIZE, 0);
    std::memcpy(header.data(), EDO_TAG, EDO_TAG_SIZE);
    header[EDO_FLAGS_OFFSET] = flags;
    header[EDO_WIDTH_OFFSET] = uint8_t(cols);
    header[EDO_HEIGHT_OFFSET] = uint8_t(height);
    for (int g = 0; g < 8; ++g)
        for (int k = 0; k < 8; ++k) header[EDO_ORDER_OFFSET + 8 * g + k] = uint8_t(k << 4 | k);
    return header;
}

std::vector<uint8_t> with_stream(std::vector<uint8_t> header, EdoBitWriter& bits) {
    bits.pad_to_word();
    header.insert(header.end(), bits.bytes.begin(), bits.bytes.end());
    return header;
}

// Units produced by a stream on a canvas of width W, counted by the pixels
// it changed from a fill that no unit uses.
int units_drawn(const std::vector<uint8_t>& file, int width, int height) {
    TestCanvas canvas(width, height, 0xEE);
    decode_file(file, canvas, 0, 0);
    int n = 0;
    for (int y = 0; y < height; y += 2)
        for (int x = 0; x < width; ++x) n += canvas.at(x, y) != 0xEE;
    return n;
}

}  // namespace

TEST(EdoHeader, FieldsPaletteAndColourOrder) {
    std::vector<uint8_t> header = hand_header(3, 7, EDO_FLAG_SKIP_RUNS | EDO_FLAG_KEY | 5);
    header[EDO_WIDTH_OFFSET + 1] = 0xFF;  // signed: -253 columns
    header[EDO_PALETTE_OFFSET + 0] = 0x1A;  // group 0: blue of colours 0 and 1
    header[EDO_PALETTE_OFFSET + 1] = 0x2B;  // red
    header[EDO_PALETTE_OFFSET + 2] = 0x3C;  // green
    header[EDO_PALETTE_OFFSET + 23] = 0x4D; // group 7: green of colours 14 and 15
    header[EDO_ORDER_OFFSET + 8] = 0xF3;    // below colour 2 first 15, below colour 3 first 3
    EXPECT_EQ(edo_width_cols(header.data()), 3 - 256);
    EXPECT_EQ(edo_height(header.data()), 7);
    EXPECT_EQ(edo_key_colour(header.data()), 5);
    EXPECT_TRUE(edo_uses_skip_runs(header.data()));
    header[EDO_FLAGS_OFFSET] = 0x0F;  // a key colour without bit 6 is none
    EXPECT_EQ(edo_key_colour(header.data()), -1);

    uint8_t levels[48];
    edo_unpack_palette(header.data(), levels);
    const uint8_t first_two[6] = {1, 2, 3, 10, 11, 12};
    EXPECT_EQ(std::memcmp(levels, first_two, 6), 0);
    EXPECT_EQ(levels[44], 4);  // colour 14 green
    EXPECT_EQ(levels[47], 13); // colour 15 green

    EdoColourOrder order;
    edo_build_colour_order(header.data(), &order);
    const uint8_t row2[16] = {15, 1, 2, 3, 4, 5, 6, 7, 0, 8, 9, 10, 11, 12, 13, 14};
    const uint8_t row3[16] = {3, 1, 2, 3, 4, 5, 6, 7, 0, 8, 9, 10, 11, 12, 13, 14};
    EXPECT_EQ(std::memcmp(order.row[2], row2, 16), 0);
    // Row 3 lists colour 3 twice (a damaged header): cut at 16, nothing overruns.
    EXPECT_EQ(std::memcmp(order.row[3], row3, 16), 0);
}

TEST(EdoDecoder, EncodedPicturesDecodeBackInBothVariants) {
    struct Case {
        SamplePictureKind kind;
        int width, height;
        EdoVariant variant;
        int key;
        int x, y;
    };
    const Case cases[] = {
        {SAMPLE_FLAT, 640, 400, EDO_VARIANT_A, -1, 0, 0},
        {SAMPLE_FLAT, 640, 400, EDO_VARIANT_B, 7, 0, 0},
        {SAMPLE_ORDERED, 320, 200, EDO_VARIANT_A, 0, 37, 11},
        {SAMPLE_ORDERED, 320, 200, EDO_VARIANT_B, -1, 100, 200},
        {SAMPLE_DIFFUSED, 96, 61, EDO_VARIANT_A, -1, 5, 3},  // odd height
        {SAMPLE_DIFFUSED, 96, 61, EDO_VARIANT_B, 6, 544, 339},
        {SAMPLE_FLAT, 8, 1, EDO_VARIANT_B, 7, 632, 399},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.width << "x" << c.height << " variant "
                                        << c.variant << " key " << c.key << " at " << c.x << ","
                                        << c.y);
        uint8_t levels[48];
        std::vector<uint8_t> pixels = make_sample_picture(c.kind, c.width, c.height, levels);
        std::vector<uint8_t> file =
            encode_edo({c.width, c.height, pixels.data(), {}}, {c.variant, c.key});
        ASSERT_GT(file.size(), EDO_HEADER_SIZE);
        const uint8_t fill = 0x33;  // no colour: shows every pixel left alone
        TestCanvas canvas(640, 400, fill);
        decode_file(file, canvas, c.x, c.y);
        int wrong = 0;
        for (int y = 0; y < 400; ++y) {
            for (int x = 0; x < 640; ++x) {
                int px = x - c.x, py = y - c.y;
                bool inside = px >= 0 && px < c.width && py >= 0 && py < c.height;
                uint8_t want = fill;
                if (inside && pixels[size_t(py) * c.width + px] != c.key)
                    want = pixels[size_t(py) * c.width + px];
                wrong += canvas.at(x, y) != want;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}
