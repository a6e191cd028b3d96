/*
 * Builds a GMW menu file from a text manifest and two small PNGs, then dumps it, extracts it and
 * builds it again. The dump must show the manifest's values, and the second build must equal the
 * first byte for byte. A second test puts one bad statement at a time into a manifest and checks
 * that the message names the line and the field.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/common/png_io.h"
#include "tests/support/run_kit.h"
#include "tests/support/temp_dir.h"

namespace {

void write_png(const TempDir& dir, const std::string& name, int width, int height, uint8_t colour) {
    std::vector<uint8_t> pixels(size_t(width) * height, colour);
    pixels[0] = 1;  // one pixel of another colour, to see it come back
    // All 16 entries are the same black, so pixels differ by index alone and a reader that went by
    // colour would lose the odd pixel.
    PngColour palette[16] = {};
    std::string error;
    ASSERT_TRUE(png_write_indexed(dir.path(name).c_str(), width, height, pixels.data(), size_t(width),
                                  palette, 16, 8, &error))
        << error;
}

// Statements stand in the order the dump prints them, so its output can be compared as one string.
// The buttons name neighbours 3 and 4, which have no button line of their own; build accepts that.
const char* manifest =
    "# the main menu\n"
    "initial 2\n"
    "size 4 1\n"
    "origin 10 100\n"
    "cancel 1 4\n"
    "outside 0 0\n"
    "button 1 0 0 8 20 -1 0 4 2 4 2\n"
    "button 2 8 0 8 20 1 0 1 3 1 3\n"
    "caption 1 つづきから\n"
    "caption 2 はじめから\n"
    "picture 0 back.png\n"
    "picture 1 look.png 5\n";

TEST(KitGmw, BuildDumpExtractAndBuildAgain) {
    TempDir dir;
    write_png(dir, "back.png", 64, 30, 3);
    write_png(dir, "look.png", 16, 20, 9);
    dir.write("menu.txt", manifest);
    KitRun build = run_kit({"gmw", "build", dir.path("menu.txt"), dir.path("MMENU.GMW")});
    ASSERT_EQ(build.exit_code, 0) << build.err;
    KitRun dump = run_kit({"gmw", "dump", dir.path("MMENU.GMW")});
    ASSERT_EQ(dump.exit_code, 0) << dump.err;
    // The names of the PNGs are replaced by numbered ones and the sizes follow as comments. The 5
    // after look.png is kept.
    EXPECT_EQ(dump.out,
              "initial 2\nsize 4 1\norigin 10 100\ncancel 1 4\noutside 0 0\n"
              "# button id x y width height look second left right up down\n"
              "button 1 0 0 8 20 -1 0 4 2 4 2\nbutton 2 8 0 8 20 1 0 1 3 1 3\n"
              "caption 1 つづきから\ncaption 2 はじめから\n"
              "picture 0 00.png  # 64 x 30\npicture 1 01.png 5  # 16 x 20\n");
    KitRun extract = run_kit({"gmw", "extract", dir.path("MMENU.GMW"), dir.path("out")});
    ASSERT_EQ(extract.exit_code, 0) << extract.err;
    EXPECT_TRUE(dir.exists("out/00.png") && dir.exists("out/01.png"));
    KitRun again = run_kit({"gmw", "build", dir.path("out/manifest.txt"), dir.path("AGAIN.GMW")});
    ASSERT_EQ(again.exit_code, 0) << again.err;
    EXPECT_EQ(dir.read("AGAIN.GMW"), dir.read("MMENU.GMW")) << "same fields, captions and pixels";
}

TEST(KitGmw, ErrorsNameTheLineAndField) {
    TempDir dir;
    write_png(dir, "back.png", 64, 30, 3);
    struct Case {
        std::string line;
        std::string error;
    } cases[] = {
        {"button 1 0 0 81 20 -1 0 0 0 0 0", "3: button: width: '81' is not 0..80"},
        {"button 1 0 0 8 20 -1 0 0 0 0", "3: button: down: missing"},
        {"button 32767 0 0 8 20 -1 0 0 0 0 0", "3: button: id: '32767' is not -32768..32766"},
        {"cancel 1 x", "3: cancel: result: 'x' is not -32768..32767"},
        {"picture 16 back.png", "3: picture: index: '16' is not 0..15"},
        {"picture 0 none.png", "3: picture: " + dir.path("none.png")},
        {"colour 3", "3: unknown statement 'colour'"},
        {"origin 1 2 3", "3: unexpected '3'"},
    };
    for (const Case& c : cases) {
        dir.write("bad.txt", "# bad\ninitial 1\n" + c.line + "\n");
        KitRun run = run_kit({"gmw", "build", dir.path("bad.txt"), dir.path("BAD.GMW")});
        EXPECT_EQ(run.exit_code, 1) << c.line;
        // Tests for a prefix, because the missing PNG's message may go on after its path. That
        // path lies beside the manifest, although the statement gives a bare name.
        EXPECT_EQ(run.err.rfind("novari-kit: " + dir.path("bad.txt") + ":" + c.error, 0), 0u) << run.err;
        EXPECT_FALSE(dir.exists("BAD.GMW"));
    }
    dir.write("short.gmw", "GMW");
    KitRun dump = run_kit({"gmw", "dump", dir.path("short.gmw")});
    EXPECT_EQ(dump.exit_code, 1);
    EXPECT_EQ(dump.err, "novari-kit: " + dir.path("short.gmw") + ": the file is shorter than its header\n");
}

}  // namespace
