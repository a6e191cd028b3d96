// The tick: a periodic callback (20 ms on usual hardware) that runs two small
// lists of tick handlers, the waits made of it, and the random numbers.
#pragma once

#include <cstdint>

using TickHandler = void (*)();
constexpr int TICK_SLOTS = 16;
constexpr uint32_t TICK_PERIOD_MIN = 20;   // ms
constexpr uint32_t FALLBACK_TICK_MS = 18;  // the window timer's period

// The every-tick list: 0 = added; 1 = null or already in either list;
// 2 = all slots in use. The first add of either kind starts the timer.
int add_tick_handler(TickHandler fn);
// The outermost-tick list: run only by a tick that is not nested in another.
int add_tick_task(TickHandler fn);
// 0 = removed; 1 = not in that list.
int remove_tick_handler(TickHandler fn);
int remove_tick_task(TickHandler fn);

// The ticks run since the timer started: the tick as the clock of things
// that last (the port's reading aids), the same in a window and headless.
uint32_t ticks_elapsed();
// A busy counter, no clock: ticks, pumps and polling passes advance it.
uint32_t tick_count();
void bump_tick_count();

// Returns after n ticks, pumping messages all the while; n <= 0 returns at once.
void wait_ticks(int n);

// The period the periodic timer runs at for a device with these bounds.
uint32_t choose_tick_period(uint32_t device_min, uint32_t device_max);
// Starts the timer (the first add does it): the periodic timer, else the
// window timer from message dispatch, else an error box and the end. Once
// started, a second call does nothing.
void start_tick_timer();
// The number of ticks whose handlers run at this moment.
int tick_depth();
// Whether the tick runs from the window timer.
bool tick_uses_window_timer();

void seed_random(uint32_t seed);
// 0..32767.
int next_random();

// Stops the timer and forgets the lists, the counter and the random state (tests).
void reset_tick_timer();
// Tests: a function called while a slot is being written, with the
// list-changing flag raised, standing for a timer thread that ticks just then.
void set_tick_list_write_probe(TickHandler probe);
