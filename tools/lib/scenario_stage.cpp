/*
 * Brings up the window and services a scenario runs in, and separately points the file view at a
 * host directory. The archive and parts bank are optional: the stage's result reports only whether
 * the window opened.
 */
#include "tools/lib/scenario_stage.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>

#include "host/common/file_view.h"

#include "display/frames.h"
#include "game/main_window.h"
#include "host/host.h"
#include "platform/message_pump.h"
#include "platform/timer.h"
#include "resources/parts_bank.h"
#include "resources/program.h"
#include "resources/resource.h"

bool open_scenario_stage(const char* caption) {
    HostWindow window = host_create_window(caption, 640, 400);
    // Leaving here means no service or tick timer has been started yet.
    if (window == HOST_NO_WINDOW) return false;
    set_main_window(window, caption);
    host_set_window_proc(main_window_proc);
    start_window_services();
    // The tick: waits for the player count it, and a script's waits need it.
    start_tick_timer();
    host_show_window(window, true);
    if (host_file_exists("EDOFILE.PAK")) load_archive_directory("EDOFILE.PAK");
    // Without a bank the frames stay empty; the text still shows.
    if (host_file_exists("bank00.itw")) load_parts_bank(0, "bank00.itw");
    set_frame_style(0, 2, 16, 0);
    set_frame_style(1, 2, 16, 10);
    set_frame_style(2, 2, 16, 30);
    set_frame_style(3, 2, 16, 40);
    set_frame_style(4, 1, 2, 50);
    return true;
}

bool use_medium_directory(const char* host_dir) {
    char real[PATH_MAX];
    struct stat st;
    // realpath makes the path absolute with symlinks resolved, so a later change of working
    // directory cannot redirect it. It must come first, because stat reads the buffer it fills.
    if (!realpath(host_dir, real) || stat(real, &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    file_view_configure(file_view_prefix().c_str(), real);
    return true;
}
