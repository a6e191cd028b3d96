// The hot-region tracker: remembers the region the pointer is in and calls
// its handlers; a decide or cancel outside every region goes to the fallbacks.
#include "display/hot_regions.h"

#include "platform/input.h"

namespace {

struct Bounds {
    int32_t left, top, right, bottom;
};

const HotRegionSet default_set = {0, 0, "DEFAULT_MENU", {}};

struct Tracker {
    const HotRegionSet* set = &default_set;
    const HotRegion* current = nullptr;
    Bounds bounds = {HOT_REGION_NONE, HOT_REGION_NONE, 0, 0};
    HotRegionHandler fallback_decide = nullptr;
    HotRegionHandler fallback_cancel = nullptr;
};

Tracker tracker;

bool contains(const Bounds& b, int32_t x, int32_t y) {
    return b.left <= x && x < b.right && b.top <= y && y < b.bottom;
}

Bounds absolute_bounds(const HotRegionSet* set, const HotRegion* region) {
    int32_t left = set->origin_x + region->x;
    int32_t top = set->origin_y + region->y;
    return Bounds{left, top, left + region->width, top + region->height};
}

// The first region of the set that contains the point, or null.
const HotRegion* find_region(int32_t x, int32_t y, Bounds* found) {
    const HotRegionSet* set = tracker.set;
    for (int i = 0; i < HOT_REGION_SLOTS && set->regions[i]; ++i) {
        Bounds b = absolute_bounds(set, set->regions[i]);
        if (contains(b, x, y)) {
            *found = b;
            return set->regions[i];
        }
    }
    return nullptr;
}

void call(HotRegionHandler fn, int x, int y) {
    if (fn) fn(x, y);
}

}  // namespace

void reset_hot_regions() { tracker = Tracker{}; }

void set_hot_region_fallbacks(HotRegionHandler decide, HotRegionHandler cancel) {
    tracker.fallback_decide = decide;
    tracker.fallback_cancel = cancel;
    tracker.set = &default_set;
    tracker.current = nullptr;
    tracker.bounds.left = tracker.bounds.top = HOT_REGION_NONE;
}

void set_hot_region_set(const HotRegionSet* set) { tracker.set = set ? set : &default_set; }

void track_hot_regions() {
    MouseState mouse = *read_mouse();
    int pad = read_pad();
    bool decide = mouse.left || (pad & PAD_DECIDE);
    bool cancel = mouse.right || (pad & PAD_CANCEL);
    // The region and its bounds as the pass found them: a handler may start
    // another menu (set_hot_region_fallbacks) before the next one is called.
    const HotRegion* current = tracker.current;
    Bounds b = tracker.bounds;
    bool have_current = b.left != HOT_REGION_NONE && current;
    if (have_current && contains(b, mouse.x, mouse.y)) {
        if (decide) call(current->on_decide, b.left, b.top);
        if (cancel) call(current->on_cancel, b.left, b.top);
        return;
    }
    if (have_current) {
        call(current->on_leave, b.left, b.top);
        tracker.current = nullptr;
        tracker.bounds.left = tracker.bounds.top = HOT_REGION_NONE;
    }
    Bounds found{};
    if (const HotRegion* region = find_region(mouse.x, mouse.y, &found)) {
        tracker.current = region;
        tracker.bounds = found;
        call(region->on_enter, found.left, found.top);
        return;
    }
    if (decide) call(tracker.fallback_decide, mouse.x, mouse.y);
    if (cancel) call(tracker.fallback_cancel, mouse.x, mouse.y);
}

int pointer_over_hot_region() {
    const MouseState* mouse = read_mouse();
    Bounds found{};
    return find_region(mouse->x, mouse->y, &found) ? 1 : 0;
}
