// The SDL key table, through the header alone (the tests link the headless backend).
#include "host/sdl/sdl_key_map.h"

#include <gtest/gtest.h>

namespace {

// Builds the key as SDL would report it, with the fields not named here zeroed. sym is what the
// key means in the current layout, scancode is where it sits on the keyboard.
SDL_Keysym keysym(SDL_Keycode sym, SDL_Scancode code = SDL_SCANCODE_UNKNOWN) {
    SDL_Keysym key{};
    key.sym = sym;
    key.scancode = code;
    return key;
}

// The table pairs meaning and position so that cases where they disagree show which one decides.
// SDLK_z at the position of Y gives 'Z', as the meaning goes first; SDLK_AMPERSAND at the position
// of 1 gives '1', as the position is used when the meaning has no code. When neither has one the
// result is 0.
TEST(SdlKeys, KeysBecomeTheirVirtualKeyCodes) {
    struct Case {
        SDL_Keycode sym;
        SDL_Scancode code;
        int vk;
    } cases[] = {
        {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, VK_ESCAPE},
        {SDLK_RETURN, SDL_SCANCODE_RETURN, VK_RETURN},
        {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, VK_RETURN},
        {SDLK_SPACE, SDL_SCANCODE_SPACE, VK_SPACE},
        {SDLK_TAB, SDL_SCANCODE_TAB, VK_TAB},
        {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, VK_BACK},
        {SDLK_INSERT, SDL_SCANCODE_INSERT, VK_INSERT},
        {SDLK_LEFT, SDL_SCANCODE_LEFT, VK_LEFT},
        {SDLK_UP, SDL_SCANCODE_UP, VK_UP},
        {SDLK_RIGHT, SDL_SCANCODE_RIGHT, VK_RIGHT},
        {SDLK_DOWN, SDL_SCANCODE_DOWN, VK_DOWN},
        {SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, VK_PRIOR},
        {SDLK_HOME, SDL_SCANCODE_HOME, VK_HOME},
        {SDLK_a, SDL_SCANCODE_A, 'A'},
        {SDLK_x, SDL_SCANCODE_X, 'X'},
        {SDLK_z, SDL_SCANCODE_Z, 'Z'},
        {SDLK_z, SDL_SCANCODE_Y, 'Z'},  // a German layout: the meaning, not the position
        {SDLK_0, SDL_SCANCODE_0, '0'},
        {SDLK_9, SDL_SCANCODE_9, '9'},
        {SDLK_KP_0, SDL_SCANCODE_KP_0, VK_NUMPAD0},
        {SDLK_KP_8, SDL_SCANCODE_KP_8, VK_NUMPAD0 + 8},
        {SDLK_KP_MULTIPLY, SDL_SCANCODE_KP_MULTIPLY, VK_MULTIPLY},
        {SDLK_KP_DIVIDE, SDL_SCANCODE_KP_DIVIDE, VK_DIVIDE},
        {SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, VK_DECIMAL},
        {SDLK_F1, SDL_SCANCODE_F1, VK_F1},
        {SDLK_F12, SDL_SCANCODE_F12, VK_F1 + 11},
        {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, VK_SHIFT},
        {SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, VK_SHIFT},
        {SDLK_RALT, SDL_SCANCODE_RALT, VK_MENU},
        // A key with no Latin meaning keeps its position.
        {SDLK_AMPERSAND, SDL_SCANCODE_1, '1'},
        {0x43e, SDL_SCANCODE_J, 'J'},
        // Keys the system has no code for.
        {SDLK_F13, SDL_SCANCODE_F13, 0},
        {SDLK_CAPSLOCK, SDL_SCANCODE_CAPSLOCK, 0},
        {SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON, 0},
    };
    for (const Case& c : cases) {
        // std::hex stays in force on the stream, so a failure prints both numbers in hexadecimal.
        EXPECT_EQ(sdl_virtual_key(keysym(c.sym, c.code)), c.vk) << std::hex << c.sym << " / " << c.code;
    }
}

// Alt held turns a key's messages into the system kind. The Alt key itself gives them even on
// release with alt false, when it no longer counts as held. VK_F1 + 9 is F10, a system key without
// Alt, and its neighbour F9, VK_F1 + 8, shows that the rule stops there.
TEST(SdlKeys, AltAndF10GiveSystemKeyMessages) {
    struct Case {
        int vk;
        bool down, alt;
        uint32_t message;
    } cases[] = {
        {'X', true, false, WM_KEYDOWN},          {'X', false, false, WM_KEYUP},
        {'X', true, true, WM_SYSKEYDOWN},        {'X', false, true, WM_SYSKEYUP},
        {VK_MENU, true, true, WM_SYSKEYDOWN},    {VK_MENU, false, false, WM_SYSKEYUP},
        {VK_F1 + 9, true, false, WM_SYSKEYDOWN}, {VK_F1 + 8, true, false, WM_KEYDOWN},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sdl_key_message(c.vk, c.down, c.alt), c.message) << c.vk << " " << c.down;
    }
}

}  // namespace
