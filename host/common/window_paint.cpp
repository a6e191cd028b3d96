/*
 * Keeps at most one pending paint for one window, under a mutex. Invalidations merge into a
 * bounding rectangle, and taking the message or updating the window clears the need. The waker and
 * the window procedure are called with the lock released, so they may call back in here.
 */
#include "host/common/window_paint.h"

#include <algorithm>
#include <mutex>

namespace {

struct WindowPaint {
    HostWindow window = HOST_NO_WINDOW;
    bool pending = false;
    HostRect area{};  // union of the invalidated rectangles; whole window: huge
    void (*waker)() = nullptr;
};

WindowPaint paint;
std::mutex paint_lock;

// Halved limits keep the width within an int: 1073741823 - (-1073741824) is exactly INT32_MAX.
constexpr HostRect WHOLE_WINDOW{INT32_MIN / 2, INT32_MIN / 2, INT32_MAX / 2, INT32_MAX / 2};

}  // namespace

void window_paint_set_waker(void (*waker)()) { paint.waker = waker; }

void window_paint_set_window(HostWindow window) {
    std::lock_guard<std::mutex> hold(paint_lock);
    paint.window = window;
}

void host_invalidate_rect(HostWindow window, const HostRect* rect, bool) {
    void (*waker)() = nullptr;
    {
        std::lock_guard<std::mutex> hold(paint_lock);
        if (window == HOST_NO_WINDOW || window != paint.window) return;
        HostRect r = rect ? *rect : WHOLE_WINDOW;
        if (r.left >= r.right || r.top >= r.bottom) return;
        // Taking a paint leaves the old area behind, so the first invalidation after it replaces
        // the area instead of joining it.
        if (!paint.pending) {
            paint.area = r;
        } else {
            paint.area.left = std::min(paint.area.left, r.left);
            paint.area.top = std::min(paint.area.top, r.top);
            paint.area.right = std::max(paint.area.right, r.right);
            paint.area.bottom = std::max(paint.area.bottom, r.bottom);
        }
        paint.pending = true;
        waker = paint.waker;
    }
    if (waker) waker();
}

bool window_paint_take(HostMessage* out, bool remove) {
    std::lock_guard<std::mutex> hold(paint_lock);
    if (!paint.pending) return false;
    *out = HostMessage{paint.window, WM_PAINT, 0, 0};
    // Without remove the need stays, and the next call gives WM_PAINT again.
    if (remove) paint.pending = false;
    return true;
}

bool window_paint_pending(HostRect* area) {
    std::lock_guard<std::mutex> hold(paint_lock);
    if (paint.pending && area) *area = paint.area;
    return paint.pending;
}

void host_update_window(HostWindow window) {
    HostMessage msg;
    {
        std::lock_guard<std::mutex> hold(paint_lock);
        if (!paint.pending || window != paint.window) return;
        // Cleared before the message is sent, so an invalidation made while painting counts as a
        // new need.
        paint.pending = false;
        msg = HostMessage{paint.window, WM_PAINT, 0, 0};
    }
    host_send_message(msg.window, msg.message, msg.wparam, msg.lparam);
}

// The waker survives a reset.
void window_paint_reset() {
    std::lock_guard<std::mutex> hold(paint_lock);
    paint.window = HOST_NO_WINDOW;
    paint.pending = false;
}
