// Dispatch of queued messages to the window procedure, shared by both backends.
#include "host/host.h"

namespace {

HostWindowProc window_proc = nullptr;

}  // namespace

void host_set_window_proc(HostWindowProc proc) { window_proc = proc; }

intptr_t host_dispatch_message(const HostMessage* msg) {
    // A timer message with a procedure in lparam goes straight to it and bypasses the window
    // procedure; the last argument, the time on Windows, is 0 here.
    if (msg->message == WM_TIMER && msg->lparam != 0) {
        auto timer_proc = reinterpret_cast<HostTimerProc>(msg->lparam);
        timer_proc(msg->window, WM_TIMER, msg->wparam, 0);
        return 0;
    }
    return host_send_message(msg->window, msg->message, msg->wparam, msg->lparam);
}

intptr_t host_send_message(HostWindow window, uint32_t message, uintptr_t wparam, intptr_t lparam) {
    // Before a procedure is set, messages are dropped with result 0.
    if (!window_proc) return 0;
    return window_proc(window, message, wparam, lparam);
}

intptr_t host_default_window_proc(HostWindow window, uint32_t message, uintptr_t, intptr_t) {
    // WM_DESTROY re-enters the window procedure before this call returns.
    if (message == WM_CLOSE) host_send_message(window, WM_DESTROY, 0, 0);
    return 0;
}
