#include "game/opening.h"

#include <gtest/gtest.h>

#include <string>

#include "display/frame_buffer.h"
#include "display/palette.h"
#include "host/common/event_log.h"
#include "host/headless/headless.h"
#include "platform/input.h"
#include "platform/transitions.h"
#include "resources/system_reset.h"
#include "tests/support/game_medium.h"
#include "tests/support/stuck_log.h"
#include "tests/support/temp_dir.h"
#include "tools/lib/scenario_stage.h"

namespace {

class Opening : public ::testing::Test {
protected:
    void SetUp() override {
        system_reset();
        headless_reset();
        print_log_when_stuck();
        view = new ViewDirs();
        std::string error;
        ASSERT_TRUE(write_game_medium(view->medium(), &error)) << error;
        ASSERT_TRUE(open_scenario_stage("test"));  // the tick included
    }
    void TearDown() override {
        system_reset();
        delete view;
    }
    // Plays the script from memory; gives its result and the ticks it took.
    int play(const std::string& script, uint64_t* ticks, const std::string& input = "") {
        // The script goes on past the show, so the waits run their time.
        std::string all = input + "wait 100000\n";
        EXPECT_TRUE(headless_set_script(all.c_str(), "test"));
        event_log_clear();
        uint64_t start = headless_now_ms();
        int result = play_opening_data(reinterpret_cast<const uint8_t*>(script.data()), script.size());
        *ticks = (headless_now_ms() - start) / 20;
        return result;
    }
    bool logged(const std::string& text) {
        for (const std::string& line : event_log_lines())
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
    ViewDirs* view = nullptr;
};

TEST_F(Opening, EachCommandWithItsTicks) {
    struct Case {
        const char* script;
        uint64_t ticks;
        const char* logs;  // a line that must be in the log, or ""
        const char* input = "";
    } cases[] = {
        {"V60\n", 60, ""},
        {"V0\n", 0, ""},
        {"K25\nV3\n", 3, ""},         // K consumes its number and does nothing
        {"*2\nA\nB\n", 401, ""},      // 200 after each line, then one
        {"*3\nA\n|B\nC\n", 401, ""},  // "|": shown with the next, no pause of its own
        {">2\nA\nB\n", 420, ""},      // four dissolve passes of five ticks, then 200 a line
        {"B0\n", 0, ""},
        {"B3\n", 45, ""},  // from white text (colour 15): 15 steps, 3 ticks each
        {"X\n", 45, ""},
        {"Z\n", 45, ""},
        {"M\n", 0, "music00"},
        {"P@a:scene.edo\n", 2, ""},  // one tick before the cut, then one
        // Fade out (from white text: 15 steps), one tick, the picture, one
        // tick, the fade in at speed 1 or 4, one tick.
        {"F@a:scene.edo\n", 33, ""},
        {"G@a:scene.edo\n", 78, ""},
        {"Y@a:scene.edo\n", 22, ""},  // one, four dissolve passes of five, one
        // The marker until the click; the show goes on once it is let go
        // (held two ticks).
        {"p\nV5\n", 57, "", "wait 50\nclick left 10 10\n"},
        {"p\nV5\n", 57, "", "wait 50\nclick right 10 10\n"},
        {"Q\nV60\n", 0, ""},                             // Q ends the script
        {"this is text without commands\nV5\n", 5, ""},  // no command bytes: skipped
        {"AV5\n", 5, ""},                                // an unknown letter is skipped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        system_reset();
        headless_reset();
        ASSERT_TRUE(open_scenario_stage("test"));
        set_palette_entry(15, 15, 15, 15);
        uint64_t ticks = 0;
        EXPECT_EQ(play(c.script, &ticks, c.input), OPENING_REACHED_END);
        EXPECT_EQ(ticks, c.ticks);
        if (c.logs[0]) {
            EXPECT_TRUE(logged(c.logs));
        }
    }
}

TEST_F(Opening, PicturesFadeCutAndDissolveCentred) {
    uint64_t ticks = 0;
    EXPECT_EQ(play("F@a:korvel.edo\n", &ticks), OPENING_REACHED_END);
    // 320 pixels wide: 40 columns, so the left edge at column 20.
    EXPECT_EQ(*pixel_ptr_in(160, 10, 0), 9);
    EXPECT_EQ(*pixel_ptr_in(159, 10, 0), 0);
    EXPECT_EQ(*pixel_ptr_in(480, 10, 0), 0);
    // Y dissolves only columns 10..69, rows 0..299 into the shown buffer.
    EXPECT_EQ(play("Y@a:title.edo\n", &ticks), OPENING_REACHED_END);
    EXPECT_EQ(ticks, 22u);  // one, four passes of five, one
    EXPECT_NE(*pixel_ptr_in(80, 10, 0), 0);
    EXPECT_EQ(*pixel_ptr_in(79, 350, 0), 0);
}

TEST_F(Opening, InputEndsTheShow) {
    struct Case {
        const char* script;
        const char* input;
    } cases[] = {
        {"V600\nV600\n", "wait 30\nclick left 10 10\n"},
        {"*2\nA\nB\nV600\n", "wait 30\nclick right 10 10\n"},
        {">1\nA\nV600\n", "wait 2\npress Enter\nwait 3\nrelease Enter\n"},
        {"F@a:scene.edo\nV600\n", "wait 3\npress Enter\nwait 30\nrelease Enter\n"},
        // A blank's fade at the script's speed, here one of years.
        {"B999999999\nV600\n", "wait 30\nclick left 10 10\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        uint64_t ticks = 0;
        EXPECT_EQ(play(c.script, &ticks, c.input), OPENING_ABORTED);
        EXPECT_LT(ticks, 100u);
        EXPECT_EQ(fade_running(), 0) << "no fade left running for the title";
        while (any_key_down() || read_mouse()->left || read_mouse()->right) host_idle();
    }
}

TEST_F(Opening, DamagedScriptsStopTheShowNotTheProgram) {
    struct Case {
        const char* script;
        const char* why;
    } cases[] = {
        {"V5\n*3\nA\n", "a text block ends before its lines"},
        {">2\nA", "a text block ends before its lines"},
        {"V", "the command 'V' is cut short"},
        {"F@a:nothere.edo\nV600\n", "the picture \"@a:nothere.edo\" is missing"},
        {"P\nV600\n", "the picture \"\" is missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        uint64_t ticks = 0;
        EXPECT_EQ(play(c.script, &ticks), OPENING_DAMAGED);
        EXPECT_TRUE(logged(std::string("opening: stopped: ") + c.why));
        EXPECT_FALSE(logged("box")) << "no retry prompt";
    }
    // A line longer than 79 bytes is cut, not written past its buffer.
    uint64_t ticks = 0;
    EXPECT_EQ(play("*1\n" + std::string(300, 'x') + "\nV2\n", &ticks), OPENING_REACHED_END);
    EXPECT_EQ(ticks, 203u);
}

TEST_F(Opening, ScriptsAlternateAndAMissingFirstScriptStaysCurrent) {
    EXPECT_EQ(opening_index(), 0);
    ASSERT_TRUE(headless_set_script("wait 100000\n", "test"));
    play_opening();
    EXPECT_TRUE(logged("opening: play opening1.dat"));
    EXPECT_EQ(opening_index(), 1);
    event_log_clear();
    play_opening();
    EXPECT_TRUE(logged("opening: play opening2.dat"));
    EXPECT_EQ(opening_index(), 0);
    view->dir.write("medium/OPENING1.DAT", "");
    std::remove(view->medium("OPENING1.DAT").c_str());
    event_log_clear();
    play_opening();
    play_opening();
    EXPECT_FALSE(logged("opening: play"));
    EXPECT_EQ(opening_index(), 0) << "opening2.dat is never tried";
}

}  // namespace
