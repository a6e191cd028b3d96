/*
 * Works out the rectangle that the logical screen takes on an output, then maps output points back
 * through it. full_screen_view picks the rectangle by scaling mode, with fit also as its fallback.
 * full_screen_point must be given that same rectangle, as no state is kept here.
 */
#include "host/common/full_screen_view.h"

namespace {

// On 1920 x 1080 the width is 1080 * 640 / 480 = 1440, which leaves 240 pixels on each side.
ScreenView fit(int w, int h) {
    // The wider side gets bands: compared without division, cut toward zero.
    if (static_cast<long long>(w) * LOGICAL_SCREEN_HEIGHT >=
        static_cast<long long>(h) * LOGICAL_SCREEN_WIDTH) {
        int width =
            static_cast<int>(static_cast<long long>(h) * LOGICAL_SCREEN_WIDTH / LOGICAL_SCREEN_HEIGHT);
        return ScreenView{(w - width) / 2, 0, width, h};
    }
    int height = static_cast<int>(static_cast<long long>(w) * LOGICAL_SCREEN_HEIGHT / LOGICAL_SCREEN_WIDTH);
    return ScreenView{0, (h - height) / 2, w, height};
}

// Floor division, so that a point left of or above the view stays outside.
int floor_div(long long a, long long b) { return static_cast<int>(a >= 0 ? a / b : -((-a + b - 1) / b)); }

}  // namespace

ScreenView full_screen_view(HostScaling scaling, int output_width, int output_height) {
    int w = output_width > 0 ? output_width : LOGICAL_SCREEN_WIDTH;
    int h = output_height > 0 ? output_height : LOGICAL_SCREEN_HEIGHT;
    switch (scaling) {
    case HOST_SCALING_STRETCH: return ScreenView{0, 0, w, h};
    case HOST_SCALING_WHOLE: {
        int k = w / LOGICAL_SCREEN_WIDTH < h / LOGICAL_SCREEN_HEIGHT ? w / LOGICAL_SCREEN_WIDTH
                                                                     : h / LOGICAL_SCREEN_HEIGHT;
        // k is 0 when either side is shorter than the logical screen. On 1920 x 1080 it is min(3,
        // 2) = 2, so 1280 x 960 at (320, 60).
        if (k < 1) return fit(w, h);
        int width = LOGICAL_SCREEN_WIDTH * k, height = LOGICAL_SCREEN_HEIGHT * k;
        return ScreenView{(w - width) / 2, (h - height) / 2, width, height};
    }
    default: return fit(w, h);
    }
}

void full_screen_point(const ScreenView& view, int x, int y, int* screen_x, int* screen_y) {
    // At least 1, since both are divisors. In a view 1440 wide at x 240, point 239 gives -1 and
    // point 1680 gives 640.
    int width = view.width > 0 ? view.width : 1, height = view.height > 0 ? view.height : 1;
    *screen_x = floor_div(static_cast<long long>(x - view.x) * LOGICAL_SCREEN_WIDTH, width);
    *screen_y = floor_div(static_cast<long long>(y - view.y) * LOGICAL_SCREEN_HEIGHT, height);
}
