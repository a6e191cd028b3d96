// What a game waiting for the player costs the processor: opens the window,
// paints a picture, then waits for decide or cancel (default 10 seconds) and
// prints processor seconds over wall seconds. Run it under Xvfb with
// bench/idle_cpu.sh.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "display/frame_buffer.h"
#include "display/palette.h"
#include "host/host.h"
#include "platform/input.h"
#include "platform/message_pump.h"
#include "platform/timer.h"
#include "resources/program.h"

namespace {

double processor_seconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double wall_seconds() {
    using clock = std::chrono::steady_clock;
    return std::chrono::duration<double>(clock::now().time_since_epoch()).count();
}

}  // namespace

int main(int argc, char** argv) {
    static const HostProgramInfo info{"idle_cpu"};
    if (!host_start(&argc, argv, &info)) return 1;
    double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    if (seconds <= 0) seconds = 10.0;
    host_set_window_proc(main_window_proc);
    HostWindow window = host_create_window("idle_cpu", 640, 400);
    if (window == HOST_NO_WINDOW) return 1;
    set_main_window(window, "idle_cpu");
    init_frame_buffers();
    palette_init(16);
    install_keyboard_handler();
    install_mouse_handler();
    host_show_window(window, true);
    fill_rect(0, 0, 640, 400, 1);
    invalidate_area(0, 0, 640, 400);
    wait_ticks(10);  // let the window settle and paint

    double cpu_start = processor_seconds(), wall_start = wall_seconds();
    int result = wait_decide_or_cancel(static_cast<uint32_t>(seconds * 1000 / TICK_PERIOD_MIN));
    double cpu = processor_seconds() - cpu_start, wall = wall_seconds() - wall_start;
    std::printf("waited %.2f s (result %d): %.3f processor seconds, %.2f %% of one processor\n", wall, result,
                cpu, 100.0 * cpu / wall);
    exit_program(0);
}
