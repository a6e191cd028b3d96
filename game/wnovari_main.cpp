// The game program: wnovari [--medium DIR] [--prefix DIR].
//
// The medium directory (default: the current directory) becomes drive D:
// and the directory the game starts in; the prefix holds drive C:.
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "game/startup.h"
#include "host/host.h"

namespace {

// Takes --medium DIR out of argv and moves there; false with a message when
// it cannot.
bool enter_medium(int* argc, char** argv) {
    int kept = 1;
    for (int i = 1; i < *argc; ++i) {
        if (std::strcmp(argv[i], "--medium") != 0) {
            argv[kept++] = argv[i];
            continue;
        }
        if (i + 1 >= *argc) {
            std::fprintf(stderr, "wnovari: --medium needs a directory\n");
            return false;
        }
        const char* dir = argv[++i];
        if (chdir(dir) != 0) {
            std::fprintf(stderr, "wnovari: no medium directory %s\n", dir);
            return false;
        }
    }
    *argc = kept;
    argv[kept] = nullptr;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    static const HostProgramInfo info{"wnovari"};
    if (!enter_medium(&argc, argv)) return 2;
    if (!host_start(&argc, argv, &info)) return 1;
    if (argc > 1) {
        std::fprintf(stderr, "wnovari: unknown option %s\nusage: wnovari [--medium DIR] [--prefix DIR]\n",
                     argv[1]);
        return 2;
    }
    run_game();
}
