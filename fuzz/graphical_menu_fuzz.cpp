// Graphical menu files: the input is the .gmw file. A damaged one must be
// refused; one that loads is run with the keys (a walk to the neighbours,
// then cancel, which the header is made to allow) so that every look is
// drawn and put back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "display/frame_buffer.h"
#include "fuzz/fuzz_medium.h"
#include "host/headless/headless.h"
#include "menus/graphical_menu.h"
#include "platform/input.h"
#include "platform/message_pump.h"
#include "platform/timer.h"
#include "resources/program.h"
#include "resources/system_reset.h"

namespace {
std::string medium;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    medium = fuzz_make_medium();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> file(data, data + size);
    if (file.size() >= 12) {
        file[10] = 1;  // cancel allowed
        file[11] = 0;
    }
    fuzz_write_medium_file(medium, "MENU.GMW", file.data(), file.size());
    system_reset();
    headless_reset();
    HostWindow window = host_create_window("fuzz", 640, 400);
    set_main_window(window, "fuzz");
    host_set_window_proc(main_window_proc);
    init_frame_buffers();
    install_keyboard_handler();
    install_mouse_handler();
    start_tick_timer();
    headless_set_script(
        "idle\npress Down\nwait 2\nrelease Down\nidle\npress Tab\nwait 2\nrelease Tab\n"
        "idle\npress Left\nwait 2\nrelease Left\nidle\npress Escape\nwait 2\nrelease Escape\n",
        "fuzz");
    int result = run_graphical_menu("@a:menu.gmw", -1, -1, -1);
    if (result != GRAPHICAL_MENU_REFUSED && result < -32768) __builtin_trap();
    system_reset();
    return 0;
}
