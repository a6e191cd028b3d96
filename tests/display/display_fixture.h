// A clean window, palette and pair of frame buffers on the headless backend.
#pragma once

#include <gtest/gtest.h>

#include "display/frame_buffer.h"
#include "display/palette.h"
#include "display/presentation.h"
#include "host/common/window_paint.h"
#include "host/headless/headless.h"
#include "platform/message_pump.h"
#include "resources/program.h"
#include "resources/system_reset.h"

class DisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        system_reset();
        headless_reset();
        window = host_create_window("novari", 640, 400);
        set_main_window(window, "novari");
        host_set_window_proc(main_window_proc);
        palette_init(16);
        init_frame_buffers();
        host_show_window(window, true);
        drain();
    }

    // Handles every queued message, paints included.
    void drain() {
        HostMessage msg;
        while (host_peek_message(&msg, true)) host_dispatch_message(&msg);
    }

    // The pending repaint area, or an empty rectangle when nothing is pending.
    HostRect pending() {
        HostRect area{};
        if (!window_paint_pending(&area)) return HostRect{};
        return area;
    }

    void set_client(int width, int height) {
        host_set_client_size(window, width, height);
        drain();
    }

    HostWindow window = HOST_NO_WINDOW;
};

inline bool operator==(const HostRect& a, const HostRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline std::ostream& operator<<(std::ostream& out, const HostRect& r) {
    return out << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}
