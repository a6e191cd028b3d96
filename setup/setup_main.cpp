// The setup program: setup [--medium DIR] [--prefix DIR].
//
// The host takes the options, as the game's: the medium (default: the
// current directory) becomes drive D: and the current directory, the
// prefix holds drive C:; the game it starts inherits both.
#include <cstdio>

#include "host/host.h"
#include "setup/setup_menus.h"

namespace {

constexpr const char* USAGE = "usage: setup [--medium DIR] [--prefix DIR]\n";

constexpr const char* HELP =
    "\n"
    "Installs the game from its medium, starts it, reinstalls or uninstalls it.\n"
    "\n"
    "  --medium DIR   the medium (drive D:); default: the current directory\n"
    "  --prefix DIR   holds drive C: with the settings and the installed game;\n"
    "                 default: $NOVARI_PREFIX, else $XDG_DATA_HOME/novari, else\n"
    "                 ~/.local/share/novari\n"
    "  -h, --help     this text\n"
    "\n"
    "Keys:\n"
    "  Up, Down, mouse             move in a menu\n"
    "  Enter, Space, left button   choose\n"
    "  Esc, right button           back to the main menu from a submenu\n"
    "  in the directory dialog     Tab walks the controls, Enter takes the typed\n"
    "                              directory (or enters the selected one), Esc cancels\n";

}  // namespace

int main(int argc, char** argv) {
    static const HostProgramInfo info{"setup", USAGE, HELP};
    if (!host_start(&argc, argv, &info)) return 1;
    if (argc > 1) {
        std::fprintf(stderr, "setup: unknown option %s\n%s", argv[1], USAGE);
        return 2;
    }
    setup_main();
}
