// Game pads as the keys they stand for, alike in both backends: the
// directions (the d-pad, or the left stick pushed past half way) are the
// cursor keys, A decides (Enter), B cancels (Esc), and Start takes the
// cancel path into the system menu (Esc as well). A key that several
// controls stand for (two pads, the d-pad and the stick, B and Start) goes
// up when the last of them lets go.
#pragma once

#include <cstdint>

enum GamepadControl : uint8_t {
    GAMEPAD_A,
    GAMEPAD_B,
    GAMEPAD_START,
    GAMEPAD_UP,
    GAMEPAD_DOWN,
    GAMEPAD_LEFT,
    GAMEPAD_RIGHT,
    GAMEPAD_STICK_UP,
    GAMEPAD_STICK_DOWN,
    GAMEPAD_STICK_LEFT,
    GAMEPAD_STICK_RIGHT,
    GAMEPAD_CONTROLS,  // none
};

constexpr int GAMEPAD_PADS = 8;  // pads followed at once (0..7)
// The stick counts as pushed past this, and as let go again below the
// second (so that it does not flicker around one point).
constexpr int GAMEPAD_STICK_PRESS = 16384;
constexpr int GAMEPAD_STICK_RELEASE = 8192;

// A key that went down or up.
struct GamepadKeyChange {
    int virtual_key;
    bool down;
};

// The virtual-key code a control stands for (0 for none).
int gamepad_key(GamepadControl control);
// A control of a pad went down or up: true, with the key's change, when the
// key moved (false when another control still holds it or nothing changed).
bool gamepad_control(int pad, GamepadControl control, bool down, GamepadKeyChange* change);
// The left stick's axis (0 across, 1 down the pad) moved to value
// (-32768..32767, negative left or up): the changes, at most two, in out.
int gamepad_stick(int pad, int axis, int value, GamepadKeyChange out[2]);
// The pad went away: every key it alone held goes up (at most
// GAMEPAD_CONTROLS changes in out).
int gamepad_unplug(int pad, GamepadKeyChange* out);
// A control by its name in scripts (a, b, start, up, down, left, right;
// any case), else GAMEPAD_CONTROLS.
GamepadControl gamepad_control_named(const char* name);
// Every pad let go, nothing held (tests, start).
void gamepad_reset();
