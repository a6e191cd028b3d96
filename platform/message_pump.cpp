// The message pump and the main window's procedure with its handler table.
#include "platform/message_pump.h"

#include "platform/timer.h"
#include "resources/program.h"

namespace {

struct MessagePump {
    WindowHandler handlers[WINDOW_HANDLER_SLOTS] = {};
    bool table_used = false;  // the first registration empties the table
    intptr_t window_result = 0;
};

MessagePump pump;

int find_handler(WindowHandler fn) {
    for (int i = 0; i < WINDOW_HANDLER_SLOTS; ++i) {
        if (pump.handlers[i] == fn) return i;
    }
    return -1;
}

}  // namespace

void reset_message_pump() { pump = MessagePump{}; }

int pump_messages() {
    bump_tick_count();
    HostMessage msg;
    while (host_peek_message(&msg, true)) {
        bump_tick_count();
        if (msg.message == WM_QUIT) exit_program(static_cast<int>(msg.wparam));
        host_dispatch_message(&msg);
    }
    return 0;
}

int register_window_handler(WindowHandler fn) {
    if (!pump.table_used) {
        for (WindowHandler& slot : pump.handlers) slot = nullptr;
        pump.table_used = true;
    }
    if (find_handler(fn) >= 0) return 1;
    int empty = find_handler(nullptr);
    if (empty < 0) return 1;
    pump.handlers[empty] = fn;
    return 0;
}

int unregister_window_handler(WindowHandler fn) {
    if (!fn) return 1;
    int slot = find_handler(fn);
    if (slot < 0) return 1;
    pump.handlers[slot] = nullptr;
    return 0;
}

void set_window_result(intptr_t value) { pump.window_result = value; }

intptr_t main_window_proc(HostWindow window, uint32_t message, uintptr_t wparam, intptr_t lparam) {
    pump.window_result = 0;
    int handled = 0;
    // Every handler sees every message; a slot is read when the pass reaches
    // it, so a handler may add or remove others on the way.
    for (int i = 0; i < WINDOW_HANDLER_SLOTS; ++i) {
        WindowHandler fn = pump.handlers[i];
        if (fn) handled |= fn(window, message, wparam, lparam);
    }
    if (handled) return pump.window_result;
    return host_default_window_proc(window, message, wparam, lparam);
}
