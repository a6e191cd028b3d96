// The keyboard and mouse handlers and the polls and waits built on them.
#include "platform/input.h"

#include <algorithm>
#include <atomic>

#include "display/presentation.h"
#include "platform/message_pump.h"
#include "platform/timer.h"
#include "resources/program.h"

namespace {

constexpr MouseState MOUSE_AT_START = {320, 200, 0, 0, 0};

// The handlers write this state and the polls read it. Most polls pump messages first, so that
// input still in the queue reaches the handlers before the answer is given; the take functions and
// key_table return what is already stored.
struct Input {
    KeyTable keys = {};
    // Key-downs since the last take, by virtual key. Automatic repeats and keys outside
    // tracked_keys count too, so a zero in the held table does not mean a zero here.
    uint16_t presses[256] = {};
    int wheel = 0;  // in WHEEL_DELTA parts of a notch
    bool control_down = false;
    // Has a meaning only while control_down is true.
    bool control_alone = false;
    uint32_t control_since_tick = 0;
    MouseState mouse = MOUSE_AT_START;
    // What read_mouse hands out: it stays as it is while later messages change mouse, until the
    // next read_mouse overwrites it.
    MouseState mouse_copy = MOUSE_AT_START;
    MousePointMapper mapper = nullptr;  // null: map_client_point
};

Input input;

// The keys the game looks at: a key-down stores this byte, so any other key
// never shows as held. The digit key 9 is left out.
constexpr KeyTable make_tracked_keys() {
    KeyTable t = {};
    const int singles[] = {0x08, 0x09, 0x0C, 0x0D, 0x1B};
    for (int code : singles) t.held[code] = 1;
    for (int code = 0x20; code <= 0x28; ++code) t.held[code] = 1;
    for (int code = 0x2D; code <= 0x38; ++code) t.held[code] = 1;
    for (int code = 0x40; code <= 0x5A; ++code) t.held[code] = 1;
    for (int code = 0x60; code <= 0x6F; ++code) t.held[code] = 1;
    return t;
}

constexpr KeyTable tracked_keys = make_tracked_keys();

struct PadKey {
    uint8_t code;
    uint8_t bit;
};

// Several keys share a bit, so an action stays on until the last of its held keys goes up. Code
// 0x08 is stored for Backspace and also for Shift+Tab, see keyboard_handler.
const PadKey pad_keys[] = {
    {0x1B, PAD_CANCEL}, {0x60, PAD_CANCEL},   {0x2D, PAD_CANCEL}, {0x5A, PAD_CANCEL}, {0x20, PAD_DECIDE},
    {0x0D, PAD_DECIDE}, {0x58, PAD_DECIDE},   {0x27, PAD_RIGHT},  {0x66, PAD_RIGHT},  {0x25, PAD_LEFT},
    {0x64, PAD_LEFT},   {0x28, PAD_DOWN},     {0x62, PAD_DOWN},   {0x26, PAD_UP},     {0x68, PAD_UP},
    {0x09, PAD_TAB},    {0x08, PAD_BACK_TAB},
};

int pad_bits() {
    int bits = 0;
    for (const PadKey& k : pad_keys) {
        if (input.keys.held[k.code]) bits |= k.bit;
    }
    return bits;
}

bool is_mouse_message(uint32_t message) {
    switch (message) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP: return true;
    default: return false;
    }
}

// Makes the flags agree with the message itself: the button that went down is set and the one that
// went up is cleared, whatever wparam says of it. The other buttons keep their wparam state.
uintptr_t button_flags(uint32_t message, uintptr_t wparam) {
    switch (message) {
    case WM_LBUTTONDOWN: return wparam | MK_LBUTTON;
    case WM_LBUTTONUP: return wparam & ~MK_LBUTTON;
    case WM_RBUTTONDOWN: return wparam | MK_RBUTTON;
    case WM_RBUTTONUP: return wparam & ~MK_RBUTTON;
    case WM_MBUTTONDOWN: return wparam | MK_MBUTTON;
    case WM_MBUTTONUP: return wparam & ~MK_MBUTTON;
    default: return wparam;
    }
}

// The upper bound first, then the lower.
int32_t clamp(int32_t value, int32_t high) {
    if (value > high) value = high;
    if (value < 0) value = 0;
    return value;
}

void remove_mouse_handler() { unregister_window_handler(mouse_handler); }

// Ctrl as a key of its own: a press of anything else while it is held (a
// shortcut such as Ctrl+O) makes it a modifier until it goes up.
void follow_control(uint32_t message, uintptr_t wparam, intptr_t lparam) {
    bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
    if (message == WM_SETFOCUS || message == WM_KILLFOCUS ||
        (message == WM_KEYUP && wparam == static_cast<uintptr_t>(VK_CONTROL))) {
        input.control_down = false;
    } else if (down && wparam == static_cast<uintptr_t>(VK_CONTROL)) {
        // Bit 30 is set when the key was already down, as in automatic repeat. A repeat must not
        // restart the time or turn a modifier back into a lone Ctrl; it counts as a new press only
        // when control_down was cleared in between, for instance by a focus change.
        bool repeat = (static_cast<uint32_t>(lparam) >> 30) & 1;
        if (!input.control_down || !repeat) {
            input.control_down = true;
            input.control_alone = true;
            input.control_since_tick = ticks_elapsed();
        }
    } else if (down || message == WM_COMMAND) {
        input.control_alone = false;
    }
}

}  // namespace

// Gives a picture point within 0..639 and 0..399, and returns what the pointer asks of the
// full-screen menu: 1 to show it, -1 to hide it, 0 for no change. Full screen only shifts y by
// picture_top. A window is scaled: in a 1280 by 800 client, (1000, 600) becomes (500, 300).
int map_client_point(const ClientLayout& layout, int client_x, int client_y, int32_t* x, int32_t* y) {
    int strip = 0;
    if (layout.full_screen) {
        *x = client_x;
        *y = client_y - layout.picture_top;
        // Both tests need y before it is clamped. With picture_top 40 and a bar of 20, client y 10
        // gives -30, which is below 20 - 40 = -20, so the menu is asked for; after clamping, y
        // would be 0 and the test would fail.
        if (layout.menu_shown && *y >= 0) {
            strip = -1;
        } else if (!layout.menu_shown && *y < layout.menu_bar_height - layout.picture_top) {
            strip = 1;
        }
    } else {
        // A client of no size yet maps one to one.
        int width = layout.client_width > 0 ? layout.client_width : 640;
        int height = layout.client_height > 0 ? layout.client_height : 400;
        *x = static_cast<int32_t>(static_cast<int64_t>(client_x) * 640 / width);
        *y = static_cast<int32_t>(static_cast<int64_t>(client_y) * 400 / height);
    }
    *x = clamp(*x, 639);
    *y = clamp(*y, 399);
    return strip;
}

// Clears only the held table; press counts, wheel and Ctrl state stay.
void clear_keys() { input.keys = KeyTable{}; }

void set_mouse_mapper(MousePointMapper mapper) { input.mapper = mapper; }

void install_keyboard_handler() {
    clear_keys();
    register_window_handler(keyboard_handler);
}

void install_mouse_handler() {
    register_window_handler(mouse_handler);
    add_exit_handler(remove_mouse_handler);
}

int keyboard_handler(HostWindow, uint32_t message, uintptr_t wparam, intptr_t lparam) {
    // Runs before any return, because it also follows messages this handler answers with 0, such
    // as WM_SYSKEYDOWN and WM_COMMAND.
    follow_control(message, wparam, lparam);
    // A key released while another window has the focus sends its key-up there, so held keys are
    // dropped at each change.
    if (message == WM_SETFOCUS || message == WM_KILLFOCUS) {
        clear_keys();
        return 1;
    }
    if (message == WM_KEYDOWN) {
        // Counted before the Shift+Tab change below, so that press counts as Tab. The count stops
        // at 65535 instead of wrapping to zero.
        if (wparam < 256 && input.presses[wparam] < UINT16_MAX) ++input.presses[wparam];
        uintptr_t code = wparam;
        if (code == VK_TAB && host_key_state(VK_SHIFT) < 0) code = VK_BACK;
        if (code < KEY_TABLE_SIZE) input.keys.held[code] = tracked_keys.held[code];
        return 1;
    }
    if (message == WM_KEYUP) {
        // Shift may have changed since Tab went down, so both codes the press could have been
        // stored under are cleared.
        if (wparam == VK_TAB) {
            input.keys.held[VK_TAB] = 0;
            input.keys.held[VK_BACK] = 0;
        } else if (wparam < KEY_TABLE_SIZE) {
            input.keys.held[wparam] = 0;
        }
        return 1;
    }
    return 0;
}

int mouse_handler(HostWindow, uint32_t message, uintptr_t wparam, intptr_t lparam) {
    if (message == WM_MOUSEWHEEL) {
        // The high word is signed: 0xFF88 is -120, one notch back.
        int turn = static_cast<int16_t>(static_cast<uint16_t>(wparam >> 16));
        // Bounded, so that no flood of messages overflows it.
        input.wheel = std::clamp(input.wheel + turn, -1000 * WHEEL_DELTA, 1000 * WHEEL_DELTA);
        return 1;
    }
    if (!is_mouse_message(message)) return 0;
    uintptr_t flags = button_flags(message, wparam);
    input.mouse.left = input.mouse.right = input.mouse.middle = 0;
    auto word = static_cast<uint32_t>(lparam);
    int32_t x = 0, y = 0;
    int cx = static_cast<int>(word & 0xFFFF), cy = static_cast<int>(word >> 16);
    int strip =
        input.mapper ? input.mapper(cx, cy, &x, &y) : map_client_point(client_layout(), cx, cy, &x, &y);
    if (strip != 0) show_full_screen_menu(strip > 0);
    input.mouse.x = x;
    input.mouse.y = y;
    input.mouse.left = (flags & MK_LBUTTON) ? 1 : 0;
    input.mouse.right = (flags & MK_RBUTTON) ? 1 : 0;
    input.mouse.middle = (flags & MK_MBUTTON) ? 1 : 0;
    return 1;
}

const KeyTable* key_table() { return &input.keys; }

int any_key_down() {
    pump_messages();
    for (uint8_t held : input.keys.held) {
        if (held) return 1;
    }
    return 0;
}

int read_pad() {
    pump_messages();
    return pad_bits();
}

const MouseState* read_mouse() {
    pump_messages();
    input.mouse_copy = input.mouse;
    return &input.mouse_copy;
}

int wait_pad_release() {
    while (read_pad() != 0) {
        host_awaiting_input();
        host_idle();
    }
    return 0;
}

const MouseState* wait_input_release() {
    while (any_key_down()) {
        bump_tick_count();
        host_awaiting_input();
        host_idle();
    }
    // Each button in turn; a key pressed again meanwhile is not waited for.
    int32_t MouseState::*buttons[] = {&MouseState::left, &MouseState::right, &MouseState::middle};
    const MouseState* mouse = nullptr;
    for (auto button : buttons) {
        // The assignment sits in the condition so that each pass pumps messages and the last state
        // read is the one returned.
        while ((mouse = read_mouse())->*button) {
            bump_tick_count();
            host_awaiting_input();
            host_idle();
        }
    }
    return mouse;
}

// Input already held when the wait begins does not end it. Returns 0 for a key and 1 for a mouse
// button; the key is tested first.
int wait_any_input() {
    wait_input_release();
    for (;;) {
        if (any_key_down()) return 0;
        const MouseState* mouse = read_mouse();
        if (mouse->left || mouse->right || mouse->middle) return 1;
        host_awaiting_input();
        host_idle();
    }
}

// Returns 1 for a mouse button, -1 for a key and 0 for neither; the mouse wins when both are down.
int poll_any_input() {
    const MouseState* mouse = read_mouse();
    if (mouse->left || mouse->right || mouse->middle) return 1;
    return any_key_down() ? -1 : 0;
}

namespace {

std::atomic<uint32_t> decide_wait_ticks{0};

void count_decide_wait_tick() { decide_wait_ticks.fetch_add(1); }

}  // namespace

// Returns 1 for decide, -1 for cancel, any other nonzero value poll gives, or 0 when the time runs
// out. With ticks at 0 no input is read. The loop is left by break, not return, so that the tick
// task is always removed.
int wait_decide_or_cancel(uint32_t ticks, WaitPoll poll) {
    decide_wait_ticks.store(0);
    add_tick_task(count_decide_wait_tick);
    int result = 0;
    while (decide_wait_ticks.load() < ticks) {
        int pad = read_pad();
        const MouseState* mouse = read_mouse();
        // Each test overrides the earlier ones: the right button wins over
        // the left and middle, those over the cancel keys, those over decide.
        if (pad & PAD_DECIDE) result = 1;
        if (pad & PAD_CANCEL) result = -1;
        if (mouse->left) result = 1;
        if (mouse->middle) result = 1;
        if (mouse->right) result = -1;
        // Asked only when keys and mouse gave nothing, so the player's input wins over poll.
        if (result == 0 && poll) result = poll();
        bump_tick_count();
        if (result != 0) break;
        host_awaiting_input();
        host_idle();
    }
    remove_tick_task(count_decide_wait_tick);
    return result;
}

// Looks once without waiting. Cancel is 2 here, not -1, and the order differs from
// wait_decide_or_cancel: mouse before keys, left or middle before right, decide before cancel.
int poll_decide_or_cancel() {
    int pad = read_pad();
    const MouseState* mouse = read_mouse();
    if (mouse->left || mouse->middle) return 1;
    if (mouse->right) return 2;
    if (pad & PAD_DECIDE) return 1;
    if (pad & PAD_CANCEL) return 2;
    return 0;
}

// Reading empties the count, so each press is reported once, even one that began and ended between
// two calls.
int take_key_presses(int virtual_key) {
    if (virtual_key < 0 || virtual_key > 255) return 0;
    int count = input.presses[virtual_key];
    input.presses[virtual_key] = 0;
    return count;
}

int take_wheel_notches() {
    // Division drops the fraction toward zero and the rest is kept for later turns: -150 gives -1
    // notch and leaves -30.
    int notches = input.wheel / WHEEL_DELTA;
    input.wheel -= notches * WHEEL_DELTA;
    return notches;
}

void forget_key_presses() {
    for (uint16_t& count : input.presses) count = 0;
    input.wheel = 0;
}

uint32_t control_held_alone_ticks() {
    // The key state catches a release that went to a box instead of the window.
    if (input.control_down && host_key_state(VK_CONTROL) >= 0) input.control_down = false;
    if (!input.control_down || !input.control_alone) return 0;
    // The 1 added keeps a press made in this very tick apart from 0, which means not held alone.
    // The unsigned subtraction stays right when the tick count wraps.
    return ticks_elapsed() - input.control_since_tick + 1;
}

void reset_input() {
    decide_wait_ticks.store(0);
    input = Input{};
}
