// The SDL backend's tick timers, as the rest of the backend needs them.
#pragma once

#include "host/host.h"

// The window timer's WM_TIMER when it is due (the queue being empty); false otherwise.
bool sdl_window_timer_message(HostMessage* out, bool remove);
// The periodic timer's ticks run since it started (0 before).
uint32_t sdl_ticks_run();
