// Game pads as keys: which key each control stands for, keys that several
// controls hold, the stick's two thresholds and a pad pulled out.
#include "host/common/gamepad.h"

#include <gtest/gtest.h>

#include <vector>

#include "host/host.h"

namespace {

// The held state lives in the gamepad module, not in this object, so it is reset both before and
// after a test: a key left down by one test would swallow the first press of the next.
struct GamepadTest : testing::Test {
    GamepadTest() { gamepad_reset(); }
    ~GamepadTest() override { gamepad_reset(); }
    // The change of one control, as "+VK" / "-VK", or "" for none.
    static std::string press(int pad, GamepadControl control, bool down) {
        GamepadKeyChange change{};
        // An empty string covers both a refused pad or control and a change that leaves the key as
        // it was.
        if (!gamepad_control(pad, control, down, &change)) return "";
        return (change.down ? "+" : "-") + std::to_string(change.virtual_key);
    }
    static std::string stick(int pad, int axis, int value) {
        // One move can change two keys: the old direction goes up and the opposite one goes down.
        GamepadKeyChange out[2];
        int n = gamepad_stick(pad, axis, value, out);
        std::string s;
        for (int i = 0; i < n; ++i) s += (out[i].down ? "+" : "-") + std::to_string(out[i].virtual_key);
        return s;
    }
};

TEST_F(GamepadTest, EachControlStandsForItsKeyAndScriptsNameThem) {
    struct Case {
        const char* name;
        GamepadControl control;
        int key;
    } cases[] = {
        {"a", GAMEPAD_A, VK_RETURN},         {"B", GAMEPAD_B, VK_ESCAPE},
        {"Start", GAMEPAD_START, VK_ESCAPE}, {"up", GAMEPAD_UP, VK_UP},
        {"down", GAMEPAD_DOWN, VK_DOWN},     {"left", GAMEPAD_LEFT, VK_LEFT},
        {"right", GAMEPAD_RIGHT, VK_RIGHT},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(gamepad_control_named(c.name), c.control) << c.name;
        EXPECT_EQ(gamepad_key(c.control), c.key) << c.name;
    }
    // GAMEPAD_CONTROLS doubles as the answer for a name that is unknown or null, so a caller has
    // to check for it before using the result as a control.
    EXPECT_EQ(gamepad_control_named("x"), GAMEPAD_CONTROLS);
    EXPECT_EQ(gamepad_control_named(nullptr), GAMEPAD_CONTROLS);
    EXPECT_EQ(gamepad_key(GAMEPAD_STICK_LEFT), VK_LEFT);
}

TEST_F(GamepadTest, AKeyHeldByTwoControlsGoesUpWithTheLast) {
    const std::string esc = std::to_string(VK_ESCAPE);
    EXPECT_EQ(press(0, GAMEPAD_B, true), "+" + esc);
    // Escape now has a second holder, and the next line adds a third on pad 1. Three releases are
    // needed, and just the last one gives a key up.
    EXPECT_EQ(press(0, GAMEPAD_START, true), "");
    EXPECT_EQ(press(1, GAMEPAD_B, true), "");  // a second pad
    EXPECT_EQ(press(0, GAMEPAD_B, true), "");  // no change of its own
    EXPECT_EQ(press(0, GAMEPAD_B, false), "");
    EXPECT_EQ(press(0, GAMEPAD_START, false), "");
    EXPECT_EQ(press(1, GAMEPAD_B, false), "-" + esc);
    EXPECT_EQ(press(1, GAMEPAD_B, false), "");
    // Pads and controls outside the table change nothing.
    EXPECT_EQ(press(GAMEPAD_PADS, GAMEPAD_A, true), "");
    EXPECT_EQ(press(-1, GAMEPAD_A, true), "");
    EXPECT_EQ(press(0, GAMEPAD_CONTROLS, true), "");
}

TEST_F(GamepadTest, TheStickPressesPastHalfWayAndLetsGoBelowAQuarter) {
    const std::string left = std::to_string(VK_LEFT), right = std::to_string(VK_RIGHT);
    const std::string up = std::to_string(VK_UP);
    // The two thresholds lie apart so that a stick trembling near one of them does not repeat the
    // key: 16000 is too little to press, 9000 still holds and 8000 lets go.
    EXPECT_EQ(stick(0, 0, -16000), "");
    EXPECT_EQ(stick(0, 0, -GAMEPAD_STICK_PRESS), "+" + left);
    EXPECT_EQ(stick(0, 0, -9000), "");  // still held
    EXPECT_EQ(stick(0, 0, -8000), "-" + left);
    EXPECT_EQ(stick(0, 0, -32768), "+" + left);
    // The release comes first in the output, so left and right are not down together.
    EXPECT_EQ(stick(0, 0, 32767), "-" + left + "+" + right);  // across in one move
    // The d-pad and the stick share the key.
    EXPECT_EQ(press(0, GAMEPAD_RIGHT, true), "");
    // The stick is back at the centre, but the d-pad still holds the key.
    EXPECT_EQ(stick(0, 0, 0), "");
    EXPECT_EQ(press(0, GAMEPAD_RIGHT, false), "-" + right);
    EXPECT_EQ(stick(0, 1, -20000), "+" + up);
    EXPECT_EQ(stick(0, 2, -20000), "");  // no such axis
}

TEST_F(GamepadTest, APadPulledOutLetsGoOfWhatOnlyItHeld) {
    press(0, GAMEPAD_A, true);
    press(0, GAMEPAD_B, true);
    press(1, GAMEPAD_B, true);
    // A positive value on axis 1 is down, so pad 0 now holds Return, Escape and Down.
    stick(0, 1, 30000);
    GamepadKeyChange out[GAMEPAD_CONTROLS];
    int n = gamepad_unplug(0, out);
    std::vector<int> up;
    for (int i = 0; i < n; ++i) {
        EXPECT_FALSE(out[i].down);
        up.push_back(out[i].virtual_key);
    }
    // Escape is absent because pad 1 still holds it.
    EXPECT_EQ(up, (std::vector<int>{VK_RETURN, VK_DOWN}));
    EXPECT_EQ(gamepad_unplug(0, out), 0);
    EXPECT_EQ(press(1, GAMEPAD_B, false), "-" + std::to_string(VK_ESCAPE));
}

}  // namespace
