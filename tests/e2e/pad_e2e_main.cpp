// A game pad on the real window, for the end-to-end test: once the window
// is up, a virtual controller is plugged in (as a pad plugged in while the
// game runs) and its buttons and stick are moved; the program reports each
// key message that reaches the window procedure, and the pad bits the game
// reads, one line each:
//
//   ready          the window is up
//   down VK        a key went down (virtual-key code in decimal)
//   up VK          a key went up
//   pad N          the pad bits of the keys held, after each step
//   done           the controller is gone again; the program ends with 0
//
// The controller is SDL's virtual one: this test program calls SDL itself to
// play the pad's part, as a real pad's driver would.
#include <SDL.h>

#include <cstdio>

#include "display/frame_buffer.h"
#include "display/palette.h"
#include "host/host.h"
#include "platform/input.h"
#include "platform/message_pump.h"
#include "resources/program.h"

namespace {

void say(const char* format, int a = 0) {
    std::printf(format, a);
    std::printf("\n");
    std::fflush(stdout);
}

int e2e_handler(HostWindow, uint32_t message, uintptr_t wparam, intptr_t) {
    if (message == WM_KEYDOWN) say("down %d", static_cast<int>(wparam));
    if (message == WM_KEYUP) say("up %d", static_cast<int>(wparam));
    return 0;
}

// Lets the events of a moment come through.
void settle() {
    for (int i = 0; i < 20; ++i) {
        pump_messages();
        SDL_Delay(10);
    }
}

void step(SDL_Joystick* pad, int button, int value) {
    SDL_JoystickSetVirtualButton(pad, button, static_cast<Uint8>(value));
    settle();
    say("pad %d", read_pad());
}

void stick(SDL_Joystick* pad, int axis, int value) {
    SDL_JoystickSetVirtualAxis(pad, axis, static_cast<Sint16>(value));
    settle();
    say("pad %d", read_pad());
}

}  // namespace

int main(int argc, char** argv) {
    static const HostProgramInfo info{"e2e_pad"};
    if (!host_start(&argc, argv, &info)) return 1;
    HostWindow window = host_create_window("novari pad e2e", 640, 400);
    if (window == HOST_NO_WINDOW) host_exit(1);
    set_main_window(window, "novari pad e2e");
    host_set_window_proc(main_window_proc);
    palette_init(16);
    init_frame_buffers();
    install_keyboard_handler();
    install_mouse_handler();
    register_window_handler(e2e_handler);
    host_show_window(window, true);
    settle();
    say("ready");

    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "novari test pad";
    int index = SDL_JoystickAttachVirtualEx(&desc);
    SDL_Joystick* pad = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
    if (!pad) {
        std::fprintf(stderr, "no virtual pad: %s\n", SDL_GetError());
        host_exit(1);
    }
    settle();
    step(pad, SDL_CONTROLLER_BUTTON_A, 1);
    step(pad, SDL_CONTROLLER_BUTTON_A, 0);
    step(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN, 1);
    step(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN, 0);
    step(pad, SDL_CONTROLLER_BUTTON_B, 1);
    step(pad, SDL_CONTROLLER_BUTTON_START, 1);
    step(pad, SDL_CONTROLLER_BUTTON_B, 0);
    step(pad, SDL_CONTROLLER_BUTTON_START, 0);
    stick(pad, SDL_CONTROLLER_AXIS_LEFTX, -30000);
    stick(pad, SDL_CONTROLLER_AXIS_LEFTX, 0);
    // Pulled out with A held: the key goes up.
    step(pad, SDL_CONTROLLER_BUTTON_A, 1);
    SDL_JoystickClose(pad);
    SDL_JoystickDetachVirtual(index);
    settle();
    say("pad %d", read_pad());
    say("done");
    host_exit(0);
}
