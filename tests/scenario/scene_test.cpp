// The scene instructions played from scenarios: which pictures are drawn
// where, the black screens' name rules, the window layout each picture
// sets, fades, the picture cache, pairs, music and random numbers.
#include <gtest/gtest.h>

#include <cstring>

#include "display/frame_buffer.h"
#include "display/palette.h"
#include "resources/edo.h"
#include "scenario/message_window.h"
#include "scenario/scene.h"
#include "tests/scenario/play_helpers.h"

namespace {

struct SceneTest : PlayTest {
    // Index of the buffer on the screen, 0 or 1; the tests reach the other one as 1 - shown().
    int shown() const { return shown_buffer(-1); }
    // The layout words 1 to 5.
    std::vector<int> layout() const {
        const MessageWindowParams& p = message_window.params;
        return {p.x, p.y, p.width, p.height, p.frame_style};
    }
    // Compares the palette in force now, which after a fade out differs from the picture's own
    // levels kept in scene.scene_palette.
    bool palette_is(const PaletteLevels& levels) const {
        PaletteLevels now;
        current_palette_levels(&now);
        return std::memcmp(now.level, levels.level, 48) == 0;
    }
    // Takes the file name with its extension, which the scenario statements leave out, and returns
    // a copy of the levels.
    PaletteLevels palette_of(const char* file) const { return *picture_palette(file); }
    PaletteLevels flat(uint8_t level) const {
        PaletteLevels p;
        std::memset(p.level, level, 48);
        return p;
    }
};

// Both lists follow the order of layout(): x, y, width, height, frame style.
const std::vector<int> DEFAULT_LAYOUT = {12, 311, 56, 80, -1};
const std::vector<int> FULL_SCREEN_LAYOUT = {2, 320, 76, 60, 0};

TEST_F(SceneTest, TheBlackScreensByNameAfterTheDrivePrefix) {
    // Real files under both names let the cases that must not count as a black screen be drawn as
    // ordinary pictures.
    put_picture("BLACKX.EDO", 640, 400);
    put_picture("BLACK.EDO", 640, 400);
    struct Case {
        const char* statement;
        const char* log;
    } cases[] = {
        {"bg \"@a:BLACK\"", "picture: black screen"},
        {"bg \"@a:S_BLACK\"", "picture: black frame"},
        // Sub-opcode 0 wants the exact name; the longer one is a picture.
        {"bg \"@a:BLACKX\"", "picture: base \"@a:BLACKX\""},
        {"bg \"BLACK\"", "picture: base \"BLACK\""},
        // Sub-opcode 1 tests a prefix, after the drive or of the whole name.
        {"show \"@a:BLACKX\", 0, 0, 0", "picture: black screen"},
        {"show \"@a:S_BLACKX\", 0, 0, 0", "picture: black frame"},
        {"show \"BLACKX\", 0, 0, 0", "picture: black screen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        // Each case expects exactly one picture line, so lines of the case before must not remain
        // in the log.
        restart();
        EXPECT_TRUE(play(std::string("*MAIN\n") + c.statement + "\nstop\n"));
        EXPECT_EQ(log_of({"picture:"}), std::vector<std::string>{c.log});
    }
}

TEST_F(SceneTest, TheBlackScreenBlackensBothBuffersWithTheBuiltInPalette) {
    // The room is drawn first so that there are non-zero pixels and another palette for the black
    // screen to replace.
    EXPECT_TRUE(play("*MAIN\nshow \"@a:room\", 0, 0, 0\nblack\nstop\n"));
    EXPECT_EQ(pixels_not(0, 0, 0, 640, 400, 0), 0);
    EXPECT_EQ(pixels_not(1, 0, 0, 640, 400, 0), 0);
    // Pixels of 0 alone would not show which palette is set, so a few levels of the built-in one
    // are checked as well.
    EXPECT_EQ(current_levels(2).blue, 8);
    EXPECT_EQ(current_levels(2).red, 9);
    EXPECT_EQ(current_levels(9).green, 13);
    EXPECT_EQ(layout(), FULL_SCREEN_LAYOUT);
}

TEST_F(SceneTest, TheBlackFrameBlackensOnlyTheMiddleAndKeepsTheBasePicture) {
    EXPECT_TRUE(play("*MAIN\nbg \"@a:room\"\nsblack\nstop\n"));
    // The black part is x 80 to 559 and y 0 to 299. The strip to its left and the one below it
    // must still hold pixels of the room, in both buffers.
    for (int b = 0; b < 2; ++b) {
        EXPECT_EQ(pixels_not(b, 80, 0, 480, 300, 0), 0);
        EXPECT_GT(pixels_not(b, 0, 0, 80, 400, 0), 0);  // the base picture around it
        EXPECT_GT(pixels_not(b, 80, 300, 480, 100, 0), 0);
    }
    EXPECT_EQ(layout(), DEFAULT_LAYOUT);
}

TEST_F(SceneTest, SblackNamesMoveThePictureOneColumnLeft) {
    put_picture("SBLACKP.EDO", 64, 40);
    // A column is 8 pixels wide: column 10 would start at pixel 80, one column to the left is 9 *
    // 8 = 72.
    EXPECT_TRUE(play("*MAIN\nshow \"@a:SBLACKP\", 10, 20, 0\nstop\n"));
    // Drawn from column 9: pixel 72 is the picture's first column.
    EXPECT_NE(pixel(shown(), 72, 20), 0);
    EXPECT_EQ(pixel(shown(), 71, 20), 0);
    EXPECT_EQ(layout(), DEFAULT_LAYOUT);
}

TEST_F(SceneTest, AFullWidthPictureIsDrawnAtTheOriginWithTheFullScreenLayout) {
    // The position 10, 20 is ignored for a picture of the full width; if it were used, pixel 0, 0
    // would stay 0 and row 200 would still be inside the picture.
    EXPECT_TRUE(play("*MAIN\nshow \"@a:wide\", 10, 20, 0\nstop\n"));
    EXPECT_NE(pixel(shown(), 0, 0), 0);
    EXPECT_EQ(pixel(shown(), 0, 200), 0);  // 200 rows from row 0, not from row 20
    EXPECT_EQ(layout(), FULL_SCREEN_LAYOUT);
    // Both buffers hold the same screen afterwards.
    EXPECT_EQ(area_hash(0, 0, 0, 640, 400), area_hash(1, 0, 0, 640, 400));
}

TEST_F(SceneTest, APlainSwapKeepsItsPositionAndDoesNotCopyIntoTheOtherBuffer) {
    // The same picture as in the show test above, but here 10, 20 holds: the drawing starts at
    // pixel 10 * 8 = 80, row 20, and the layout stays the default one although the picture is
    // wide.
    EXPECT_TRUE(play("*MAIN\nswap \"@a:wide\", 10, 20\nstop\n"));
    EXPECT_EQ(pixel(shown(), 0, 0), 0);
    EXPECT_NE(pixel(shown(), 80, 20), 0);
    // The buffer not shown is still entirely 0, whereas show leaves the same screen in both.
    EXPECT_EQ(pixels_not(1 - shown(), 0, 0, 640, 400, 0), 0);
    EXPECT_EQ(layout(), DEFAULT_LAYOUT);
}

TEST_F(SceneTest, A480PixelPictureGetsABlackBorderLeftRightAndBelow) {
    EXPECT_TRUE(play("*MAIN\nbg \"@a:room\"\nshow \"@a:girl\", 10, 20, 0\nstop\n"));
    int b = shown();
    // The picture covers x 80 to 559 and y 20 to 319, so the border is the pixel columns 79 and
    // 560 and the row 320. The side checks are 301 rows high to take in the bottom corners too.
    EXPECT_EQ(pixels_not(b, 79, 20, 1, 301, 0), 0);
    EXPECT_EQ(pixels_not(b, 560, 20, 1, 301, 0), 0);
    EXPECT_EQ(pixels_not(b, 80, 320, 480, 1, 0), 0);
    EXPECT_NE(pixel(b, 78, 20), 0);  // the base picture beyond the border
    EXPECT_NE(pixel(b, 80, 20), 0);
}

TEST_F(SceneTest, AfterAFadeOutAPictureIsDrawnButTheScreenStaysBlackUntilTheFadeIn) {
    EXPECT_TRUE(play("*MAIN\nfadeout 0\nshow \"@a:room\", 0, 0, 0\nstop\n"));
    // The pixels are in the buffer already, only the palette hides them. The scene keeps the
    // picture's levels meanwhile, and the fade in of the next scenario ends on those levels.
    EXPECT_NE(pixel(shown(), 0, 0), 0);
    EXPECT_TRUE(palette_is(flat(0)));
    EXPECT_TRUE(scene.screen_faded);
    EXPECT_EQ(std::memcmp(scene.scene_palette.level, palette_of("@a:room.edo").level, 48), 0);
    EXPECT_TRUE(play("*MAIN\nfadeout 1\nshow \"@a:room\", 0, 0, 0\nfadein 1\nstop\n"));
    EXPECT_TRUE(palette_is(palette_of("@a:room.edo")));
    EXPECT_FALSE(scene.screen_faded);
    EXPECT_TRUE(play("*MAIN\nwhiteout 0\nstop\n"));
    EXPECT_TRUE(palette_is(flat(15)));
    EXPECT_EQ(log_of({"fade:"}).back(), "fade: out to white, speed 0");
}

TEST_F(SceneTest, ADissolveEndsWithThePictureShownInItsColours) {
    // The last operand 1 selects the dissolve, where the other tests pass 0. Column 20 is pixel
    // 160, so the area compared is the 64 by 40 pixels of the small picture, which must end up
    // equal in both buffers.
    EXPECT_TRUE(play("*MAIN\nbg \"@a:room\"\nshow \"@a:small\", 20, 40, 1\nstop\n"));
    int b = shown();
    EXPECT_TRUE(palette_is(palette_of("@a:small.edo")));
    EXPECT_EQ(area_hash(b, 160, 40, 64, 40), area_hash(1 - b, 160, 40, 64, 40));
    EXPECT_EQ(log_of({"picture:"}).back(), "picture: dissolve \"@a:small\"");
}

TEST_F(SceneTest, TheSameBasePictureTwiceIsDecodedOnce) {
    // The cache holds one base picture: the second room is taken from it, the girl replaces it,
    // and the last room has to be decoded again.
    EXPECT_TRUE(play("*MAIN\nbg \"@a:room\"\nbg \"@a:room\"\nbg \"@a:girl\"\nbg \"@a:room\"\nstop\n"));
    EXPECT_EQ(log_of({"picture:"}),
              (std::vector<std::string>{"picture: base \"@a:room\"", "picture: base (cached) \"@a:room\"",
                                        "picture: base \"@a:girl\"", "picture: base \"@a:room\""}));
}

TEST_F(SceneTest, ACachedBasePictureComesBackWhereItWasFirstDrawn) {
    EXPECT_TRUE(play("*MAIN\nbg \"@a:small\"\nstop\n"));
    int hidden = 1 - shown();
    // The hash is taken before the buffers are cleared, as the reference for what the cached
    // picture must bring back.
    uint64_t first = area_hash(hidden, 0, 0, 64, 40);
    fill_rect(0, 0, 640, 400, 0);  // the draw buffer is the shown one
    // fill_rect works on the current draw buffer, so the hidden one must be selected before it can
    // be cleared. With both empty, whatever appears afterwards comes from the cache.
    draw_buffer(hidden);
    fill_rect(0, 0, 640, 400, 0);
    // The new position would be pixel 240, row 100. That area stays 0 because the cached picture
    // returns to 0, 0.
    show_base_picture("@a:small", 30, 100);
    EXPECT_EQ(area_hash(hidden, 0, 0, 64, 40), first);
    EXPECT_EQ(pixels_not(hidden, 240, 100, 64, 40, 0), 0);
}

TEST_F(SceneTest, APairShowsTheFirstPictureAndHoldsTheSecondInTheOtherBuffer) {
    // The scroll rests 240 ticks unless the player cancels it.
    EXPECT_TRUE(play("*MAIN\nfadeout 0\npair \"@a:room\", \"@a:wide\", 0\nfadein 0\nreplay\nstop\n",
                     "idle\nclick right 0 0\n"));
    EXPECT_TRUE(scene.pair_shown);
    EXPECT_EQ(scene.pair_scroll_type, 0);
    EXPECT_TRUE(palette_is(palette_of("@a:room.edo")));
    // The buffers differ because each holds its own picture of the pair, unlike after a full-width
    // show.
    EXPECT_NE(area_hash(shown(), 0, 0, 640, 400), area_hash(1 - shown(), 0, 0, 640, 400));
    EXPECT_EQ(layout(), FULL_SCREEN_LAYOUT);
    // A base picture drawn after the pair ends it, which clears the flag.
    EXPECT_TRUE(play("*MAIN\nfadeout 0\npair \"@a:room\", \"@a:wide\", 0\nbg \"@a:room\"\nstop\n"));
    EXPECT_FALSE(scene.pair_shown);
}

TEST_F(SceneTest, RandomNumbersFollowTheSeedAndStayBelowTheBound) {
    // The first numbers from the state 1: 346, 130, 10982.
    EXPECT_TRUE(
        play("*MAIN\nrandom 6\n@A = _RAND + 1\nrandom 1000\n@B = _RAND + 1\nrandom 0\n"
             "@C = _RAND + 1\nstop\n"));
    // 346 % 6 is 4, so @A is 5, and 130 % 1000 leaves 130, so @B is 131. A bound of 0 gives 0; the
    // added 1 tells that result from a variable never set, which reads as 0.
    EXPECT_EQ(global("@A"), 346 % 6 + 1);
    EXPECT_EQ(global("@B"), 130 % 1000 + 1);
    EXPECT_EQ(global("@C"), 1);
}

TEST_F(SceneTest, MusicChangesGoThroughTheMusicModule) {
    EXPECT_TRUE(play("*MAIN\nmusic \"@a:music02\"\nstopmusic\nstop\n"));
    // Comparing the whole list also proves that nothing else was logged for music and that the
    // stop came last.
    EXPECT_EQ(log_of({"music:"}), (std::vector<std::string>{"music: play \"@a:music02\"", "music: stop"}));
}

TEST_F(SceneTest, LongNamesAreCutWhereTheFixedBuffersEnd) {
    // 19 characters of a picture name: "@a:room.edo" and eight more.
    // 23 of a pair's names, 27 of a tune's.
    EXPECT_TRUE(
        play("*MAIN\nop 11 0 \"@a:room.edoABCDEFGHIJKL\"\n"
             "op 11 8 \"@a:music02_ABCDEFGHIJKLMNOPQRSTUVWXYZ\"\nfadeout 0\n"
             "op 11 3 \"@a:room.edoABCDEFGHIJKLMNOP\", \"@a:wide\", 0\nstop\n"));
    // The logged names are the cut ones. "@a:room.edo" and "@a:music02_" are 11 characters each,
    // so 8 letters survive in the picture name (19), 16 in the tune (27) and 12 in the pair (23).
    // Lines of both prefixes come in the order they were logged.
    EXPECT_EQ(log_of({"picture:", "music:"}),
              (std::vector<std::string>{"picture: base \"@a:room.edoABCDEFGH\"",
                                        "music: play \"@a:music02_ABCDEFGHIJKLMNOP\"",
                                        "picture: pair \"@a:room.edoABCDEFGHIJKL\""}));
}

}  // namespace
