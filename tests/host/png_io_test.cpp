/*
 * Sends pictures through the PNG encoder and back through the reader, then gives both sides input
 * they must refuse. The ramp helper makes pixels for the indexed pictures, which travel through a
 * byte vector in memory, while true colour goes through a file on disk. The reader's refusal test
 * cuts and damages copies of one good file, and adds input that was never a PNG.
 */
#include "host/common/png_io.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Values stay below the modulus, so passing the colour count keeps each index inside the palette.
// With width 13 and modulus 4, pixel 14 is (98 + 1) % 4 = 3.
std::vector<uint8_t> ramp(int width, int height, int modulus) {
    std::vector<uint8_t> pixels(size_t(width) * height);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t((i * 7 + i / width) % modulus);
    return pixels;
}

}  // namespace

TEST(PngIo, IndexedPicturesRoundTripAtEveryBitDepth) {
    PngColour palette[256];
    for (int i = 0; i < 256; ++i) palette[i] = {uint8_t(i), uint8_t(255 - i), uint8_t(i * 17)};
    for (int depth : {1, 2, 4, 8}) {
        SCOPED_TRACE(depth);
        // Thirteen pixels do not fill whole bytes at the depths below 8: at depth 1 a row is 13
        // bits, so two bytes with three bits to spare.
        const int width = 13, height = 5, colours = 1 << depth;
        std::vector<uint8_t> pixels = ramp(width, height, colours), file;
        ASSERT_TRUE(
            png_encode_indexed(width, height, pixels.data(), width, palette, colours, depth, &file, nullptr));
        PngImage image;
        ASSERT_TRUE(png_read_memory(file.data(), file.size(), &image, nullptr));
        EXPECT_TRUE(image.indexed);
        EXPECT_EQ(image.width, width);
        EXPECT_EQ(image.height, height);
        EXPECT_EQ(image.palette_count, colours);
        EXPECT_EQ(image.pixels, pixels);
        EXPECT_EQ(image.palette[colours - 1].green, palette[colours - 1].green);
    }
}

TEST(PngIo, TrueColourRoundTripsThroughAFile) {
    const int width = 4, height = 3;
    std::vector<uint8_t> rgb(width * height * 3);
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = uint8_t(i * 21);
    std::string path = testing::TempDir() + "png_io_rgb.png", error;
    ASSERT_TRUE(png_write_rgb(path.c_str(), width, height, rgb.data(), width * 3, &error)) << error;
    PngImage image;
    ASSERT_TRUE(png_read_file(path.c_str(), &image, &error)) << error;
    EXPECT_FALSE(image.indexed);
    EXPECT_EQ(image.pixels, rgb);
    std::remove(path.c_str());
}

TEST(PngIo, BadInputIsRefusedWithAReason) {
    PngColour palette[2] = {{0, 0, 0}, {255, 255, 255}};
    std::vector<uint8_t> pixels = ramp(8, 8, 2), file;
    ASSERT_TRUE(png_encode_indexed(8, 8, pixels.data(), 8, palette, 2, 1, &file, nullptr));
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases = {
        {"empty", {}},
        {"not a png", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0}},
        {"cut short", std::vector<uint8_t>(file.begin(), file.begin() + file.size() / 2)},
    };
    std::vector<uint8_t> damaged = file;
    damaged[40] ^= 0xFF;  // inside the image data: the checksum no longer matches
    cases.push_back({"damaged", damaged});
    // For the empty case data() may be null, so the reader has to cope with no buffer at size 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PngImage image;
        std::string error;
        EXPECT_FALSE(png_read_memory(c.bytes.data(), c.bytes.size(), &image, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(image.pixels.empty());
    }
    PngImage image;
    std::string error;
    EXPECT_FALSE(png_read_file("/nonexistent/x.png", &image, &error));
    EXPECT_FALSE(error.empty());
}

TEST(PngIo, EncoderRefusesIndicesOutsideThePalette) {
    PngColour palette[4] = {};
    uint8_t pixels[4] = {0, 1, 2, 4};
    std::vector<uint8_t> file;
    std::string error;
    // Index 4 fits in four bits, but a palette of 4 colours ends at index 3.
    EXPECT_FALSE(png_encode_indexed(4, 1, pixels, 4, palette, 4, 4, &file, &error));
    // Two bits can tell 4 colours apart, not 16.
    EXPECT_FALSE(png_encode_indexed(4, 1, pixels, 4, palette, 16, 2, &file, &error));
    EXPECT_FALSE(png_encode_indexed(0, 1, pixels, 4, palette, 4, 8, &file, &error));
}
