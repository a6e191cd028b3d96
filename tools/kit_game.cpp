// novari-kit game: the game program on the headless backend, from its own
// start-up, with a medium directory as drive D:, a host screen of a given
// size and, on request, the pictures it shows written as PNG files.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/startup.h"
#include "host/common/file_view.h"
#include "host/headless/headless.h"
#include "tools/kit.h"

namespace {

constexpr const char* GAME_USAGE =
    "usage: game MEDIUM [--prefix DIR] [--script FILE] [--log FILE] [--text-out FILE] [--screen WxH] "
    "[--frames DIR]";

// "1920x1080" is read in two halves: the first must stop at 'x' or 'X', the second at the end of
// the text. "1920x" and "1920x1080p" both fail, as does a side outside 1..100000. On failure width
// and height keep their values.
bool parse_screen(const char* text, int* width, int* height) {
    char* end = nullptr;
    long w = std::strtol(text, &end, 10);
    if (end == text || (*end != 'x' && *end != 'X')) return false;
    const char* rest = end + 1;
    long h = std::strtol(rest, &end, 10);
    if (end == rest || *end != '\0' || w < 1 || h < 1 || w > 100000 || h > 100000) return false;
    *width = static_cast<int>(w);
    *height = static_cast<int>(h);
    return true;
}

}  // namespace

int kit_game(int argc, char** argv) {
    const char* medium = nullptr;
    const char* frames = nullptr;
    int width = 1920, height = 1080;
    // A word beginning with '-' that matches neither option, an option without its value, and a
    // second medium all lead to the usage message.
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--screen") && i + 1 < argc) {
            if (!parse_screen(argv[++i], &width, &height))
                return kit_usage_error("--screen needs WIDTHxHEIGHT, such as 1920x1080");
        } else if (!std::strcmp(argv[i], "--frames") && i + 1 < argc) {
            frames = argv[++i];
        } else if (argv[i][0] == '-' || medium) {
            kit_fail("%s", GAME_USAGE);
            return 2;
        } else {
            medium = argv[i];
        }
    }
    if (!medium) {
        kit_fail("%s", GAME_USAGE);
        return 2;
    }
    char real[4096];
    // realpath fails when the path does not exist, and otherwise gives an absolute path without
    // symbolic links.
    if (!realpath(medium, real)) return kit_fail("no medium directory %s", medium);
    if (frames) {
        // The result is ignored because mkdir also fails when the directory already exists. The
        // stat below decides instead, and it catches a plain file of that name or a missing parent
        // too.
        mkdir(frames, 0777);
        struct stat st {};
        if (stat(frames, &st) != 0 || !S_ISDIR(st.st_mode))
            return kit_fail("cannot make the frames directory %s", frames);
    }
    // Directories, screen and frame capture are all set before run_game, which starts the game
    // with them.
    headless_set_directories(file_view_prefix().c_str(), real);
    headless_set_display(width, height, 32);
    if (frames) headless_capture_frames(frames);
    run_game();
}
