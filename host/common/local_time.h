// The local date and time, which the headless backend may fix for tests.
#pragma once

#include "host/host.h"

// Makes host_local_time give this value from now on; null gives the clock back.
void local_time_fix(const HostDateTime* fixed);

// Called with every reading before it is given out; it may change it (the
// headless script's recorded times) or write it down (the session journal).
void local_time_set_hook(void (*hook)(HostDateTime* reading));
