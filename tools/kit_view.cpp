// novari-kit view: the picture viewer runs in novari-kit-sdl, which has the
// window; this subcommand starts it with the same arguments.
#include "tools/kit.h"

int kit_view(int argc, char** argv) { return kit_run_sdl_program(argc, argv); }
