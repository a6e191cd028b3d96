// The tick and its handler lists. With the periodic timer the tick runs on the
// timer's own thread, so everything the tick touches is atomic; only the main
// thread adds and removes handlers.
#include "platform/timer.h"

#include <atomic>

#include "host/host.h"
#include "platform/message_pump.h"
#include "resources/program.h"

namespace {

using Slot = std::atomic<TickHandler>;
constexpr int WAIT_COUNTERS = 8;

// The lists, counters and flags that run_tick reads or writes are atomic; started, the timer ids,
// period and wait_counter_used are plain because no tick touches them.
struct TickTimer {
    Slot every_tick[TICK_SLOTS];
    Slot outermost[TICK_SLOTS];
    std::atomic<uint32_t> count{0};
    // Ticks in progress: above 1 when a tick begins before an earlier one has finished its
    // handlers.
    std::atomic<int> depth{0};
    std::atomic<bool> list_changing{false};
    // Ticks run, for waits that could not get a counting handler.
    std::atomic<uint32_t> ticks_run{0};
    bool started = false;
    uint32_t timer_id = 0;
    uint32_t window_timer_id = 0;
    uint32_t period = 0;
    uint32_t random_state = 1;
    // The counters of the waits in progress, one counting handler each, so
    // that a wait begun inside another counts its own ticks.
    std::atomic<int> wait_counter[WAIT_COUNTERS];
    bool wait_counter_used[WAIT_COUNTERS] = {};
    TickHandler list_write_probe = nullptr;  // tests only
};

TickTimer timer;

// A TickHandler takes no argument, so each counter needs a function of its own. Distinct functions
// also matter because add_to refuses one that is already listed.
template <int N>
void count_wait_tick() {
    timer.wait_counter[N].fetch_add(1);
}

constexpr TickHandler wait_counting_handlers[WAIT_COUNTERS] = {
    count_wait_tick<0>, count_wait_tick<1>, count_wait_tick<2>, count_wait_tick<3>,
    count_wait_tick<4>, count_wait_tick<5>, count_wait_tick<6>, count_wait_tick<7>,
};

void run_tick() {
    // Leaving here advances neither ticks_run nor a wait's counter, so a wait in progress lasts
    // one tick longer.
    if (timer.list_changing.load()) return;  // a list is mid-change: this tick is lost
    timer.depth.fetch_add(1);
    // The handlers run from copies, so a change a handler makes to the lists counts from the next
    // tick; one removed during this tick may still run once more.
    TickHandler every_tick[TICK_SLOTS], outermost[TICK_SLOTS];
    for (int i = 0; i < TICK_SLOTS; ++i) every_tick[i] = timer.every_tick[i].load();
    for (int i = 0; i < TICK_SLOTS; ++i) outermost[i] = timer.outermost[i].load();
    timer.count.fetch_add(1);
    timer.ticks_run.fetch_add(1);
    for (TickHandler fn : every_tick) {
        if (fn) fn();
    }
    // A tick begun inside a handler raises depth to 2, runs the first list only and drops back to
    // 1 before the interrupted tick gets here.
    if (timer.depth.load() == 1) {
        for (TickHandler fn : outermost) {
            if (fn) fn();
        }
    }
    timer.depth.fetch_sub(1);
}

void window_timer_proc(HostWindow, uint32_t, uintptr_t, uint32_t) { run_tick(); }

// The zero id makes a second call harmless. The period ended must be the one begun, which is why
// it is stored.
void stop_periodic_timer() {
    if (timer.timer_id == 0) return;
    host_timer_stop(timer.timer_id);
    host_timer_end_period(timer.period);
    timer.timer_id = 0;
}

void stop_window_timer() {
    if (timer.window_timer_id == 0) return;
    host_kill_window_timer(timer.window_timer_id);
    timer.window_timer_id = 0;
}

// On false nothing stays behind: a period already begun is ended again, and no id or exit handler
// is recorded, so the window timer can take over.
bool start_periodic_timer() {
    HostTimerCaps caps{};
    if (!host_timer_caps(&caps)) return false;
    uint32_t period = choose_tick_period(caps.period_min, caps.period_max);
    if (!host_timer_begin_period(period)) return false;
    uint32_t id = host_timer_start(period, run_tick);
    if (id == 0) {
        host_timer_end_period(period);
        return false;
    }
    timer.timer_id = id;
    timer.period = period;
    add_exit_handler(stop_periodic_timer);
    return true;
}

void start_window_timer() {
    uint32_t id = host_set_window_timer(1, FALLBACK_TICK_MS, window_timer_proc);
    if (id == 0) {
        show_error(SJ("タイマーの所得に失敗しました"));
        exit_program(1);
    }
    timer.window_timer_id = id;
    add_exit_handler(stop_window_timer);
}

// Searches both lists, since a function may stand in only one of them.
bool in_either_list(TickHandler fn) {
    for (int i = 0; i < TICK_SLOTS; ++i) {
        if (timer.every_tick[i].load() == fn || timer.outermost[i].load() == fn) return true;
    }
    return false;
}

// Writes one slot with the list-changing flag raised around the store.
void write_slot(Slot& slot, TickHandler fn) {
    // The flag turns away ticks that start from now on; a tick already past its check reads either
    // the old or the new pointer, as the slot itself is atomic.
    timer.list_changing.store(true);
    if (timer.list_write_probe) timer.list_write_probe();
    slot.store(fn);
    timer.list_changing.store(false);
}

// The timer must start before the slot is written, because starting empties both lists. The first
// free slot is taken, so a handler added after a removal may run ahead of older ones.
int add_to(Slot* list, TickHandler fn) {
    if (!timer.started) start_tick_timer();
    if (!fn || in_either_list(fn)) return 1;
    for (int i = 0; i < TICK_SLOTS; ++i) {
        if (!list[i].load()) {
            write_slot(list[i], fn);
            return 0;
        }
    }
    return 2;
}

int remove_from(Slot* list, TickHandler fn) {
    if (!fn) return 1;
    for (int i = 0; i < TICK_SLOTS; ++i) {
        if (list[i].load() == fn) {
            write_slot(list[i], nullptr);
            return 0;
        }
    }
    return 1;
}

}  // namespace

// The device's maximum wins over everything else: bounds 1 and 1000 give 20, 25 and 1000 give 25,
// 1 and 10 give 10.
uint32_t choose_tick_period(uint32_t device_min, uint32_t device_max) {
    uint32_t period = device_min < TICK_PERIOD_MIN ? TICK_PERIOD_MIN : device_min;
    return period < device_max ? period : device_max;
}

void start_tick_timer() {
    // One tick for the program: a second start would run a second timer.
    if (timer.started) return;
    timer.started = true;
    for (int i = 0; i < TICK_SLOTS; ++i) {
        timer.every_tick[i].store(nullptr);
        timer.outermost[i].store(nullptr);
    }
    // Only the starting value comes from the clock; after that the count moves by single steps.
    timer.count.store(host_tick_count_ms());
    if (!start_periodic_timer()) start_window_timer();
}

int add_tick_handler(TickHandler fn) { return add_to(timer.every_tick, fn); }
int add_tick_task(TickHandler fn) { return add_to(timer.outermost, fn); }
int remove_tick_handler(TickHandler fn) { return remove_from(timer.every_tick, fn); }
int remove_tick_task(TickHandler fn) { return remove_from(timer.outermost, fn); }

uint32_t ticks_elapsed() { return timer.ticks_run.load(); }

uint32_t tick_count() { return timer.count.load(); }
void bump_tick_count() { timer.count.fetch_add(1); }
int tick_depth() { return timer.depth.load(); }
bool tick_uses_window_timer() { return timer.window_timer_id != 0; }

void set_tick_list_write_probe(TickHandler probe) { timer.list_write_probe = probe; }

// The timers stop before the state they use is cleared. With started false, the next add starts
// the timer afresh and registers its exit handler again.
void reset_tick_timer() {
    timer.list_write_probe = nullptr;
    stop_periodic_timer();
    stop_window_timer();
    remove_exit_handler(stop_periodic_timer);
    remove_exit_handler(stop_window_timer);
    for (int i = 0; i < TICK_SLOTS; ++i) {
        timer.every_tick[i].store(nullptr);
        timer.outermost[i].store(nullptr);
    }
    timer.count.store(0);
    timer.depth.store(0);
    timer.list_changing.store(false);
    timer.ticks_run.store(0);
    timer.started = false;
    timer.period = 0;
    timer.random_state = 1;
    for (int i = 0; i < WAIT_COUNTERS; ++i) {
        timer.wait_counter[i].store(0);
        timer.wait_counter_used[i] = false;
    }
}

void wait_ticks(int n) {
    if (n <= 0) return;
    if (!timer.started) start_tick_timer();
    // Pumping can dispatch a message whose handler waits too, so waits nest and each takes the
    // first free counter. A ninth finds k at 8 and measures by ticks_run.
    int k = 0;
    while (k < WAIT_COUNTERS && timer.wait_counter_used[k]) ++k;
    bool counting = false;
    if (k < WAIT_COUNTERS) {
        timer.wait_counter_used[k] = true;
        // Zeroed before its handler is added, as a tick may count as soon as the handler is
        // listed.
        timer.wait_counter[k].store(0);
        counting = add_tick_handler(wait_counting_handlers[k]) == 0;
    }
    // Without a counting handler (the list full) the wait counts the ticks
    // run since it began, so that it still ends.
    uint32_t start = timer.ticks_run.load();
    // The unsigned difference survives a wrap of ticks_run: from 4294967290 to 4 is 10 ticks.
    auto elapsed = [&]() -> int64_t {
        if (counting) return timer.wait_counter[k].load();
        return static_cast<uint32_t>(timer.ticks_run.load() - start);
    };
    // If the pump of a 5-tick wait runs a 10-tick one, the outer counter is past 5 on return and
    // the outer wait ends at once. Time is checked again before idling because pumping may have
    // used up the rest.
    while (elapsed() < n) {
        bump_tick_count();
        pump_messages();
        if (elapsed() < n) host_idle();
    }
    // The handler leaves the list before its counter is released; still listed, it would be
    // refused to the next wait that picks this counter.
    if (counting) remove_tick_handler(wait_counting_handlers[k]);
    if (k < WAIT_COUNTERS) timer.wait_counter_used[k] = false;
}

void seed_random(uint32_t seed) { timer.random_state = seed; }

// A linear congruential step modulo 2^32, giving bits 16 to 30 because the low bits repeat
// soonest. State 1 becomes 22695478 and gives 346; seed 0 gives 0 first, then continues as seed 1
// does.
int next_random() {
    timer.random_state = timer.random_state * 22695477u + 1u;
    return static_cast<int>((timer.random_state >> 16) & 0x7FFF);
}
