// SDL key and focus events as the system's key messages, and the key state.
#include "host/sdl/sdl_keys.h"

#include "host/common/accelerators.h"

namespace {

// The keys as the messages taken from the queue so far leave them, by the
// scan code in a key message: the key state while a message is handled, as
// GetKeyState gives it. A key that never became a message (it went to a box
// or the menu) moves it at once.
uint8_t held_by_scan_code[256];

intptr_t key_lparam(const SDL_KeyboardEvent& key) {
    uint32_t lparam = 1 | (static_cast<uint32_t>(key.keysym.scancode & 0xFF) << 16);
    if (key.keysym.mod & KMOD_ALT) lparam |= 1u << 29;
    if (key.repeat || key.state == SDL_RELEASED) lparam |= 1u << 30;
    if (key.state == SDL_RELEASED) lparam |= 1u << 31;
    return static_cast<intptr_t>(lparam);
}

uint32_t accelerator_modifiers(uint16_t mod) {
    return ((mod & KMOD_CTRL) ? HOST_ACCEL_CONTROL : 0) | ((mod & KMOD_SHIFT) ? HOST_ACCEL_SHIFT : 0) |
           ((mod & KMOD_ALT) ? HOST_ACCEL_ALT : 0);
}

bool translate_key(const SDL_KeyboardEvent& key, HostWindow window) {
    int vk = sdl_virtual_key(key.keysym);
    if (vk == 0) return true;
    bool down = key.state == SDL_PRESSED;
    uint16_t command = down ? accelerator_command(vk, accelerator_modifiers(key.keysym.mod)) : 0;
    if (command) {
        // In place of the key-down, as TranslateAcceleratorA does; a held
        // key's repeats give nothing.
        auto scan_code = static_cast<uint8_t>(key.keysym.scancode & 0xFF);
        held_by_scan_code[scan_code] = static_cast<uint8_t>(vk);
        if (!key.repeat) host_post_message(window, WM_COMMAND, command, 0);
        return true;
    }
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

void sdl_note_key_message_taken(const HostMessage& msg) {
    bool down = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
    bool up = msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP;
    if (!down && !up) return;
    auto scan_code = static_cast<uint8_t>(static_cast<uint32_t>(msg.lparam) >> 16);
    held_by_scan_code[scan_code] = down ? static_cast<uint8_t>(msg.wparam) : 0;
}

void sdl_note_unposted_key_event(const SDL_Event& event) {
    if (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP) return;
    int vk = sdl_virtual_key(event.key.keysym);
    auto scan_code = static_cast<uint8_t>(event.key.keysym.scancode & 0xFF);
    held_by_scan_code[scan_code] = event.key.state == SDL_PRESSED ? static_cast<uint8_t>(vk) : 0;
}

// Either Shift (Ctrl, Alt) key holds VK_SHIFT (VK_CONTROL, VK_MENU).
int16_t host_key_state(int virtual_key) {
    if (virtual_key <= 0 || virtual_key > 255) return 0;
    for (uint8_t vk : held_by_scan_code) {
        if (vk == virtual_key) return static_cast<int16_t>(-32768);
    }
    return 0;
}
