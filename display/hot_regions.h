// Mouse hot regions: rectangles of a menu with handlers for entering,
// leaving, deciding and cancelling, and the tracker the menu loops call.
#pragma once

#include <cstdint>

// Region handlers get the region's absolute left and top; the fallbacks get
// the pointer position.
using HotRegionHandler = void (*)(int x, int y);

constexpr int HOT_REGION_SLOTS = 36;
constexpr int HOT_REGION_NONE = 9999;  // the left of "no current region"

// The tracker reads these eight fields; a menu may keep its own after them.
struct HotRegion {
    int32_t x, y;  // relative to the set's origin
    int32_t width, height;
    HotRegionHandler on_enter;
    HotRegionHandler on_leave;
    HotRegionHandler on_decide;
    HotRegionHandler on_cancel;
};

struct HotRegionSet {
    int32_t origin_x, origin_y;
    char label[16];
    HotRegion* regions[HOT_REGION_SLOTS];  // the first null ends the list
};

// Stores the fallbacks (either may be null), makes the built-in empty set
// current and forgets the current region.
void set_hot_region_fallbacks(HotRegionHandler decide, HotRegionHandler cancel);
void set_hot_region_set(const HotRegionSet* set);
// No fallbacks, the built-in empty set, no current region (program start).
void reset_hot_regions();
// One pass: enter, leave, decide and cancel as the pointer and buttons say.
void track_hot_regions();
// 1 when the pointer lies in a region of the current set.
int pointer_over_hot_region();
