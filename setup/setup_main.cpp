// The setup program: setup [--medium DIR] [--prefix DIR].
#include <cstdio>

#include "host/host.h"
#include "setup/setup_menus.h"

int main(int argc, char** argv) {
    static const HostProgramInfo info{"setup"};
    if (!host_start(&argc, argv, &info)) return 1;
    if (argc > 1) {
        std::fprintf(stderr, "usage: setup [--medium DIR] [--prefix DIR]\n");
        return 2;
    }
    setup_main();
}
