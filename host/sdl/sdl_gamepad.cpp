// Game pads through SDL's game controller interface: the pads there at start
// and those plugged in later (SDL_CONTROLLERDEVICEADDED), their buttons and
// left stick turned into the key events of the keys they stand for, so that
// the window, its menus, boxes and dialogs take them as they take the keys.
#include "host/common/gamepad.h"
#include "host/sdl/sdl_window.h"

namespace {

// A slot is free exactly when controller is null; id means something only while it is set. The id
// is SDL's instance id, which stays with a pad while it is connected, unlike a device index.
struct Pad {
    SDL_GameController* controller = nullptr;
    SDL_JoystickID id = -1;
};

Pad pads[GAMEPAD_PADS];

// Returns -1 for a pad that holds no slot, so callers must test the result before indexing pads.
int slot_of(SDL_JoystickID id) {
    for (int i = 0; i < GAMEPAD_PADS; ++i) {
        if (pads[i].controller && pads[i].id == id) return i;
    }
    return -1;
}

struct KeyOfPad {
    int virtual_key;
    SDL_Scancode scancode;
    SDL_Keycode sym;
};

constexpr KeyOfPad KEYS[] = {
    {VK_RETURN, SDL_SCANCODE_RETURN, SDLK_RETURN},
    {VK_ESCAPE, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE},
    {VK_UP, SDL_SCANCODE_UP, SDLK_UP},
    {VK_DOWN, SDL_SCANCODE_DOWN, SDLK_DOWN},
    {VK_LEFT, SDL_SCANCODE_LEFT, SDLK_LEFT},
    {VK_RIGHT, SDL_SCANCODE_RIGHT, SDLK_RIGHT},
};

// Builds the event from zero, so fields not set here, such as repeat, stay 0. A virtual key
// without a row in KEYS delivers nothing.
void deliver_key(const GamepadKeyChange& change, SdlEventSink deliver) {
    for (const KeyOfPad& k : KEYS) {
        if (k.virtual_key != change.virtual_key) continue;
        SDL_Event event{};
        event.type = change.down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.timestamp = SDL_GetTicks();
        event.key.windowID = sdl_window() ? SDL_GetWindowID(sdl_window()) : 0;
        event.key.state = change.down ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.scancode = k.scancode;
        event.key.keysym.sym = k.sym;
        // The keyboard's live modifiers go along: with Shift held, a pad key reaches a dialog as a
        // shifted key.
        event.key.keysym.mod = static_cast<Uint16>(SDL_GetModState());
        deliver(event);
        return;
    }
}

GamepadControl control_of(uint8_t button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return GAMEPAD_A;
    case SDL_CONTROLLER_BUTTON_B: return GAMEPAD_B;
    case SDL_CONTROLLER_BUTTON_START: return GAMEPAD_START;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return GAMEPAD_UP;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return GAMEPAD_DOWN;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return GAMEPAD_LEFT;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return GAMEPAD_RIGHT;
    // GAMEPAD_CONTROLS doubles as "no control" here; it is one past what an array of that size can
    // index.
    default: return GAMEPAD_CONTROLS;
    }
}

// Takes a device index, whereas unplug takes an instance id, as SDL's added and removed events
// carry them. When every slot is taken, the new pad is left unopened.
void plug(int device_index) {
    SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(device_index);
    if (id < 0 || slot_of(id) >= 0) return;  // the start reports pads already open
    for (Pad& pad : pads) {
        if (pad.controller) continue;
        pad.controller = SDL_GameControllerOpen(device_index);
        // A failed open leaves the pointer null, so the slot remains free for the next pad.
        if (!pad.controller) return;
        pad.id = id;
        const char* name = SDL_GameControllerName(pad.controller);
        host_log("pad: plugged in: %s", name ? name : "(no name)");
        return;
    }
}

void unplug(SDL_JoystickID id, SdlEventSink deliver) {
    int slot = slot_of(id);
    if (slot < 0) return;
    GamepadKeyChange changes[GAMEPAD_CONTROLS];
    int count = gamepad_unplug(slot, changes);
    // These changes go out while the pad still holds its slot; clearing it afterwards makes
    // slot_of return -1 for late events with this id.
    for (int i = 0; i < count; ++i) deliver_key(changes[i], deliver);
    SDL_GameControllerClose(pads[slot].controller);
    pads[slot] = Pad{};
    host_log("pad: unplugged");
}

}  // namespace

// True means a controller event was consumed, even if it came from an unknown pad or changed no
// key; false leaves the event to the caller.
bool sdl_gamepad_event(const SDL_Event& event, SdlEventSink deliver) {
    GamepadKeyChange change{};
    switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED: plug(event.cdevice.which); return true;
    case SDL_CONTROLLERDEVICEREMOVED: unplug(event.cdevice.which, deliver); return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        int slot = slot_of(event.cbutton.which);
        bool down = event.type == SDL_CONTROLLERBUTTONDOWN;
        if (slot >= 0 && gamepad_control(slot, control_of(event.cbutton.button), down, &change))
            deliver_key(change, deliver);
        return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
        int slot = slot_of(event.caxis.which);
        // The right stick and the triggers give -1 and so never reach gamepad_stick.
        int axis = event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX   ? 0
                   : event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY ? 1
                                                                   : -1;
        GamepadKeyChange changes[2];
        int count = slot >= 0 && axis >= 0 ? gamepad_stick(slot, axis, event.caxis.value, changes) : 0;
        for (int i = 0; i < count; ++i) deliver_key(changes[i], deliver);
        return true;
    }
    default: return false;
    }
}

// Sends no key events, unlike unplug. It must run before SDL_Quit, as host_exit does, because the
// controllers are closed through SDL.
void sdl_gamepad_shutdown() {
    for (Pad& pad : pads) {
        if (pad.controller) SDL_GameControllerClose(pad.controller);
        pad = Pad{};
    }
    gamepad_reset();
}
