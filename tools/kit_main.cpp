// novari-kit: encoders, compilers, inspectors and the headless runner.
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "host/host.h"
#include "tools/kit.h"

int kit_cpx(int argc, char** argv);
int kit_edo(int argc, char** argv);
int kit_gmw(int argc, char** argv);
int kit_hgo(int argc, char** argv);
int kit_ini(int argc, char** argv);
int kit_itw(int argc, char** argv);
int kit_medium(int argc, char** argv);
int kit_midi(int argc, char** argv);
int kit_pak(int argc, char** argv);
int kit_sav(int argc, char** argv);
int kit_view(int argc, char** argv);
int kit_setup(int argc, char** argv);

namespace {

struct KitCommand {
    const char* name;
    int (*run)(int argc, char** argv);  // argv[0] is the subcommand's name
    const char* usage;
};

// The subcommands, searched from slot 0.
const KitCommand kit_commands[] = {
    {"cpx", kit_cpx, "cpx decode IN OUT | cpx encode IN OUT [--short] [--stored]"},
    {"edo", kit_edo,
     "edo info IN | edo decode IN OUT.png [--frame] [--at COL,ROW] [--fill N] | "
     "edo encode IN.png OUT [--variant A|B] [--key N] [--dither none|ordered|diffusion]"},
    {"gmw", kit_gmw, "gmw build MANIFEST OUT | gmw extract IN DIR | gmw dump IN"},
    {"hgo", kit_hgo,
     "hgo compile SRC OUT [--compress] | hgo decompile IN OUT.src | hgo disasm IN | hgo run NAME [--data DIR] [--script FILE] [--dump-globals] [--log FILE] "
     "[--max-steps N]"},
    {"ini", kit_ini,
     "ini get FILE SECTION KEY [DEFAULT] | ini getint FILE SECTION KEY DEFAULT | "
     "ini set FILE SECTION KEY VALUE | ini delete-key FILE SECTION KEY | "
     "ini delete-section FILE SECTION"},
    {"itw", kit_itw, "itw build MANIFEST OUT | itw list IN | itw extract IN DIR"},
    {"medium", kit_medium, "medium build MANIFEST DIR"},
    {"midi", kit_midi, "midi play FILE [--wav OUT [--max-length SECONDS] | --loop]"},
    {"pak", kit_pak, "pak build OUT FILE... | pak list PAK | pak extract PAK NAME OUT"},
    {"sav", kit_sav, "sav dump FILE | sav new-system FILE [NAME=VALUE...]"},
    {"view", kit_view, "view FILE.edo [--screenshot OUT.png]"},
    {"setup", kit_setup, "setup MEDIUM [--prefix DIR] [--script FILE] [--log FILE]"},
    {nullptr, nullptr, nullptr},
};

bool is_help(const char* word) { return !std::strcmp(word, "--help") || !std::strcmp(word, "help"); }

int print_usage(FILE* out) {
    std::fprintf(out, "usage: novari-kit SUBCOMMAND ARGS...\n");
    for (const KitCommand* c = kit_commands; c->name; ++c) std::fprintf(out, "  %s\n", c->usage);
    return out == stdout ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
    static const HostProgramInfo info{"novari-kit"};
    if (argc < 2) return print_usage(stderr);
    if (is_help(argv[1])) return print_usage(stdout);
    if (!host_start(&argc, argv, &info)) return 1;
    // Asked again once the host has taken its own options (--prefix DIR --help).
    if (argc < 2) return print_usage(stderr);
    if (is_help(argv[1])) return print_usage(stdout);
    for (const KitCommand* c = kit_commands; c->name; ++c) {
        if (std::strcmp(c->name, argv[1]) == 0) return c->run(argc - 1, argv + 1);
    }
    kit_fail("unknown subcommand '%s'", argv[1]);
    return print_usage(stderr);
}
