// Keyboard and mouse as the game sees them: a table of keys held down and the
// mouse in picture coordinates, kept current by two window-message handlers
// and polled through pad bits and a few small waits.
#pragma once

#include <cstdint>

#include "display/presentation.h"
#include "host/host.h"

constexpr int KEY_TABLE_SIZE = 128;

// The keys held down, by virtual-key code: 1 = down.
struct KeyTable {
    uint8_t held[KEY_TABLE_SIZE];
};

// The mouse in picture coordinates (x 0..639, y 0..399); buttons 0 or 1.
struct MouseState {
    int32_t x, y;
    int32_t left, right, middle;
};

// PadBits.
constexpr int PAD_CANCEL = 0x01;
constexpr int PAD_DECIDE = 0x02;
constexpr int PAD_RIGHT = 0x04;
constexpr int PAD_LEFT = 0x08;
constexpr int PAD_DOWN = 0x10;
constexpr int PAD_UP = 0x20;
constexpr int PAD_TAB = 0x40;
constexpr int PAD_BACK_TAB = 0x80;

// Start-up installs these after the display's handler, in this order.
void install_keyboard_handler();
void install_mouse_handler();
void clear_keys();

// The two window-message handlers.
int keyboard_handler(HostWindow window, uint32_t message, uintptr_t wparam, intptr_t lparam);
int mouse_handler(HostWindow window, uint32_t message, uintptr_t wparam, intptr_t lparam);

// A client position of a mouse message in picture coordinates, clamped to
// the picture. In full screen, gives 1 when the pointer asks for the menu
// strip to slide in, -1 when it asks for it to slide out, else 0.
int map_client_point(const ClientLayout& layout, int client_x, int client_y, int32_t* x, int32_t* y);

// How the mouse handler turns client positions into picture coordinates (in
// the form of map_client_point without its layout); null gives the game's
// own mapping back. The setup program shows the picture from column 80.
using MousePointMapper = int (*)(int client_x, int client_y, int32_t* x, int32_t* y);
void set_mouse_mapper(MousePointMapper mapper);

// The tables as they stand, without pumping.
const KeyTable* key_table();

// Each of these pumps messages first, so the tables are current.
int any_key_down();
int read_pad();
// A program-wide copy, refreshed by every call.
const MouseState* read_mouse();

// The waits poll; none blocks the window. Each pass of a wait for the player
// says host_awaiting_input() before host_idle(); a loop of the game that
// waits for the player through the polls below does the same.
int wait_pad_release();
const MouseState* wait_input_release();
// 0 = a key, 1 = a mouse button.
int wait_any_input();
// 1 = a button held, -1 = no button but a key, 0 = nothing.
int poll_any_input();
// Asked on every pass of a wait that takes one, after the player's input:
// nonzero (1 decide, -1 cancel) ends the wait with that result.
using WaitPoll = int (*)();
// 1 = decide, -1 = cancel, 0 = the time ran out.
int wait_decide_or_cancel(uint32_t ticks, WaitPoll poll = nullptr);
// 1 = decide, 2 = cancel, 0 = nothing.
int poll_decide_or_cancel();

// Beyond the keys of the table, for the port's own reading aids: presses
// counted from the key-down messages (auto-repeats included), the wheel's
// turn, and Ctrl held on its own.
// The key-down messages of the key (any virtual-key code) since the last
// take or forget.
int take_key_presses(int virtual_key);
// Whole notches the wheel turned since the last take or forget, positive
// away from the player; a part notch stays for the next.
int take_wheel_notches();
void forget_key_presses();
// How many ticks Ctrl has been held with no other key or command since it
// went down, counting the tick it went down in (so at least 1); 0 when it is
// up or was used with another key.
uint32_t control_held_alone_ticks();

// Forgets keys, mouse and handlers' state (tests).
void reset_input();
