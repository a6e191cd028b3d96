#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/common/png_io.h"
#include "tests/support/run_kit.h"
#include "tests/support/temp_dir.h"
#include "tools/lib/sample_pictures.h"

namespace {

// A palette PNG of a sample picture in its 16 colours.
void write_sample_png(const std::string& path, int width, int height, std::vector<uint8_t>* pixels) {
    uint8_t levels[48];
    *pixels = make_sample_picture(SAMPLE_FLAT, width, height, levels);
    PngColour palette[16];
    for (int c = 0; c < 16; ++c)
        palette[c] = {uint8_t(levels[3 * c + 1] * 17), uint8_t(levels[3 * c + 2] * 17),
                      uint8_t(levels[3 * c] * 17)};
    ASSERT_TRUE(png_write_indexed(path.c_str(), width, height, pixels->data(), width, palette, 16,
                                  4, nullptr));
}

}  // namespace

TEST(KitEdo, EncodeDecodeAndInfo) {
    TempDir dir;
    std::vector<uint8_t> pixels;
    write_sample_png(dir.path("in.png"), 64, 30, &pixels);
    for (const char* variant : {"A", "B"}) {
        SCOPED_TRACE(variant);
        std::string edo = dir.path(std::string("pic") + variant + ".edo");
        ASSERT_EQ(run_kit({"edo", "encode", dir.path("in.png"), edo, "--variant", variant, "--key", "6"})
                      .exit_code, 0);
        KitRun info = run_kit({"edo", "info", edo});
        EXPECT_EQ(info.exit_code, 0);
        EXPECT_NE(info.out.find("width: 8 columns (64 pixels)"), std::string::npos) << info.out;
        EXPECT_NE(info.out.find("height: 30 rows"), std::string::npos);
        EXPECT_NE(info.out.find("key colour: 6"), std::string::npos);
        EXPECT_NE(info.out.find(std::string("variant: ") + variant), std::string::npos);

        ASSERT_EQ(run_kit({"edo", "decode", edo, dir.path("out.png")}).exit_code, 0);
        PngImage image;
        ASSERT_TRUE(png_read_file(dir.path("out.png").c_str(), &image, nullptr));
        EXPECT_TRUE(image.indexed);
        ASSERT_EQ(image.width, 64);
        ASSERT_EQ(image.height, 30);
        EXPECT_EQ(image.palette_count, 16);
        // Key-coloured pixels come out in the key colour: the same key encodes
        // the PNG back into the same file.
        for (size_t i = 0; i < pixels.size(); ++i) ASSERT_EQ(image.pixels[i], pixels[i]) << i;
        std::string again = std::string("again") + variant + ".edo";
        ASSERT_EQ(run_kit({"edo", "encode", dir.path("out.png"), dir.path(again), "--variant", variant,
                           "--key", "6"}).exit_code, 0);
        EXPECT_EQ(dir.read(again), dir.read(std::string("pic") + variant + ".edo"));

        ASSERT_EQ(run_kit({"edo", "decode", edo, dir.path("frame.png"), "--frame", "--at", "70,380",
                           "--fill", "6"})
                      .exit_code, 0);
        ASSERT_TRUE(png_read_file(dir.path("frame.png").c_str(), &image, nullptr));
        ASSERT_EQ(image.width, 640);
        ASSERT_EQ(image.height, 400);
        EXPECT_EQ(image.pixels[0], 6);
        EXPECT_EQ(image.pixels[380 * 640 + 560], pixels[0]);
        EXPECT_EQ(image.pixels[399 * 640 + 599], pixels[19 * 64 + 39]);
    }
}

TEST(KitEdo, ALongPaletteWhosePixelsUseSixteenEntriesKeepsItsIndices) {
    TempDir dir;
    PngColour palette[256] = {};
    for (int i = 0; i < 256; ++i) palette[i] = {uint8_t(i), uint8_t(255 - i), 0};
    std::vector<uint8_t> pixels(32 * 4);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i % 16);
    ASSERT_TRUE(png_write_indexed(dir.path("long.png").c_str(), 32, 4, pixels.data(), 32, palette,
                                  256, 8, nullptr));
    ASSERT_EQ(run_kit({"edo", "encode", dir.path("long.png"), dir.path("l.edo")}).exit_code, 0);
    ASSERT_EQ(run_kit({"edo", "decode", dir.path("l.edo"), dir.path("l.png")}).exit_code, 0);
    PngImage image;
    ASSERT_TRUE(png_read_file(dir.path("l.png").c_str(), &image, nullptr));
    EXPECT_EQ(image.pixels, pixels);
    EXPECT_EQ(image.palette[15].red, 17) << "15 rounded to the nearest 4-bit level";
}

TEST(KitEdo, TrueColourIsReducedWithEachDither) {
    TempDir dir;
    std::vector<uint8_t> rgb = make_sample_scene(48, 20);
    ASSERT_TRUE(png_write_rgb(dir.path("scene.png").c_str(), 48, 20, rgb.data(), 48 * 3, nullptr));
    for (const char* dither : {"none", "ordered", "diffusion"}) {
        SCOPED_TRACE(dither);
        ASSERT_EQ(run_kit({"edo", "encode", dir.path("scene.png"), dir.path("s.edo"), "--dither", dither})
                      .exit_code, 0);
        ASSERT_EQ(run_kit({"edo", "decode", dir.path("s.edo"), dir.path("s.png")}).exit_code, 0);
        PngImage image;
        ASSERT_TRUE(png_read_file(dir.path("s.png").c_str(), &image, nullptr));
        // Every colour on the 4-bit grid, and the picture still close to the scene.
        long error = 0;
        for (size_t i = 0; i < image.pixels.size(); ++i) {
            const PngColour& c = image.palette[image.pixels[i]];
            ASSERT_EQ(c.red % 17, 0);
            error += std::abs(c.red - rgb[3 * i]) + std::abs(c.green - rgb[3 * i + 1]) +
                     std::abs(c.blue - rgb[3 * i + 2]);
        }
        EXPECT_LT(error / long(image.pixels.size()), 60);
    }
}

TEST(KitEdo, BadInputGivesOneLineErrors) {
    TempDir dir;
    std::vector<uint8_t> pixels;
    write_sample_png(dir.path("in.png"), 64, 30, &pixels);
    std::vector<uint8_t> rgb(12 * 4 * 3, 100);
    ASSERT_TRUE(png_write_rgb(dir.path("odd.png").c_str(), 12, 4, rgb.data(), 36, nullptr));
    dir.write("junk.edo", "not a picture");
    ASSERT_EQ(run_kit({"edo", "encode", dir.path("in.png"), dir.path("whole.edo")}).exit_code, 0);
    dir.write("cut.edo", dir.read("whole.edo").substr(0, 102 + 4));
    std::string negative = dir.read("whole.edo");
    negative[8] = negative[9] = '\xFF';  // -1 columns
    dir.write("negative.edo", negative);
    struct Case {
        std::initializer_list<std::string> args;
        const char* message;
    } cases[] = {
        {{"edo", "encode", dir.path("odd.png"), dir.path("x.edo")}, "not a multiple of 8"},
        {{"edo", "encode", dir.path("junk.edo"), dir.path("x.edo")}, "not a PNG file"},
        {{"edo", "encode", dir.path("in.png"), dir.path("x.edo"), "--variant", "C"}, "--variant"},
        {{"edo", "encode", dir.path("in.png"), dir.path("x.edo"), "--key", "16"}, "--key"},
        {{"edo", "info", dir.path("junk.edo")}, "not an EDO picture"},
        {{"edo", "info", dir.path("missing.edo")}, "cannot read"},
        {{"edo", "info", dir.path("negative.edo")}, "a damaged header: -1 columns by 30 rows"},
        {{"edo", "decode", dir.path("junk.edo"), dir.path("x.png")}, "not an EDO picture"},
        {{"edo", "decode", dir.path("junk.edo"), dir.path("x.png"), "--at", "3"}, "--at"},
        {{"edo", "decode", dir.path("cut.edo"), dir.path("cut.png")}, "ends before the picture"},
        {{"edo", "decode", "--frame", dir.path("cut.edo"), dir.path("x.png")},
         "edo decode: the two files come first, then the options"},
        {{"edo", "encode", "--key", "0", dir.path("in.png"), dir.path("x.edo")},
         "edo encode: the two files come first, then the options"},
    };
    for (const Case& c : cases) {
        KitRun run = run_kit(c.args);
        EXPECT_NE(run.exit_code, 0) << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
    EXPECT_FALSE(dir.exists("cut.png")) << "a failed decode writes nothing";
}

TEST(KitItw, BuildListExtractAndBuildAgain) {
    TempDir dir;
    std::vector<uint8_t> pixels;
    write_sample_png(dir.path("tile.png"), 16, 10, &pixels);
    write_sample_png(dir.path("small.png"), 8, 4, &pixels);
    // Id 5 twice: the bank keeps both, only the first is ever drawn.
    dir.write("bank.txt", "# a test bank\n\n5 tile.png 1 3\n200 tile.png 0 -1\r\n5 small.png 0 -1\n");
    ASSERT_EQ(run_kit({"itw", "build", dir.path("bank.txt"), dir.path("bank.itw")}).exit_code, 0);
    KitRun list = run_kit({"itw", "list", dir.path("bank.itw")});
    EXPECT_EQ(list.exit_code, 0);
    EXPECT_EQ(list.out,
              "# id transparency width height key\n5 1 16 10 3\n200 0 16 10 -1\n5 0 8 4 -1\n");
    ASSERT_EQ(run_kit({"itw", "extract", dir.path("bank.itw"), dir.path("parts")}).exit_code, 0);
    EXPECT_TRUE(dir.exists("parts/005.png"));
    EXPECT_TRUE(dir.exists("parts/200.png"));
    EXPECT_TRUE(dir.exists("parts/005-2.png")) << "the second part with id 5 keeps a file of its own";
    ASSERT_EQ(run_kit({"itw", "build", dir.path("parts/manifest.txt"), dir.path("again.itw")}).exit_code, 0);
    EXPECT_EQ(dir.read("again.itw"), dir.read("bank.itw"));

    dir.write("bad.txt", "5 tile.png 2 3\n");
    KitRun bad = run_kit({"itw", "build", dir.path("bad.txt"), dir.path("x.itw")});
    EXPECT_NE(bad.exit_code, 0);
    EXPECT_NE(bad.err.find("bad.txt:1:"), std::string::npos) << bad.err;
    // A bad manifest line says which field is wrong.
    struct BadLine {
        const char* line;
        const char* error;
    } bad_lines[] = {
        {"5 tile.png 0\n", "expected ID FILE.png TRANSPARENCY KEY"},
        {"256 tile.png 0 -1\n", "the id 256 is not 0..255"},
        {"5 tile.png 2 3\n", "the transparency 2 is not 0 or 1"},
        {"5 tile.png 1 -2\n", "the key colour -2 is not -1..255"},
        {"5 tile.png 1 3 extra\n", "unexpected 'extra'"},
    };
    for (const BadLine& b : bad_lines) {
        dir.write("bad.txt", b.line);
        KitRun run = run_kit({"itw", "build", dir.path("bad.txt"), dir.path("x.itw")});
        EXPECT_EQ(run.exit_code, 1) << b.line;
        EXPECT_EQ(run.err, "novari-kit: " + dir.path("bad.txt") + ":1: " + b.error + "\n");
    }
    dir.write("short.itw", "ITW");
    EXPECT_NE(run_kit({"itw", "list", dir.path("short.itw")}).exit_code, 0);
}
