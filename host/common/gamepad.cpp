// Pad controls to keys, with every source of a key counted.
#include "host/common/gamepad.h"

#include <strings.h>

#include "host/host.h"

namespace {

struct ControlInfo {
    const char* name;  // in scripts; null for the stick
    int virtual_key;
};

// Indexed by GamepadControl, so the rows must keep the order of the enum.
constexpr ControlInfo controls[GAMEPAD_CONTROLS] = {
    {"a", VK_RETURN},   {"b", VK_ESCAPE},   {"start", VK_ESCAPE}, {"up", VK_UP},
    {"down", VK_DOWN},  {"left", VK_LEFT},  {"right", VK_RIGHT},  {nullptr, VK_UP},
    {nullptr, VK_DOWN}, {nullptr, VK_LEFT}, {nullptr, VK_RIGHT},
};

struct Gamepads {
    bool held[GAMEPAD_PADS][GAMEPAD_CONTROLS] = {};
    // Equals the number of held flags set, over all pads, for controls with this key;
    // gamepad_control changes both together.
    int holders[256] = {};  // by virtual key: the controls holding it
};

Gamepads pads;

bool valid(int pad, GamepadControl control) {
    // The enum's type is unsigned, so only the upper bound of control needs a test.
    return pad >= 0 && pad < GAMEPAD_PADS && control < GAMEPAD_CONTROLS;
}

// The stick's direction on one axis from its value and the way it pointed.
int stick_direction(int value, int before) {
    // A fresh push needs 16384, but a direction already held lasts down to 8192: 10000 stays 1
    // after 1, and gives 0 after 0.
    if (value <= -GAMEPAD_STICK_PRESS) return -1;
    if (value >= GAMEPAD_STICK_PRESS) return 1;
    if (before < 0 && value <= -GAMEPAD_STICK_RELEASE) return -1;
    if (before > 0 && value >= GAMEPAD_STICK_RELEASE) return 1;
    return 0;
}

}  // namespace

int gamepad_key(GamepadControl control) {
    return control < GAMEPAD_CONTROLS ? controls[control].virtual_key : 0;
}

bool gamepad_control(int pad, GamepadControl control, bool down, GamepadKeyChange* change) {
    // A repeated state stops here, or one control would be counted twice.
    if (!valid(pad, control) || pads.held[pad][control] == down) return false;
    pads.held[pad][control] = down;
    int key = controls[control].virtual_key;
    int& holders = pads.holders[key];
    holders += down ? 1 : -1;
    // Only the first press and the last release move the key. With B then Start down, the count
    // goes 1, 2 and only B's press is reported; letting both go gives 1, 0 and only the second
    // release is.
    if (holders != (down ? 1 : 0)) return false;
    *change = GamepadKeyChange{key, down};
    return true;
}

int gamepad_stick(int pad, int axis, int value, GamepadKeyChange out[2]) {
    if (pad < 0 || pad >= GAMEPAD_PADS || (axis != 0 && axis != 1)) return 0;
    GamepadControl minus = axis == 0 ? GAMEPAD_STICK_LEFT : GAMEPAD_STICK_UP;
    GamepadControl plus = axis == 0 ? GAMEPAD_STICK_RIGHT : GAMEPAD_STICK_DOWN;
    // The previous direction is read back from the held flags, so the stick needs no state of its
    // own.
    int before = pads.held[pad][minus] ? -1 : pads.held[pad][plus] ? 1 : 0;
    int now = stick_direction(value, before);
    int count = 0;
    GamepadKeyChange change{};
    // The old direction lets go before the new one presses.
    if (now != -1 && gamepad_control(pad, minus, false, &change)) out[count++] = change;
    if (now != 1 && gamepad_control(pad, plus, false, &change)) out[count++] = change;
    if (now == -1 && gamepad_control(pad, minus, true, &change)) out[count++] = change;
    if (now == 1 && gamepad_control(pad, plus, true, &change)) out[count++] = change;
    return count;
}

int gamepad_unplug(int pad, GamepadKeyChange* out) {
    if (pad < 0 || pad >= GAMEPAD_PADS) return 0;
    int count = 0;
    GamepadKeyChange change{};
    // Controls not held fall out as unchanged. With B and Start both held by this pad alone, Esc
    // is reported once, at Start.
    for (int c = 0; c < GAMEPAD_CONTROLS; ++c) {
        if (gamepad_control(pad, static_cast<GamepadControl>(c), false, &change)) out[count++] = change;
    }
    return count;
}

GamepadControl gamepad_control_named(const char* name) {
    if (!name) return GAMEPAD_CONTROLS;
    for (int c = 0; c < GAMEPAD_CONTROLS; ++c) {
        // The stick's rows have no name, and strcasecmp must not be given null.
        if (controls[c].name && strcasecmp(controls[c].name, name) == 0)
            return static_cast<GamepadControl>(c);
    }
    return GAMEPAD_CONTROLS;
}

// Drops flags and counts together and reports no key as released.
void gamepad_reset() { pads = Gamepads{}; }
