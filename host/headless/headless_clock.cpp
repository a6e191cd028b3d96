// Virtual time: nothing sleeps. When the game idles and nothing is due, time
// jumps to the next thing that will happen (a tick, the window timer, a step
// of the script), so long waits cost no real time and every run of the same
// script sees the same sequence of ticks.
#include <cstdio>
#include <cstdlib>

#include "host/common/escape.h"
#include "host/headless/headless.h"
#include "host/headless/headless_internal.h"
#include "host/host.h"

namespace {

// Id 0 means not running. A stopped timer is due at HEADLESS_NEVER, so it drops out of the search
// for the earliest event without a separate test.
struct Timer {
    uint32_t id = 0;
    uint32_t period = 0;
    uint64_t due = HEADLESS_NEVER;
};

struct Clock {
    uint64_t now = 0;
    Timer periodic;
    HostTickCallback callback = nullptr;
    Timer window;
    // The event id as the caller gave it, which WM_TIMER carries. The timer's own id differs for
    // event 0, where it is 1, because 0 reports failure.
    uint32_t window_event = 0;
    HostTimerProc window_proc = nullptr;
    // A tick has run that host_idle has not yet reported to the game by returning.
    bool tick_happened = false;
    // Refusals, for the timer's fallback paths.
    bool caps_ok = true;
    HostTimerCaps caps{1, 1000000};
    bool begin_ok = true;
    bool start_ok = true;
    bool window_ok = true;
    void (*stuck_handler)(const char*) = nullptr;
};

Clock clock;

void run_periodic() {
    clock.callback();
    clock.tick_happened = true;
    script_note_tick();
}

uint64_t earliest(uint64_t a, uint64_t b) { return a < b ? a : b; }

// Moves time to the next event and lets it happen. A program without a
// timer (the setup program) that waits for the player while the script
// waits for it to idle needs no time to pass: its next pass says so.
void advance(uint64_t script_due, bool awaited) {
    uint64_t next = earliest(earliest(clock.periodic.due, clock.window.due), script_due);
    next = earliest(next, midi_end_due_ms());
    if (next == HEADLESS_NEVER && awaited && script_idle_pending()) return;
    if (next == HEADLESS_NEVER) headless_stuck("the game waits and no timer or script step is due");
    if (next > clock.now) clock.now = next;
    midi_clock_moved();
    if (clock.window.due <= clock.now) {
        host_post_message(HOST_NO_WINDOW, WM_TIMER, clock.window_event,
                          reinterpret_cast<intptr_t>(clock.window_proc));
        clock.window.due = clock.now + clock.window.period;
        script_note_tick();
    }
    if (clock.periodic.due <= clock.now) {
        clock.periodic.due += clock.periodic.period;
        run_periodic();
    }
}

}  // namespace

uint64_t clock_now_ms() { return clock.now; }

void clock_advance(uint64_t script_due) {
    advance(script_due, false);
    clock.tick_happened = false;
}

uint32_t clock_tick_period() {
    if (clock.periodic.id) return clock.periodic.period;
    if (clock.window.id) return clock.window.period;
    return 20;
}

void clock_reset() {
    // The stuck handler outlives a reset; timers, time and refusals go back to their defaults.
    void (*stuck)(const char*) = clock.stuck_handler;
    clock = Clock{};
    clock.stuck_handler = stuck;
}

void headless_set_timer_caps(bool available, uint32_t period_min, uint32_t period_max) {
    clock.caps_ok = available;
    clock.caps = HostTimerCaps{period_min, period_max};
}

void headless_refuse_timers(bool begin_period, bool periodic, bool window_timer) {
    clock.begin_ok = !begin_period;
    clock.start_ok = !periodic;
    clock.window_ok = !window_timer;
}

uint32_t headless_timer_period() { return clock.periodic.id ? clock.periodic.period : 0; }
bool headless_window_timer_running() { return clock.window.id != 0; }

// Neither the clock nor the due time moves, so the regular tick still comes when it would have.
bool headless_fire_tick() {
    if (!clock.periodic.id) return false;
    run_periodic();
    return true;
}

uint64_t headless_now_ms() { return clock.now; }

void headless_on_stuck(void (*handler)(const char* why)) { clock.stuck_handler = handler; }

void headless_stuck(const char* why) {
    if (clock.stuck_handler) clock.stuck_handler(why);
    std::fprintf(stderr, "novari: %s\n", escape_control_bytes(why).c_str());
    host_exit(3);
}

// Wraps to 0 after 2^32 ms, about 49.7 days of virtual time.
uint32_t host_tick_count_ms() { return static_cast<uint32_t>(clock.now); }

bool host_timer_caps(HostTimerCaps* out) {
    if (!clock.caps_ok) return false;
    *out = clock.caps;
    return true;
}

bool host_timer_begin_period(uint32_t) { return clock.begin_ok; }
void host_timer_end_period(uint32_t) {}

uint32_t host_timer_start(uint32_t period_ms, HostTickCallback callback) {
    // One periodic timer runs at a time. A period of 0 is refused because its due time would never
    // get ahead of the clock.
    if (!clock.start_ok || clock.periodic.id || !callback || period_ms == 0) return 0;
    clock.periodic = Timer{1, period_ms, clock.now + period_ms};
    clock.callback = callback;
    return clock.periodic.id;
}

void host_timer_stop(uint32_t id) {
    if (id != 0 && id == clock.periodic.id) clock.periodic = Timer{};
}

uint32_t host_set_window_timer(uint32_t event_id, uint32_t period_ms, HostTimerProc proc) {
    if (!clock.window_ok || clock.window.id || !proc) return 0;
    // At least 1 ms, so that each firing moves time forward.
    uint32_t period = period_ms == 0 ? 1 : period_ms;
    clock.window = Timer{event_id == 0 ? 1u : event_id, period, clock.now + period};
    clock.window_event = event_id;
    clock.window_proc = proc;
    return clock.window.id;
}

void host_kill_window_timer(uint32_t id) {
    // A WM_TIMER already in the queue stays there.
    if (id != 0 && id == clock.window.id) clock.window = Timer{};
}

void host_idle() {
    bool awaited = script_input_awaited();
    HostMessage msg;
    if (host_peek_message(&msg, false)) return;
    if (clock.tick_happened) {
        clock.tick_happened = false;
        return;
    }
    uint64_t commands_before = script_commands_run();
    uint64_t script_due = script_run_due();
    if (host_peek_message(&msg, false)) return;
    // A command that acted without posting anything (one that ended a
    // dialog) gives the program a pass before the run is judged.
    if (script_commands_run() != commands_before) return;
    headless_capture_frame_at(clock.now);
    if (awaited && script_exhausted()) {
        headless_stuck("the game waits for input and the script has nothing left");
    }
    advance(script_due, awaited);
    clock.tick_happened = false;
}
