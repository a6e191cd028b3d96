// novari-kit view: the picture viewer runs in novari-kit-sdl, which has the
// window; this subcommand starts it with the same arguments. The arguments
// and the file are checked here first, so that a mistyped command gets its
// own answer even where no display can be opened.
#include <unistd.h>

#include <cstring>

#include "tools/kit.h"

int kit_view(int argc, char** argv) {
    bool shape = argc == 2 || (argc == 4 && !std::strcmp(argv[2], "--screenshot"));
    if (!shape) return kit_fail("usage: view FILE.edo [--screenshot OUT.png]");
    if (access(argv[1], R_OK) != 0) return kit_fail("cannot read %s", argv[1]);
    if (argc == 4 && !kit_check_output(argv[3])) return 1;
    return kit_run_sdl_program(argc, argv);
}
