// The settings file as the game reads it at start: the input's first four
// bytes are the screen's size, the rest the lines of RIVOVORO.INI that follow
// a section NOVARIKETO that marks the game installed. Absurd positions and
// sizes, fonts and show modes, and absurd port settings (section Port), must
// give a window and a first paint, never a read or write outside a buffer;
// then the window's size commands are tried, and the options window shows
// what was read.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz/fuzz_medium.h"
#include "game/main_window.h"
#include "host/headless/headless.h"
#include "platform/message_pump.h"
#include "resources/program.h"
#include "resources/system_reset.h"

namespace {
std::string settings_path;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string medium = fuzz_make_medium();
    std::string drive_c = medium.substr(0, medium.size() - 6) + "prefix/drive_c";
    mkdir((medium.substr(0, medium.size() - 6) + "prefix").c_str(), 0700);
    mkdir(drive_c.c_str(), 0700);
    mkdir((drive_c + "/WINDOWS").c_str(), 0700);
    settings_path = drive_c + "/WINDOWS/RIVOVORO.INI";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4 || size > 4096) return 0;
    int width = 640 + (data[0] | data[1] << 8) % 7000, height = 480 + (data[2] | data[3] << 8) % 5000;
    FILE* f = std::fopen(settings_path.c_str(), "wb");
    if (!f) __builtin_trap();
    std::fputs("[NOVARIKETO]\r\nInstalled=1\r\n", f);
    std::fwrite(data + 4, 1, size - 4, f);
    std::fclose(f);
    system_reset();
    headless_reset();
    headless_set_display(width, height, 32);
    create_main_window();
    pump_messages();
    for (uint16_t id : {IDM_SIZE_960, IDM_SIZE_1280, IDM_FULL_SCREEN, IDM_SIZE_640}) {
        headless_choose_menu(id);
        pump_messages();
    }
    host_post_message(main_window(), WM_COMMAND, IDM_PORT_OPTIONS, 0);  // no script: cancelled
    pump_messages();
    system_reset();
    return 0;
}
