// SDL key and focus events as the system's key messages, and the key state.
#include "host/sdl/sdl_keys.h"

namespace {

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
    uint32_t message = sdl_key_message(vk, down, (key.keysym.mod & KMOD_ALT) != 0);
    host_post_message(window, message, static_cast<uintptr_t>(vk), key_lparam(key));
    return true;
}

}  // namespace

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
