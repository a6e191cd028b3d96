// The whole system back to its state at program start.
#pragma once

// Calls every module's reset in one fixed order: the tick stops first, so
// that nothing runs while the others forget their state; what holds host
// objects (fonts, timers, tunes) lets them go before the host is reset.
// Tests and fuzz targets call this, then the backend's own reset, so that a
// module added to the list is never forgotten by one of them. A module that
// keeps state gets a reset and a line here.
void system_reset();
