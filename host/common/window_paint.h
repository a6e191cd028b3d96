// The part of the main window that needs painting, shared by both backends:
// host_invalidate_rect adds to it (from any thread), host_peek_message turns
// it into WM_PAINT when the queue is empty, host_update_window paints it at
// once.
#pragma once

#include "host/host.h"

// Called after an invalidation so that a backend waiting for events wakes up
// (the SDL backend pushes an event); may be null.
void window_paint_set_waker(void (*waker)());
// The window whose painting is tracked (set when the window is created).
void window_paint_set_window(HostWindow window);
// When part of the window needs painting, fills *out with WM_PAINT and, with
// remove, clears the need. For host_peek_message when its queue is empty.
bool window_paint_take(HostMessage* out, bool remove);
// The union of the invalidated rectangles since the last paint (tests).
bool window_paint_pending(HostRect* area);
// Forgets the need and the window.
void window_paint_reset();
