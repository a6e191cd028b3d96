// The game program: wnovari [--medium DIR] [--prefix DIR].
//
// The host takes both options: the medium directory (default: the current
// directory) becomes drive D: and the directory the game starts in; the
// prefix holds drive C:.
#include <cstdio>

#include "game/startup.h"
#include "host/host.h"

int main(int argc, char** argv) {
    static const HostProgramInfo info{"wnovari"};
    if (!host_start(&argc, argv, &info)) return 1;
    if (argc > 1) {
        std::fprintf(stderr, "wnovari: unknown option %s\nusage: wnovari [--medium DIR] [--prefix DIR]\n",
                     argv[1]);
        return 2;
    }
    run_game();
}
