// novari-kit-sdl: the novari-kit subcommands that open a real window.
// novari-kit starts it for them (see kit_run_sdl_program).
#include <cstdio>
#include <cstring>

#include "host/host.h"
#include "tools/kit.h"

// Declared outside the unnamed namespace: inside it they would be different functions, local to
// this file.
int kitsdl_midi(int argc, char** argv);
int kitsdl_view(int argc, char** argv);
int kitsdl_hgo(int argc, char** argv);

namespace {

struct KitCommand {
    const char* name;
    int (*run)(int argc, char** argv);
    const char* usage;
};

// The entry with the null name ends both loops in main, so new subcommands go above it.
const KitCommand kitsdl_commands[] = {
    {"midi", kitsdl_midi, "midi play FILE [--loop]"},
    {"hgo", kitsdl_hgo, "hgo play NAME [--data DIR] [--prefix DIR]"},
    {"view", kitsdl_view, "view FILE.edo [--screenshot OUT.png]"},
    {nullptr, nullptr, nullptr},
};

}  // namespace

int main(int argc, char** argv) {
    static const HostProgramInfo info{"novari-kit"};
    if (argc < 2) {
        std::fprintf(stderr, "usage: novari-kit-sdl SUBCOMMAND ARGS...\n");
        for (const KitCommand* c = kitsdl_commands; c->name; ++c) std::fprintf(stderr, "  %s\n", c->usage);
        return 2;
    }
    // Follows the usage check, so a call without a subcommand exits with 2 before the host starts.
    if (!host_start(&argc, argv, &info)) return 1;
    for (const KitCommand* c = kitsdl_commands; c->name; ++c) {
        // The subcommand becomes argv[0]: "novari-kit-sdl midi play a.mid" gives kitsdl_midi argc
        // 3 with "play" in argv[1].
        if (std::strcmp(c->name, argv[1]) == 0) return c->run(argc - 1, argv + 1);
    }
    return kit_fail("unknown subcommand '%s'", argv[1]);
}
