// SDL keys mapped onto the virtual-key codes the system knows. Letters and
// digits follow the key's meaning in the keyboard layout, as on Windows; the
// keypad keys keep their keypad codes whatever the Num Lock state.
#include "host/sdl/sdl_keys.h"

namespace {

struct KeyPair {
    SDL_Keycode sdl;
    int vk;
};

const KeyPair key_pairs[] = {
    {SDLK_BACKSPACE, VK_BACK}, {SDLK_TAB, VK_TAB}, {SDLK_CLEAR, VK_CLEAR},
    {SDLK_RETURN, VK_RETURN}, {SDLK_RETURN2, VK_RETURN}, {SDLK_LSHIFT, VK_SHIFT},
    {SDLK_RSHIFT, VK_SHIFT}, {SDLK_LCTRL, VK_CONTROL}, {SDLK_RCTRL, VK_CONTROL},
    {SDLK_LALT, VK_MENU}, {SDLK_RALT, VK_MENU}, {SDLK_ESCAPE, VK_ESCAPE},
    {SDLK_SPACE, VK_SPACE}, {SDLK_PAGEUP, VK_PRIOR}, {SDLK_PAGEDOWN, VK_NEXT},
    {SDLK_END, VK_END}, {SDLK_HOME, VK_HOME}, {SDLK_LEFT, VK_LEFT}, {SDLK_UP, VK_UP},
    {SDLK_RIGHT, VK_RIGHT}, {SDLK_DOWN, VK_DOWN}, {SDLK_INSERT, VK_INSERT},
    {SDLK_DELETE, VK_DELETE}, {SDLK_HELP, VK_HELP}, {SDLK_KP_0, VK_NUMPAD0},
    {SDLK_KP_1, VK_NUMPAD0 + 1}, {SDLK_KP_2, VK_NUMPAD0 + 2}, {SDLK_KP_3, VK_NUMPAD0 + 3},
    {SDLK_KP_4, VK_NUMPAD0 + 4}, {SDLK_KP_5, VK_NUMPAD0 + 5}, {SDLK_KP_6, VK_NUMPAD0 + 6},
    {SDLK_KP_7, VK_NUMPAD0 + 7}, {SDLK_KP_8, VK_NUMPAD0 + 8}, {SDLK_KP_9, VK_NUMPAD0 + 9},
    {SDLK_KP_MULTIPLY, VK_MULTIPLY}, {SDLK_KP_PLUS, VK_ADD}, {SDLK_KP_COMMA, VK_SEPARATOR},
    {SDLK_KP_MINUS, VK_SUBTRACT}, {SDLK_KP_PERIOD, VK_DECIMAL}, {SDLK_KP_DIVIDE, VK_DIVIDE},
    {SDLK_KP_ENTER, VK_RETURN}, {SDLK_KP_SPACE, VK_SPACE}, {SDLK_KP_TAB, VK_TAB},
    {SDLK_KP_BACKSPACE, VK_BACK}, {SDLK_KP_CLEAR, VK_CLEAR},
};

intptr_t key_lparam(const SDL_KeyboardEvent& key) {
    uint32_t lparam = 1 | (static_cast<uint32_t>(key.keysym.scancode & 0xFF) << 16);
    if (key.keysym.mod & KMOD_ALT) lparam |= 1u << 29;
    if (key.repeat || key.state == SDL_RELEASED) lparam |= 1u << 30;
    if (key.state == SDL_RELEASED) lparam |= 1u << 31;
    return static_cast<intptr_t>(lparam);
}

bool translate_key(const SDL_KeyboardEvent& key, HostWindow window) {
    int vk = sdl_virtual_key(key.keysym);
    if (vk == 0) return true;
    bool down = key.state == SDL_PRESSED;
    // Windows sends the WM_SYS… messages for F10 and while Alt is held.
    bool sys = (key.keysym.mod & KMOD_ALT) != 0 || vk == VK_MENU || vk == VK_F1 + 9;
    uint32_t message = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    host_post_message(window, message, static_cast<uintptr_t>(vk), key_lparam(key));
    return true;
}

}  // namespace

int sdl_virtual_key(const SDL_Keysym& key) {
    SDL_Keycode sym = key.sym;
    if (sym >= SDLK_a && sym <= SDLK_z) return 'A' + (sym - SDLK_a);
    if (sym >= SDLK_0 && sym <= SDLK_9) return '0' + (sym - SDLK_0);
    if (sym >= SDLK_F1 && sym <= SDLK_F12) return VK_F1 + (sym - SDLK_F1);
    for (const KeyPair& pair : key_pairs) {
        if (pair.sdl == sym) return pair.vk;
    }
    // A layout whose key gives no Latin letter still has the key's position.
    SDL_Scancode code = key.scancode;
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) return 'A' + (code - SDL_SCANCODE_A);
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9) return '1' + (code - SDL_SCANCODE_1);
    if (code == SDL_SCANCODE_0) return '0';
    return 0;
}

bool sdl_translate_key_event(const SDL_Event& event, HostWindow window) {
    if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) return translate_key(event.key, window);
    if (event.type != SDL_WINDOWEVENT) return false;
    if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
        host_post_message(window, WM_SETFOCUS, 0, 0);
        return true;
    }
    if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        host_post_message(window, WM_KILLFOCUS, 0, 0);
        return true;
    }
    return false;
}

int16_t host_key_state(int virtual_key) {
    SDL_Keymod mod = SDL_GetModState();
    bool held = false;
    if (virtual_key == VK_SHIFT) {
        held = (mod & KMOD_SHIFT) != 0;
    } else if (virtual_key == VK_CONTROL) {
        held = (mod & KMOD_CTRL) != 0;
    } else if (virtual_key == VK_MENU) {
        held = (mod & KMOD_ALT) != 0;
    } else {
        int count = 0;
        const uint8_t* keys = SDL_GetKeyboardState(&count);
        for (int code = 0; code < count && !held; ++code) {
            if (!keys[code]) continue;
            SDL_Keysym sym{};
            sym.scancode = static_cast<SDL_Scancode>(code);
            sym.sym = SDL_GetKeyFromScancode(sym.scancode);
            held = sdl_virtual_key(sym) == virtual_key;
        }
    }
    return held ? static_cast<int16_t>(-32768) : 0;
}
