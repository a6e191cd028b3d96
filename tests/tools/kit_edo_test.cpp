/*
 * Checks the kit's edo and itw commands by running them on generated pictures and comparing what
 * comes back. The usual path is PNG to EDO or ITW, back to PNG, and often through the encoder
 * again, where the second file must equal the first byte for byte. Other tests cover dithering,
 * pictures in other formats, shared palettes, padding, cropping and error messages. Each test
 * works in its own temporary directory, and later steps read files that earlier ones wrote, so the
 * order within a test matters. One test needs ImageMagick's convert on the path.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/common/png_io.h"
#include "tests/support/run_kit.h"
#include "tests/support/temp_dir.h"
#include "tools/lib/sample_pictures.h"

namespace {

// A palette PNG of a sample picture in its 16 colours.
void write_sample_png(const std::string& path, int width, int height, std::vector<uint8_t>* pixels) {
    // Three 4-bit levels for each of 16 colours, stored blue, red, green; the loop below puts them
    // in the PNG's red, green, blue order. Multiplying by 17 spreads 0..15 over the whole byte: 15
    // becomes 255 and 5 becomes 85.
    uint8_t levels[48];
    *pixels = make_sample_picture(SAMPLE_FLAT, width, height, levels);
    PngColour palette[16];
    for (int c = 0; c < 16; ++c)
        palette[c] = {uint8_t(levels[3 * c + 1] * 17), uint8_t(levels[3 * c + 2] * 17),
                      uint8_t(levels[3 * c] * 17)};
    // An ASSERT needs a function that returns void, which is why the pixels go out through a
    // pointer. On failure it leaves this helper only, and the calling test runs on.
    ASSERT_TRUE(
        png_write_indexed(path.c_str(), width, height, pixels->data(), width, palette, 16, 4, nullptr));
}

}  // namespace

TEST(KitEdo, EncodeDecodeAndInfo) {
    TempDir dir;
    std::vector<uint8_t> pixels;
    write_sample_png(dir.path("in.png"), 64, 30, &pixels);
    // Both variants must give the same pixels. The names of the encoded files carry the variant,
    // while out.png and frame.png are overwritten in the second round.
    for (const char* variant : {"A", "B"}) {
        SCOPED_TRACE(variant);
        std::string edo = dir.path(std::string("pic") + variant + ".edo");
        ASSERT_EQ(
            run_kit({"edo", "encode", dir.path("in.png"), edo, "--variant", variant, "--key", "6"}).exit_code,
            0);
        KitRun info = run_kit({"edo", "info", edo});
        EXPECT_EQ(info.exit_code, 0);
        // The width is held in columns of 8 pixels, so 64 pixels are 8 columns.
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
        // Variant and key are given again because the byte comparison below depends on them:
        // out.png holds plain pixels in the key colour.
        ASSERT_EQ(run_kit({"edo", "encode", dir.path("out.png"), dir.path(again), "--variant", variant,
                           "--key", "6"})
                      .exit_code,
                  0);
        EXPECT_EQ(dir.read(again), dir.read(std::string("pic") + variant + ".edo"));

        // The column in --at counts 8 pixels, so 70,380 puts the top left corner at x 560, y 380.
        // The picture is 30 rows high and the frame ends at row 400, so the last 10 rows are cut
        // off. Fill and key are both 6, so the pixel checks below hold for a key-coloured pixel
        // whether it is drawn or skipped.
        ASSERT_EQ(
            run_kit({"edo", "decode", edo, dir.path("frame.png"), "--frame", "--at", "70,380", "--fill", "6"})
                .exit_code,
            0);
        ASSERT_TRUE(png_read_file(dir.path("frame.png").c_str(), &image, nullptr));
        ASSERT_EQ(image.width, 640);
        ASSERT_EQ(image.height, 400);
        // The corner of the frame lies outside the picture and shows the fill.
        EXPECT_EQ(image.pixels[0], 6);
        EXPECT_EQ(image.pixels[380 * 640 + 560], pixels[0]);
        // Frame pixel 599, 399 is picture pixel 599 - 560 = 39 in row 399 - 380 = 19, the last row
        // that is still visible.
        EXPECT_EQ(image.pixels[399 * 640 + 599], pixels[19 * 64 + 39]);
    }
}

TEST(KitEdo, ALongPaletteWhosePixelsUseSixteenEntriesKeepsItsIndices) {
    TempDir dir;
    PngColour palette[256] = {};
    // The entries differ at 8 bits but not all at 4: 0 to 8 round to one colour and 9 to 15 to
    // another. A match by colour would merge them, so equal pixels at the end show that the
    // indices themselves were kept.
    for (int i = 0; i < 256; ++i) palette[i] = {uint8_t(i), uint8_t(255 - i), 0};
    std::vector<uint8_t> pixels(32 * 4);
    // Uses indices 0 to 15 only, which is what lets a palette of 256 entries through without
    // reduction.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i % 16);
    ASSERT_TRUE(
        png_write_indexed(dir.path("long.png").c_str(), 32, 4, pixels.data(), 32, palette, 256, 8, nullptr));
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
    // Each round overwrites s.edo and s.png, so the checks have to stay inside the loop.
    for (const char* dither : {"none", "ordered", "diffusion"}) {
        SCOPED_TRACE(dither);
        ASSERT_EQ(run_kit({"edo", "encode", dir.path("scene.png"), dir.path("s.edo"), "--dither", dither})
                      .exit_code,
                  0);
        ASSERT_EQ(run_kit({"edo", "decode", dir.path("s.edo"), dir.path("s.png")}).exit_code, 0);
        PngImage image;
        ASSERT_TRUE(png_read_file(dir.path("s.png").c_str(), &image, nullptr));
        // Every colour on the 4-bit grid, and the picture still close to the scene.
        long error = 0;
        for (size_t i = 0; i < image.pixels.size(); ++i) {
            const PngColour& c = image.palette[image.pixels[i]];
            // Neighbouring 4-bit levels are 17 apart once widened to 8 bits, as 255 / 15 = 17, so
            // any remainder means a colour off the grid.
            ASSERT_EQ(c.red % 17, 0);
            error += std::abs(c.red - rgb[3 * i]) + std::abs(c.green - rgb[3 * i + 1]) +
                     std::abs(c.blue - rgb[3 * i + 2]);
        }
        // The error sums three channels, so a mean below 60 for each pixel is a mean below 20 for
        // each channel. The bound is loose enough to hold for all three dithers.
        EXPECT_LT(error / long(image.pixels.size()), 60);
    }
}

namespace {

// The colours of a decoded picture, pixel by pixel.
std::vector<PngColour> decoded_colours(const TempDir& dir, const std::string& edo) {
    // EXPECT and not ASSERT, which can't be used in a function that returns a value. A failure is
    // reported but the caller goes on, so callers check the size of the result before they index
    // it.
    EXPECT_EQ(run_kit({"edo", "decode", dir.path(edo), dir.path("decoded.png")}).exit_code, 0);
    PngImage image;
    EXPECT_TRUE(png_read_file(dir.path("decoded.png").c_str(), &image, nullptr));
    std::vector<PngColour> colours;
    for (uint8_t p : image.pixels) colours.push_back(image.palette[p]);
    return colours;
}

}  // namespace

// Other formats: a lossless true-colour one gives the PNG's picture byte for
// byte, a palette one of 16 colours (GIF, interlaced or not; BMP) keeps its
// colours, a lossy one comes close.
TEST(KitEdo, PicturesOfOtherFormatsEncodeAsTheirPngWould) {
    TempDir dir;
    std::vector<uint8_t> rgb = make_sample_scene(48, 20);
    ASSERT_TRUE(png_write_rgb(dir.path("scene.png").c_str(), 48, 20, rgb.data(), 48 * 3, nullptr));
    std::vector<uint8_t> pixels;
    write_sample_png(dir.path("flat.png"), 48, 20, &pixels);
    for (const char* to :
         {"scene.bmp", "scene.jpg", "scene.webp", "scene.tga", "flat.gif", "flat.bmp", "flat-i.gif"}) {
        // The source is the name up to the first dot or dash: scene.bmp comes from scene.png, and
        // flat-i.gif from flat.png.
        std::string from = std::string(to).substr(0, std::string(to).find_first_of(".-")) + ".png";
        // A dash in the name asks for the interlaced GIF. The single quotes keep a path with
        // spaces together in the shell.
        std::string command = "convert '" + dir.path(from) + "' " +
                              (std::strchr(to, '-') ? "-interlace GIF " : "") + "'" + dir.path(to) + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    for (const char* name : {"scene.png", "flat.png", "scene.bmp", "scene.jpg", "scene.webp", "scene.tga",
                             "flat.gif", "flat.bmp", "flat-i.gif"}) {
        SCOPED_TRACE(name);
        // Appends .edo to the full name, so scene.png.edo and scene.bmp.edo stay apart for the
        // comparisons below.
        KitRun run = run_kit({"edo", "encode", dir.path(name), dir.path(std::string(name) + ".edo")});
        ASSERT_EQ(run.exit_code, 0) << run.err;
    }
    // BMP and TGA keep every true-colour pixel, so the encoder sees the same input as from the PNG
    // and must write the same bytes.
    EXPECT_EQ(dir.read("scene.bmp.edo"), dir.read("scene.png.edo"));
    EXPECT_EQ(dir.read("scene.tga.edo"), dir.read("scene.png.edo"));
    std::vector<PngColour> flat = decoded_colours(dir, "flat.png.edo");
    for (const char* name : {"flat.gif.edo", "flat.bmp.edo", "flat-i.gif.edo"}) {
        // The converter may reorder a palette, so these files are compared by colour and not byte
        // by byte.
        std::vector<PngColour> colours = decoded_colours(dir, name);
        ASSERT_EQ(colours.size(), flat.size()) << name;
        for (size_t i = 0; i < flat.size(); ++i)
            ASSERT_TRUE(colours[i].red == flat[i].red && colours[i].green == flat[i].green &&
                        colours[i].blue == flat[i].blue)
                << name << " pixel " << i;
    }
    for (const char* name : {"scene.jpg.edo", "scene.webp.edo"}) {
        std::vector<PngColour> lossy = decoded_colours(dir, name);
        // 48 x 20 gives 960 pixels of three bytes each. The loop below indexes rgb by pixel, so a
        // wrong size has to stop the test here.
        ASSERT_EQ(lossy.size(), rgb.size() / 3) << name;
        long error = 0;
        for (size_t i = 0; i < lossy.size(); ++i)
            error += std::abs(lossy[i].red - rgb[3 * i]) + std::abs(lossy[i].green - rgb[3 * i + 1]) +
                     std::abs(lossy[i].blue - rgb[3 * i + 2]);
        EXPECT_LT(error / long(lossy.size()), 60) << name;
    }
}

TEST(KitEdo, BadInputGivesOneLineErrors) {
    TempDir dir;
    std::vector<uint8_t> pixels;
    write_sample_png(dir.path("in.png"), 64, 30, &pixels);
    // 12 pixels is no whole number of 8-pixel columns, and without --pad or --crop the encoder
    // refuses it.
    std::vector<uint8_t> rgb(12 * 4 * 3, 100);
    ASSERT_TRUE(png_write_rgb(dir.path("odd.png").c_str(), 12, 4, rgb.data(), 36, nullptr));
    dir.write("junk.edo", "not a picture");
    ASSERT_EQ(run_kit({"edo", "encode", dir.path("in.png"), dir.path("whole.edo")}).exit_code, 0);
    // Keeps the first 106 bytes: enough for the header to be accepted, too few for the picture, so
    // the decoder fails while reading the picture data.
    dir.write("cut.edo", dir.read("whole.edo").substr(0, 102 + 4));
    std::string negative = dir.read("whole.edo");
    // Both bytes of the 16-bit column count are set, which makes it -1 when read as signed. The
    // height stays 30 and shows up in the expected message.
    negative[8] = negative[9] = '\xFF';  // -1 columns
    dir.write("negative.edo", negative);
    // Some rows have two things wrong and fix which one is reported. Decoding junk.edo with --at 3
    // must complain about the option and not about the file, and an option placed before the files
    // must be named as such.
    struct Case {
        std::initializer_list<std::string> args;
        const char* message;
    } cases[] = {
        {{"edo", "encode", dir.path("odd.png"), dir.path("x.edo")}, "not a multiple of 8"},
        {{"edo", "encode", dir.path("junk.edo"), dir.path("x.edo")}, "not a picture this program reads"},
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
    // Only the cut.edo row that gets as far as decoding names cut.png as its output, so a file of
    // that name could come from nowhere else.
    EXPECT_FALSE(dir.exists("cut.png")) << "a failed decode writes nothing";
}

TEST(KitItw, BuildListExtractAndBuildAgain) {
    TempDir dir;
    std::vector<uint8_t> pixels;
    // Only the PNG files matter here; the second call replaces the pixels of the first.
    write_sample_png(dir.path("tile.png"), 16, 10, &pixels);
    write_sample_png(dir.path("small.png"), 8, 4, &pixels);
    // Id 5 twice: the bank keeps both, only the first is ever drawn.
    dir.write("bank.txt", "# a test bank\n\n5 tile.png 1 3\n200 tile.png 0 -1\r\n5 small.png 0 -1\n");
    KitRun repeated = run_kit({"itw", "build", dir.path("bank.txt"), dir.path("bank.itw")});
    EXPECT_EQ(repeated.exit_code, 1);
    EXPECT_NE(repeated.err.find("bank.txt:5: the id 5 is taken already, by part 1"), std::string::npos)
        << repeated.err;
    ASSERT_EQ(
        run_kit({"itw", "build", dir.path("bank.txt"), dir.path("bank.itw"), "--repeated-ids"}).exit_code, 0);
    KitRun list = run_kit({"itw", "list", dir.path("bank.itw")});
    EXPECT_EQ(list.exit_code, 0);
    // The list keeps the order of the manifest but puts the size before the key: "5 tile.png 1 3"
    // becomes "5 1 16 10 3". The carriage return after the second part must not end up in its key.
    EXPECT_EQ(list.out, "# id transparency width height key\n5 1 16 10 3\n200 0 16 10 -1\n5 0 8 4 -1\n");
    ASSERT_EQ(run_kit({"itw", "extract", dir.path("bank.itw"), dir.path("parts")}).exit_code, 0);
    EXPECT_TRUE(dir.exists("parts/005.png"));
    EXPECT_TRUE(dir.exists("parts/200.png"));
    EXPECT_TRUE(dir.exists("parts/005-2.png")) << "the second part with id 5 keeps a file of its own";
    // The extracted manifest repeats the id 5 as well, so building from it needs the option again.
    ASSERT_EQ(
        run_kit({"itw", "build", dir.path("parts/manifest.txt"), dir.path("again.itw"), "--repeated-ids"})
            .exit_code,
        0);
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
        // Compares the whole text, so anything added before or after the message fails. bad.txt is
        // rewritten for each row with a single line, which makes the line number 1 throughout.
        EXPECT_EQ(run.err, "novari-kit: " + dir.path("bad.txt") + ":1: " + b.error + "\n");
    }
    // Three bytes are too short for a bank, and list must fail instead of printing an empty one.
    dir.write("short.itw", "ITW");
    EXPECT_NE(run_kit({"itw", "list", dir.path("short.itw")}).exit_code, 0);
}

namespace {

// A palette PNG of the given colours, one pixel of each in turn.
void write_colours_png(const std::string& path, int width, int height, const std::vector<PngColour>& colours,
                       const std::vector<uint8_t>& pixels) {
    // The palette holds exactly the given colours, so an index is a position in that list. The
    // depth of 8 bits leaves room for index 16, which the test below needs; pixels must hold width
    // x height entries.
    ASSERT_TRUE(png_write_indexed(path.c_str(), width, height, pixels.data(), width, colours.data(),
                                  int(colours.size()), 8, nullptr));
}

}  // namespace

// With a palette, a part's colours are mapped to the palette's entries and
// extract gives them back; colours outside it, or past 16, are refused.
TEST(KitItw, PalettesMapAndRoundTripColours) {
    TempDir dir;
    std::vector<uint8_t> pixels;
    write_sample_png(dir.path("scene.png"), 16, 4, &pixels);
    // This EDO file serves only as the source of the palette for build and extract.
    ASSERT_EQ(run_kit({"edo", "encode", dir.path("scene.png"), dir.path("scene.edo")}).exit_code, 0);
    PngImage scene;
    ASSERT_TRUE(png_read_file(dir.path("scene.png").c_str(), &scene, nullptr));
    // The part's PNG lists two of the scene's colours in another order.
    write_colours_png(dir.path("part.png"), 8, 1, {scene.palette[5], scene.palette[2]},
                      {0, 1, 0, 1, 0, 1, 0, 1});
    dir.write("bank.txt", "7 part.png 0 -1\n");
    KitRun build = run_kit(
        {"itw", "build", dir.path("bank.txt"), dir.path("bank.itw"), "--palette", dir.path("scene.edo")});
    ASSERT_EQ(build.exit_code, 0) << build.err;
    ASSERT_EQ(
        run_kit({"itw", "extract", dir.path("bank.itw"), dir.path("out"), "--palette", dir.path("scene.edo")})
            .exit_code,
        0);
    PngImage back;
    ASSERT_TRUE(png_read_file(dir.path("out/007.png").c_str(), &back, nullptr));
    // Index 0 of the part has the colour of scene entry 5 and index 1 that of entry 2, so 0, 1 is
    // stored as 5, 2. Keeping the PNG's own indices would give 0, 1 here.
    EXPECT_EQ(back.pixels, (std::vector<uint8_t>{5, 2, 5, 2, 5, 2, 5, 2}));
    EXPECT_EQ(back.palette[5].red, scene.palette[5].red);
    EXPECT_EQ(back.palette[2].green, scene.palette[2].green);
    // Extracted with the palette, the bank builds again to the same bytes.
    ASSERT_EQ(run_kit({"itw", "build", dir.path("out/manifest.txt"), dir.path("again.itw"), "--palette",
                       dir.path("scene.edo")})
                  .exit_code,
              0);
    EXPECT_EQ(dir.read("again.itw"), dir.read("bank.itw"));
    // Without a palette the PNGs show the grey ramp of the indices.
    ASSERT_EQ(run_kit({"itw", "extract", dir.path("bank.itw"), dir.path("grey")}).exit_code, 0);
    ASSERT_TRUE(png_read_file(dir.path("grey/007.png").c_str(), &back, nullptr));
    // Index 5 of 0..15 becomes the grey 5 x 17 = 85.
    EXPECT_EQ(back.palette[5].red, 85);

    // Written in hexadecimal, 1, 254, 3 is the 01FE03 of the expected message.
    write_colours_png(dir.path("odd.png"), 8, 1, {PngColour{1, 254, 3}}, std::vector<uint8_t>(8, 0));
    // All eight pixels use index 16, one past the last that a part can hold. The palette needs 17
    // entries for that index to exist.
    std::vector<uint8_t> seventeen(8, 16);
    write_colours_png(dir.path("many.png"), 8, 1, std::vector<PngColour>(17, PngColour{0, 0, 0}), seventeen);
    struct Case {
        const char* line;
        // The first row needs a palette for its colour to be missing from; the second runs without
        // one, where the PNG's indices are taken as they are and their range is checked.
        bool palette;
        std::string error;
    } cases[] = {
        {"1 odd.png 0 -1\n", true, "odd.png: the colour #01FE03 is not in the palette"},
        {"1 many.png 0 -1\n", false, "many.png: colour index 16; a part holds at most 16 colours (0..15)"},
    };
    for (const Case& c : cases) {
        dir.write("bad.txt", c.line);
        std::vector<std::string> args = {"itw", "build", dir.path("bad.txt"), dir.path("bad.itw")};
        if (c.palette) args.insert(args.end(), {"--palette", dir.path("scene.edo")});
        KitRun run = run_kit(args);
        EXPECT_EQ(run.exit_code, 1);
        EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
    }
}

// Widths that are no multiple of 8 are padded or cropped on request; a
// palette of another picture and a key given as a colour; info's RGB and
// one-line forms.
TEST(KitEdo, PadCropPaletteAndKeyColour) {
    TempDir dir;
    std::vector<uint8_t> pixels;
    write_sample_png(dir.path("scene.png"), 16, 4, &pixels);
    ASSERT_EQ(run_kit({"edo", "encode", dir.path("scene.png"), dir.path("scene.edo")}).exit_code, 0);
    // 13 lies between 8 and 16, so padding and cropping lead to different widths and the message
    // can offer both.
    std::vector<uint8_t> odd;
    write_sample_png(dir.path("odd.png"), 13, 3, &odd);
    KitRun refused = run_kit({"edo", "encode", dir.path("odd.png"), dir.path("odd.edo")});
    EXPECT_EQ(refused.exit_code, 1);
    EXPECT_NE(refused.err.find("the width 13 is not a multiple of 8: give --pad (to 16) or --crop (to 8)"),
              std::string::npos)
        << refused.err;
    for (auto [option, width] : {std::pair{"--pad", "16"}, std::pair{"--crop", "8"}}) {
        ASSERT_EQ(run_kit({"edo", "encode", dir.path("odd.png"), dir.path("odd.edo"), option}).exit_code, 0)
            << option;
        KitRun info = run_kit({"edo", "info", dir.path("odd.edo"), "--short"});
        // rfind from position 0 can match only at the start, so this tests a prefix and leaves the
        // rest of the line open. The blank after -1 keeps a longer number from matching.
        EXPECT_EQ(info.out.rfind(dir.path("odd.edo") + " EDO " + width + "x3 variant A key -1 ", 0), 0u)
            << info.out;
    }
    // A true-colour picture takes the scene's palette and a key as a colour.
    std::vector<uint8_t> rgb(8 * 2 * 3, 0);
    for (size_t i = 0; i < rgb.size(); i += 3) rgb[i] = 250;  // nearly pure red
    ASSERT_TRUE(png_write_rgb(dir.path("red.png").c_str(), 8, 2, rgb.data(), 8 * 3, nullptr));
    // Palette and key come from outside the picture here: the colours from scene.edo, and the key
    // as a colour instead of an index.
    KitRun shared = run_kit({"edo", "encode", dir.path("red.png"), dir.path("red.edo"), "--palette",
                             dir.path("scene.edo"), "--variant", "B", "--key-colour", "#FF0000"});
    ASSERT_EQ(shared.exit_code, 0) << shared.err;
    KitRun scene_info = run_kit({"edo", "info", dir.path("scene.edo")});
    KitRun red_info = run_kit({"edo", "info", dir.path("red.edo")});
    // Drops the lines before the palette, where size, variant and key differ between the two
    // files. If the word is missing, substr throws on npos and the test fails.
    auto palette_part = [](const std::string& info) { return info.substr(info.find("palette")); };
    EXPECT_EQ(palette_part(red_info.out), palette_part(scene_info.out));
    EXPECT_NE(red_info.out.find("  0:  0  0  0  #000000"), std::string::npos) << red_info.out;
    // A key colour that can't be parsed counts as a wrong command line and gives 2, unlike the
    // refused width above, which gives 1.
    EXPECT_EQ(
        run_kit({"edo", "encode", dir.path("red.png"), dir.path("x.edo"), "--key-colour", "red"}).exit_code,
        2);
}
