// The SDL backend's clock: the periodic timer on SDL's timer thread, the window
// timer delivered through the queue, and host_idle, which sleeps in
// SDL_WaitEventTimeout until an event or a tick wakes it.
#include "host/sdl/sdl_timer.h"

#include <SDL.h>

#include <atomic>

namespace {

struct SdlClock {
    SDL_TimerID periodic = 0;
    HostTickCallback callback = nullptr;
    std::atomic<uint32_t> ticks{0};  // ticks run, for host_idle
    uint32_t ticks_seen = 0;
    uint32_t wake_event = 0;  // an SDL user event that only wakes the main thread
    // The window timer (one at a time).
    uint32_t window_timer_id = 0;
    uint32_t window_timer_event = 0;
    uint32_t window_timer_period = 0;
    uint32_t window_timer_due = 0;
    HostTimerProc window_timer_proc = nullptr;
};

SdlClock& clock_state() {
    static SdlClock s;
    return s;
}

uint32_t periodic_callback(uint32_t interval, void*) {
    SdlClock& c = clock_state();
    c.callback();
    c.ticks.fetch_add(1);
    if (c.wake_event != 0 && c.wake_event != static_cast<uint32_t>(-1)) {
        SDL_Event wake{};
        wake.type = c.wake_event;
        SDL_PushEvent(&wake);
    }
    return interval;
}

bool passed(uint32_t now, uint32_t due) { return static_cast<int32_t>(now - due) >= 0; }

}  // namespace

uint32_t host_tick_count_ms() { return SDL_GetTicks(); }

uint32_t sdl_ticks_run() { return clock_state().ticks.load(); }

// SDL's timer thread keeps any period from a millisecond up.
bool host_timer_caps(HostTimerCaps* out) {
    out->period_min = 1;
    out->period_max = 1000000;
    return true;
}

bool host_timer_begin_period(uint32_t) { return true; }
void host_timer_end_period(uint32_t) {}

uint32_t host_timer_start(uint32_t period_ms, HostTickCallback callback) {
    SdlClock& c = clock_state();
    if (c.periodic != 0 || !callback || period_ms == 0) return 0;
    if (c.wake_event == 0) c.wake_event = SDL_RegisterEvents(1);
    c.callback = callback;
    c.periodic = SDL_AddTimer(period_ms, periodic_callback, nullptr);
    return static_cast<uint32_t>(c.periodic);
}

void host_timer_stop(uint32_t id) {
    SdlClock& c = clock_state();
    if (id == 0 || static_cast<SDL_TimerID>(id) != c.periodic) return;
    SDL_RemoveTimer(c.periodic);
    c.periodic = 0;
}

uint32_t host_set_window_timer(uint32_t event_id, uint32_t period_ms, HostTimerProc proc) {
    SdlClock& c = clock_state();
    if (c.window_timer_id != 0 || !proc) return 0;
    c.window_timer_id = event_id == 0 ? 1 : event_id;
    c.window_timer_event = event_id;
    c.window_timer_period = period_ms == 0 ? 1 : period_ms;
    c.window_timer_due = SDL_GetTicks() + c.window_timer_period;
    c.window_timer_proc = proc;
    return c.window_timer_id;
}

void host_kill_window_timer(uint32_t id) {
    SdlClock& c = clock_state();
    if (id != 0 && id == c.window_timer_id) c.window_timer_id = 0;
}

bool sdl_window_timer_message(HostMessage* out, bool remove) {
    SdlClock& c = clock_state();
    if (c.window_timer_id == 0) return false;
    uint32_t now = SDL_GetTicks();
    if (!passed(now, c.window_timer_due)) return false;
    *out = HostMessage{HOST_NO_WINDOW, WM_TIMER, c.window_timer_event,
                       reinterpret_cast<intptr_t>(c.window_timer_proc)};
    // Like Windows, a late timer gives one message, not one per period missed.
    if (remove) c.window_timer_due = now + c.window_timer_period;
    return true;
}

void host_idle() {
    SdlClock& c = clock_state();
    HostMessage msg;
    if (host_peek_message(&msg, false)) return;
    uint32_t ticks = c.ticks.load();
    if (ticks != c.ticks_seen) {
        c.ticks_seen = ticks;
        return;
    }
    // A tick pushes the wake event, so a tick that comes between the test
    // above and the wait still ends the wait at once.
    int timeout = 100;
    if (c.window_timer_id != 0) {
        int32_t until_due = static_cast<int32_t>(c.window_timer_due - SDL_GetTicks());
        timeout = until_due < 0 ? 0 : (until_due < timeout ? until_due : timeout);
    }
    SDL_WaitEventTimeout(nullptr, timeout);
    c.ticks_seen = c.ticks.load();
}

void host_awaiting_input() {}
