// Where the 640 x 480 logical screen of full screen lies on the desktop, by
// the port's scaling, and the way back from a desktop point to the screen.
#pragma once

#include "host/host.h"

constexpr int LOGICAL_SCREEN_WIDTH = 640;
constexpr int LOGICAL_SCREEN_HEIGHT = 480;

struct ScreenView {
    int x, y, width, height;  // in output pixels
};

// Fit: as large as the output allows with the proportions kept, centred;
// whole: the largest whole multiple that fits, centred (fit on an output
// smaller than the screen itself); stretch: the whole output.
ScreenView full_screen_view(HostScaling scaling, int output_width, int output_height);
// An output point in logical-screen pixels; outside the view it lies
// outside 0..639, 0..479.
void full_screen_point(const ScreenView& view, int x, int y, int* screen_x, int* screen_y);
