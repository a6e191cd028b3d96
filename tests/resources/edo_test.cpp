#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "display/frame_buffer.h"
#include "host/headless/headless.h"
#include "resources/edo.h"
#include "resources/edo_decoder.h"
#include "resources/program.h"
#include "resources/resource.h"
#include "resources/system_reset.h"
#include "tests/support/temp_dir.h"
#include "tools/lib/edo_encoder.h"
#include "tools/lib/edo_reference.h"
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
    EdoStream stream{file.data() + EDO_HEADER_SIZE, file.size() - EDO_HEADER_SIZE, nullptr, nullptr, 0};
    edo_decode(file.data(), stream, canvas.canvas(), x, y);
}

// A header for hand-made streams: identity colour order (row c lists 0..7),
// so that a colour choice i below a pixel of colour 0..7 gives colour i.
std::vector<uint8_t> hand_header(int cols, int height, uint8_t flags) {
    std::vector<uint8_t> header(EDO_HEADER_SIZE, 0);
    std::memcpy(header.data(), EDO_TAG, EDO_TAG_SIZE);
    header[EDO_FLAGS_OFFSET] = flags;
    header[EDO_WIDTH_OFFSET] = uint8_t(cols), header[EDO_WIDTH_OFFSET + 1] = uint8_t(cols >> 8);
    header[EDO_HEIGHT_OFFSET] = uint8_t(height), header[EDO_HEIGHT_OFFSET + 1] = uint8_t(height >> 8);
    for (int g = 0; g < 8; ++g)
        for (int k = 0; k < 8; ++k) header[EDO_ORDER_OFFSET + 8 * g + k] = uint8_t(k << 4 | k);
    return header;
}

void set_order_row(std::vector<uint8_t>& header, int colour, std::initializer_list<int> listed) {
    int k = 0;
    for (int c : listed) {
        uint8_t& byte = header[EDO_ORDER_OFFSET + 8 * (colour / 2) + k++];
        byte = colour & 1 ? uint8_t((byte & 0xF0) | c) : uint8_t((byte & 0x0F) | c << 4);
    }
}

std::vector<uint8_t> with_stream(std::vector<uint8_t> header, EdoBitWriter& bits) {
    bits.pad_to_word();
    header.insert(header.end(), bits.bytes.begin(), bits.bytes.end());
    return header;
}

constexpr uint8_t UNTOUCHED = 0xEE;  // a canvas fill that no unit gives

// Decodes a hand-made stream at (0, 0) of a canvas just as large as the picture.
TestCanvas decode_hand_made(int cols, int height, uint8_t flags, EdoBitWriter& bits,
                            void (*adjust)(std::vector<uint8_t>&) = nullptr) {
    std::vector<uint8_t> header = hand_header(cols, height, flags);
    if (adjust) adjust(header);
    std::vector<uint8_t> file = with_stream(header, bits);
    TestCanvas canvas(cols * 8, height + 2, UNTOUCHED);
    decode_file(file, canvas, 0, 0);
    return canvas;
}

// The upper pixels a stream changed, in production order.
int units_drawn(const TestCanvas& canvas) {
    int n = 0;
    for (int y = 0; y + 1 < canvas.height; y += 2)
        for (int x = 0; x < canvas.width; ++x) n += canvas.at(x, y) != UNTOUCHED;
    return n;
}

}  // namespace

TEST(EdoHeader, FieldsPaletteAndColourOrder) {
    std::vector<uint8_t> header = hand_header(3, 7, EDO_FLAG_SKIP_RUNS | EDO_FLAG_KEY | 5);
    header[EDO_WIDTH_OFFSET + 1] = 0xFF;     // signed: -253 columns
    header[EDO_PALETTE_OFFSET + 0] = 0x1A;   // group 0: blue of colours 0 and 1
    header[EDO_PALETTE_OFFSET + 1] = 0x2B;   // red
    header[EDO_PALETTE_OFFSET + 2] = 0x3C;   // green
    header[EDO_PALETTE_OFFSET + 23] = 0x4D;  // group 7: green of colours 14 and 15
    header[EDO_ORDER_OFFSET + 8] = 0xF3;     // below colour 2 first 15, below colour 3 first 3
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
    EXPECT_EQ(levels[44], 4);   // colour 14 green
    EXPECT_EQ(levels[47], 13);  // colour 15 green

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
        {SAMPLE_FLAT, 320, 200, EDO_VARIANT_B, 7, 0, 200},
        {SAMPLE_ORDERED, 160, 100, EDO_VARIANT_A, 0, 37, 11},
        {SAMPLE_ORDERED, 160, 100, EDO_VARIANT_B, -1, 100, 300},
        {SAMPLE_DIFFUSED, 96, 61, EDO_VARIANT_A, -1, 5, 3},  // odd height
        {SAMPLE_DIFFUSED, 96, 61, EDO_VARIANT_B, 6, 544, 339},
        {SAMPLE_FLAT, 8, 1, EDO_VARIANT_B, 7, 632, 399},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.width << "x" << c.height << " variant "
                                        << c.variant << " key " << c.key << " at " << c.x << "," << c.y);
        uint8_t levels[48];
        std::vector<uint8_t> pixels = make_sample_picture(c.kind, c.width, c.height, levels);
        std::vector<uint8_t> file = encode_edo({c.width, c.height, pixels.data(), {}}, {c.variant, c.key});
        ASSERT_GT(file.size(), EDO_HEADER_SIZE);
        const uint8_t fill = 0x33;  // no colour: shows every pixel left alone
        TestCanvas canvas(640, 400, fill);
        decode_file(file, canvas, c.x, c.y);
        TestCanvas bitwise(640, 400, fill);
        edo_decode_bitwise(file.data(), file.data() + EDO_HEADER_SIZE, file.size() - EDO_HEADER_SIZE,
                           bitwise.canvas(), c.x, c.y);
        EXPECT_TRUE(canvas.pixels == bitwise.pixels);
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

TEST(EdoEncoder, LongRunsAreChainedBeforeTheirPrefixReachesFifteenOnes) {
    // A screen of colour 0 is one copy run from the ring's zeros. Its
    // lengths are read back here bit by bit: 30000 four times, then the
    // rest, each prefix shorter than fifteen ones.
    std::vector<uint8_t> pixels(640 * 400, 0);
    for (EdoVariant variant : {EDO_VARIANT_A, EDO_VARIANT_B}) {
        SCOPED_TRACE(variant);
        std::vector<uint8_t> file = encode_edo({640, 400, pixels.data(), {}}, {variant, -1});
        size_t at = EDO_HEADER_SIZE * 8;
        auto bit = [&]() { return (file[at / 8] >> (at % 8 & 7)) & 1 ? (++at, 1u) : (++at, 0u); };
        auto field = [&](int n) {
            unsigned v = 0;
            while (n-- > 0) v = v << 1 | bit();
            return v;
        };
        unsigned code = bit() == 0 ? field(1) : bit() == 0 ? 2 + field(2) : 6 + field(3);
        ASSERT_LT(code, 13u) << "a copy run";
        std::vector<unsigned> lengths;
        do {
            int ones = 0;
            while (bit()) ++ones;
            ASSERT_LT(ones, 15);
            lengths.push_back((1u << ones) - 1 + field(ones));
        } while (lengths.back() == 30000);
        const std::vector<unsigned> want = {30000, 30000, 30000, 30000, 128000 - 120000 - (code > 1 ? 2 : 1)};
        EXPECT_EQ(lengths, want);
    }
}

// A run's length shows as the place of a marker: after the run, the same
// code again starts literals, and the literal 7 over 7 marks the next unit.
int units_before_marker(const TestCanvas& canvas) {
    for (int y = 0, n = 0; y + 1 < canvas.height; y += 2)
        for (int x = 0; x < canvas.width; ++x, ++n)
            if (canvas.at(x, y) == 7) return n;
    return -1;
}

TEST(EdoDecoder, RunLengthsOfHandMadeStreams) {
    struct Case {
        const char* name;
        int code;
        std::vector<unsigned> lengths;
        int units;
    };
    const Case cases[] = {
        {"code 0, length 0: one unit", 0, {0}, 1},
        {"code 1, length 3: four units", 1, {3}, 4},
        {"code 2, length 0: two units", 2, {0}, 2},
        {"code 12 first in variant A copies", 12, {1}, 3},
        {"length 30000 then 0 with code 1", 1, {30000, 0}, 30001},
        {"length 30000 twice then 5 with code 3", 3, {30000, 30000, 5}, 60007},
        {"the longest length", 1, {65534}, 65535},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EdoBitWriter bits;
        bits.position_code(c.code);
        for (unsigned n : c.lengths) bits.length(n);
        bits.position_code(c.code);
        bits.colour_choice(7), bits.colour_choice(7), bits.bit(0);
        TestCanvas canvas = decode_hand_made(80, 400, 0, bits);
        EXPECT_EQ(units_before_marker(canvas), c.units);
    }
}

TEST(EdoDecoder, RunsAreCutAtTheEndOfThePicture) {
    EdoBitWriter bits;
    bits.position_code(0), bits.length(65534);
    TestCanvas canvas = decode_hand_made(80, 200, 0, bits);
    for (int x = 0; x < 640; ++x) EXPECT_EQ(canvas.at(x, 200), UNTOUCHED);
    EXPECT_EQ(units_drawn(canvas), 64000);
}

TEST(EdoDecoder, SkipRunsLeaveTheCanvasAndCountTwoMore) {
    EdoBitWriter bits;
    bits.position_code(13), bits.length(0);  // two skip units
    bits.position_code(1), bits.length(0);   // one unit copied from the ring's zeros
    bits.position_code(13), bits.length(3);  // five skip units: the picture is done
    TestCanvas canvas = decode_hand_made(1, 2, EDO_FLAG_SKIP_RUNS, bits);
    for (int x = 0; x < 8; ++x) {
        uint8_t want = x == 2 ? 0 : UNTOUCHED;
        EXPECT_EQ(canvas.at(x, 0), want) << x;
        EXPECT_EQ(canvas.at(x, 1), want) << x;
    }
}

TEST(EdoDecoder, LiteralsFollowTheColourOfThePixelAbove) {
    // Row 0 lists 9 first, row 9 lists 4 first, row 4 lists 2 first.
    auto order = [](std::vector<uint8_t>& h) {
        set_order_row(h, 0, {9, 1, 2, 3, 4, 5, 6, 7});
        set_order_row(h, 9, {4, 1, 2, 3, 0, 5, 6, 7});
        set_order_row(h, 4, {2, 1, 0, 3, 4, 5, 6, 7});
    };
    struct Case {
        const char* name;
        uint8_t flags;
        int signal;  // the first code that means literals
    };
    for (const Case& c : {Case{"variant A", 0, 13}, Case{"variant B", EDO_FLAG_SKIP_RUNS, 12}}) {
        SCOPED_TRACE(c.name);
        EdoBitWriter bits;
        bits.position_code(c.signal);
        bits.colour_choice(0), bits.colour_choice(0);  // above is 0: 9, then below 9: 4
        bits.bit(0);
        bits.position_code(1), bits.length(6);  // fill the first pair-row with copies
        // Second pair-row: the pixel above is the 4 of the first row.
        bits.position_code(1);
        bits.colour_choice(0), bits.colour_choice(0);  // below 4: 2, below 2: 0
        TestCanvas canvas = decode_hand_made(1, 4, c.flags, bits, order);
        EXPECT_EQ(canvas.at(0, 0), 9);
        EXPECT_EQ(canvas.at(0, 1), 4);
        EXPECT_EQ(canvas.at(7, 1), 4);
        EXPECT_EQ(canvas.at(0, 2), 2);
        EXPECT_EQ(canvas.at(0, 3), 0);
    }
}

TEST(EdoDecoder, AfterLiteralsTheSameCodeCopies) {
    EdoBitWriter bits;
    bits.position_code(13);
    bits.colour_choice(3), bits.colour_choice(1);  // identity order: 3 over 1
    bits.bit(0);
    bits.position_code(13), bits.length(0);  // now a copy 4 back: the ring's zeros, twice
    bits.position_code(1), bits.length(0);
    TestCanvas canvas = decode_hand_made(1, 2, 0, bits);
    const uint8_t upper[4] = {3, 0, 0, 0};
    for (int x = 0; x < 4; ++x) EXPECT_EQ(canvas.at(x, 0), upper[x]) << x;
    EXPECT_EQ(canvas.at(0, 1), 1);
}

TEST(EdoDecoder, KeyColourZeroKeepsTheCanvasInEitherHalfOfAUnit) {
    EdoBitWriter bits;
    bits.position_code(13);
    bits.colour_choice(0), bits.colour_choice(5), bits.bit(1);  // 0 over 5
    bits.colour_choice(5), bits.colour_choice(0), bits.bit(0);  // 5 over 0
    TestCanvas canvas = decode_hand_made(1, 2, EDO_FLAG_KEY | 0, bits);
    EXPECT_EQ(canvas.at(0, 0), UNTOUCHED);
    EXPECT_EQ(canvas.at(0, 1), 5);
    EXPECT_EQ(canvas.at(1, 0), 5);
    EXPECT_EQ(canvas.at(1, 1), UNTOUCHED);
}

TEST(EdoDecoder, OddHeightEndsAfterTheLastPairRow) {
    EdoBitWriter bits;
    bits.position_code(0), bits.length(1000);
    TestCanvas canvas = decode_hand_made(1, 3, 0, bits);  // canvas of 5 rows
    for (int x = 0; x < 8; ++x) {
        for (int y = 0; y < 3; ++y) EXPECT_EQ(canvas.at(x, y), 0) << x << "," << y;
        EXPECT_EQ(canvas.at(x, 3), UNTOUCHED) << "the row below the picture";
        EXPECT_EQ(canvas.at(x, 4), UNTOUCHED);
    }
}

TEST(EdoDecoder, DamagedInputStaysInsideCanvasAndData) {
    // Random streams for pictures of every awkward shape and place; the
    // sanitizer build catches any access outside the two exact-size buffers.
    // Every pixel and the result are what the bit-at-a-time decoder gives.
    struct Case {
        int cols, height, x, y;
        uint8_t flags;
    };
    const Case cases[] = {
        {80, 400, 0, 0, 0},      {80, 401, 0, 0, EDO_FLAG_SKIP_RUNS},
        {100, 500, -40, -30, 0}, {10, 37, 600, 390, EDO_FLAG_KEY | 3},
        {200, 2, 0, 398, 0},     {-5, 10, 0, 0, 0},
        {3, -2, 0, 0, 0},        {32767, 4, 0, 0, EDO_FLAG_SKIP_RUNS},
        {1, 32767, 639, 0, 0},
    };
    uint32_t seed = 12345;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cols << "x" << c.height << " at " << c.x << "," << c.y);
        std::vector<uint8_t> header = hand_header(c.cols, c.height, c.flags);
        for (size_t size : {size_t(0), size_t(1), size_t(3), size_t(4000)}) {
            std::vector<uint8_t> stream(size);
            for (uint8_t& b : stream) b = uint8_t((seed = seed * 1103515245 + 12345) >> 16);
            TestCanvas canvas(640, 400, UNTOUCHED), want(640, 400, UNTOUCHED);
            EdoStream s{stream.data(), stream.size(), nullptr, nullptr, 0};
            bool lasted = edo_decode(header.data(), s, canvas.canvas(), c.x, c.y);
            EXPECT_EQ(lasted, edo_decode_bitwise(header.data(), stream.data(), stream.size(), want.canvas(),
                                                 c.x, c.y))
                << size;
            EXPECT_TRUE(canvas.pixels == want.pixels) << size;
        }
    }
}

// Pictures from the medium, drawn into the draw buffer.
namespace {

struct PictureFiles : ::testing::Test {
    ViewDirs* view = nullptr;
    void SetUp() override {
        system_reset();
        headless_reset();
        view = new ViewDirs();
        init_frame_buffers();
    }
    void TearDown() override { delete view; }
    void put(const char* name, const std::vector<uint8_t>& bytes) {
        view->dir.write("medium/" + std::string(name), std::string(bytes.begin(), bytes.end()));
    }
};

std::vector<uint8_t> sample_file(SamplePictureKind kind, int w, int h, EdoVariant v, int key,
                                 std::vector<uint8_t>* pixels, uint8_t levels[48]) {
    *pixels = make_sample_picture(kind, w, h, levels);
    EdoPicture picture{w, h, pixels->data(), {}};
    std::memcpy(picture.levels, levels, 48);
    return encode_edo(picture, {v, key});
}

}  // namespace

TEST_F(PictureFiles, HeaderIsReadOnceAndKeptAfterLoading) {
    std::vector<uint8_t> pixels;
    uint8_t levels[48];
    put("A.EDO", sample_file(SAMPLE_FLAT, 16, 6, EDO_VARIANT_A, -1, &pixels, levels));
    EXPECT_EQ(picture_width_cols("@a:a.edo"), 2);
    EXPECT_EQ(std::memcmp(picture_palette("@a:a.edo")->level, levels, 48), 0);
    // The file changes; the same name still gives the cached header.
    put("A.EDO", sample_file(SAMPLE_FLAT, 24, 8, EDO_VARIANT_A, -1, &pixels, levels));
    EXPECT_EQ(picture_height("@a:a.edo"), 6);
    EXPECT_EQ(picture_height("@b:a.edo"), 8) << "another name reads the file";
    put("B.EDO", sample_file(SAMPLE_FLAT, 40, 10, EDO_VARIANT_A, -1, &pixels, levels));
    load_picture("@a:b.edo", 0, 0);
    put("B.EDO", std::vector<uint8_t>(EDO_HEADER_SIZE, 0));
    EXPECT_EQ(picture_width_cols("@a:b.edo"), 5) << "the decode filled the cache";
}

TEST_F(PictureFiles, NamesShorterThanTheTagAreReadAsNames) {
    std::vector<uint8_t> pixels;
    uint8_t levels[48];
    put("@A", sample_file(SAMPLE_FLAT, 16, 6, EDO_VARIANT_A, -1, &pixels, levels));
    std::vector<char> name = {'@', 'a', 0};  // the medium's "@A": three bytes, the tag has five
    EXPECT_EQ(picture_height(name.data()), 6);
}

TEST_F(PictureFiles, LargePicturesDecodeAcrossReadBuffersIntoTheDrawBuffer) {
    // A diffused picture is far larger than one 16384-byte read.
    std::vector<uint8_t> pixels;
    uint8_t levels[48];
    std::vector<uint8_t> file = sample_file(SAMPLE_DIFFUSED, 400, 300, EDO_VARIANT_B, 4, &pixels, levels);
    ASSERT_GT(file.size(), 16384u);
    put("BIG.EDO", file);
    draw_buffer(1);
    clear_screen(9);
    load_picture("@a:big.edo", 30, 99);
    int wrong = 0;
    for (int y = 0; y < 400; ++y) {
        for (int x = 0; x < 640; ++x) {
            int px = x - 240, py = y - 99;
            uint8_t want = 9;
            if (px >= 0 && px < 400 && py >= 0 && py < 300 && pixels[py * 400 + px] != 4)
                want = pixels[py * 400 + px];
            wrong += *pixel_ptr(x, y) != want;
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(*pixel_ptr_in(0, 0, 0), 0) << "the other buffer is untouched";
}

TEST_F(PictureFiles, ImagesInMemoryAndPicturesOffTheEdge) {
    std::vector<uint8_t> pixels;
    uint8_t levels[48];
    std::vector<uint8_t> file = sample_file(SAMPLE_FLAT, 80, 21, EDO_VARIANT_A, -1, &pixels, levels);
    EXPECT_EQ(picture_header(reinterpret_cast<const char*>(file.data())), file.data());
    clear_screen(15);
    load_picture_image(file.data(), file.size(), 75, 390);  // 40 pixels and 10 rows fit
    EXPECT_EQ(*pixel_ptr(600, 390), pixels[0]);
    EXPECT_EQ(*pixel_ptr(639, 399), pixels[9 * 80 + 39]);
    EXPECT_EQ(*pixel_ptr(599, 390), 15);
    load_picture_image(file.data(), file.size(), -5, -11);  // only its lower right part shows
    EXPECT_EQ(*pixel_ptr(0, 0), pixels[11 * 80 + 40]);
    EXPECT_EQ(picture_width_cols(SJ("メモリ使用")), 10) << "the image's header is cached";
    load_picture_image(file.data(), 50, 0, 0);  // cut inside the header: nothing drawn
}
