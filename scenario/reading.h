// The port's reading aids, beyond what the original offers and all off until
// the player asks for them: skip while Ctrl is held on its own (text at once,
// click waits pass; menus, prompts and questions still wait), the auto mode
// (F2, or the port's options) that passes a click wait after a pause that
// grows with the page's length, and the backlog from a click wait.
#pragma once

#include <cstdint>

#include "host/host.h"

constexpr int AUTO_MODE_KEY = VK_F1 + 1;  // F2: read by nothing of the original
// Durations in ticks (20 ms). Ctrl held this long on its own before skipping
// starts, so that the Ctrl of a shortcut (Ctrl+O) never passes a click wait.
constexpr uint32_t SKIP_HOLD_TICKS = 10;
// A click wait that skip passes still shows its page this long.
constexpr uint32_t SKIP_PAGE_TICKS = 2;
// The auto mode's pause: a second, and a tenth of one for each character
// shown since the last click wait, at most half a minute.
constexpr uint32_t AUTO_BASE_TICKS = 50;
constexpr uint32_t AUTO_TICKS_PER_CHARACTER = 5;
constexpr uint32_t AUTO_MAX_TICKS = 1500;

// The mode with every F2 pressed so far.
bool auto_mode();
void set_auto_mode(bool on);
uint32_t auto_pause_ticks(int characters);
// Ctrl is held on its own for skipping.
bool skipping();

// From the printer: a character was drawn.
void note_character_shown();
// From the click wait: each wait for the marker starts, and what it asks on
// every pass (skip, auto, the backlog); the page passed.
void begin_click_wait();
int click_wait_poll();
void end_click_wait();

// Auto mode off, nothing counted (tests, program start).
void reset_reading();
