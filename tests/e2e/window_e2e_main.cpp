// A small program on the real window for the end-to-end test: it shows a
// known picture with a menu, takes commands on stdin and reports on stdout
// what reached the window procedure, one line each:
//
//   size N     client size N (0..2)      -> "size W H"
//   full       enter full screen         -> "full 1" (or "full 0")
//   window     leave full screen         -> "window"
//   box        ask OK or Cancel          -> "box open", then "box 1" (OK) or "box 0"
//   pad        the pad bits of the keys held -> "pad N"
//   quit       end with code 0
//
// With the argument early-box it first asks before the window is shown.
// On its own it says "ready" once painted, "click X Y" for a left click at
// picture position (X, Y), "command ID" for WM_COMMAND.
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "display/frame_buffer.h"
#include "display/palette.h"
#include "display/presentation.h"
#include "host/host.h"
#include "platform/input.h"
#include "platform/message_pump.h"
#include "platform/timer.h"
#include "resources/program.h"

namespace {

constexpr uint16_t ID_FIRST = 201;
constexpr uint16_t ID_SECOND = 202;
constexpr uint16_t ID_NESTED = 211;
constexpr uint16_t ID_ABOUT = 301;

const HostMenuItem MENU[] = {
    {HOST_MENU_SUBMENU, 0, "&File"},
    {HOST_MENU_COMMAND, ID_FIRST, "&First"},
    {HOST_MENU_COMMAND, ID_SECOND, "&Second"},
    {HOST_MENU_SEPARATOR, 0, nullptr},
    {HOST_MENU_SUBMENU, 0, "&More"},
    {HOST_MENU_COMMAND, ID_NESTED, "&Nested"},
    {HOST_MENU_END, 0, nullptr},
    {HOST_MENU_END, 0, nullptr},
    {HOST_MENU_SUBMENU, 0, "&Help"},
    {HOST_MENU_COMMAND, ID_ABOUT, "&About"},
    {HOST_MENU_END, 0, nullptr},
};

void say(const char* format, int a = 0, int b = 0) {
    std::printf(format, a, b);
    std::printf("\n");
    std::fflush(stdout);
}

int e2e_handler(HostWindow, uint32_t message, uintptr_t wparam, intptr_t lparam) {
    if (message == WM_LBUTTONDOWN) {
        auto word = static_cast<uint32_t>(lparam);
        int32_t x = 0, y = 0;
        map_client_point(client_layout(), static_cast<int16_t>(word & 0xFFFF),
                         static_cast<int16_t>(word >> 16), &x, &y);
        say("click %d %d", x, y);
    } else if (message == WM_COMMAND) {
        say("command %d", static_cast<int>(wparam & 0xFFFF));
    }
    return 0;
}

// The picture: four quadrants in colours 1..4 and a 16 x 16 square of
// colour 5 at (304, 192).
void draw_picture() {
    set_palette_entry(1, 0, 15, 0);    // red
    set_palette_entry(2, 15, 0, 0);    // green
    set_palette_entry(3, 0, 0, 15);    // blue
    set_palette_entry(4, 15, 15, 15);  // white
    set_palette_entry(5, 15, 15, 0);   // yellow
    fill_rect(0, 0, 320, 200, 1);
    fill_rect(320, 0, 320, 200, 2);
    fill_rect(0, 200, 320, 200, 3);
    fill_rect(320, 200, 320, 200, 4);
    fill_rect(304, 192, 16, 16, 5);
}

void run_command(const std::string& line) {
    if (line.rfind("size ", 0) == 0) {
        int n = std::atoi(line.c_str() + 5) % 3;
        host_set_client_size(main_window(), CLIENT_SIZES[n][0], CLIENT_SIZES[n][1]);
        pump_messages();
        say("size %d %d", client_width(), client_height());
    } else if (line == "full") {
        say("full %d", enter_full_screen() ? 1 : 0);
    } else if (line == "window") {
        leave_full_screen();
        pump_messages();
        say("window");
    } else if (line == "box") {
        say("box open");
        say("box %d", ask_ok_cancel(SJ("テストを続けますか？")) ? 1 : 0);
    } else if (line == "pad") {
        say("pad %d", read_pad());
    } else if (line == "quit") {
        exit_program(0);
    }
}

// Lines waiting on stdin, without blocking.
void read_commands() {
    static std::string pending;
    pollfd fd{0, POLLIN, 0};
    while (poll(&fd, 1, 0) > 0 && (fd.revents & (POLLIN | POLLHUP))) {
        char chunk[256];
        ssize_t got = read(0, chunk, sizeof chunk);
        if (got <= 0) exit_program(0);  // the driver went away
        pending.append(chunk, static_cast<size_t>(got));
        size_t end;
        while ((end = pending.find('\n')) != std::string::npos) {
            std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            run_command(line);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    static const HostProgramInfo info{"e2e_window"};
    if (!host_start(&argc, argv, &info)) return 1;
    HostWindow window = host_create_window("novari e2e", 640, 400);
    if (window == HOST_NO_WINDOW) host_exit(1);
    set_main_window(window, "novari e2e");
    host_set_window_proc(main_window_proc);
    host_set_menu(window, MENU, static_cast<int>(sizeof MENU / sizeof MENU[0]), 1);
    palette_init(16);
    init_frame_buffers();
    install_keyboard_handler();
    install_mouse_handler();
    register_window_handler(e2e_handler);
    start_tick_timer();
    if (argc > 1 && std::strcmp(argv[1], "early-box") == 0) {
        // A box before the window is shown, as a start-up error would be.
        say("box open");
        say("box %d", ask_ok_cancel(SJ("テストを続けますか？")) ? 1 : 0);
    }
    host_show_window(window, true);
    draw_picture();
    host_update_window(window);
    say("ready");
    for (;;) {
        pump_messages();
        read_commands();
        host_idle();
    }
}
