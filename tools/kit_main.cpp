// novari-kit: encoders, compilers, inspectors and the headless runner.
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "host/host.h"
#include "tools/kit.h"

// Turns a command line into a call of one subcommand. A single table pairs a name with its entry
// point and usage text, and both the dispatch and the help output read it. Main first lets the
// help and version questions be answered without the host, then starts the host, and only then
// looks up the subcommand and hands it the arguments from its own name on. The status the
// subcommand returns becomes the exit status.
int kit_cpx(int argc, char** argv);
int kit_edo(int argc, char** argv);
int kit_game(int argc, char** argv);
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
    // Printed by the subcommand's help, and in the general list when kit_find_help has no entry.
    const char* usage;
};

// The subcommands, searched from slot 0.
const KitCommand kit_commands[] = {
    {"cpx", kit_cpx, "cpx decode IN OUT | cpx encode IN OUT [--short] [--stored]"},
    {"edo", kit_edo,
     "edo info IN [--short] | edo decode IN OUT.png [--frame] [--at COL,ROW] [--fill N] | "
     "edo encode IN OUT [--variant A|B] [--key N | --key-colour #RRGGBB] [--dither none|ordered|diffusion] "
     "[--pad | --crop] [--palette FILE]"},
    {"game", kit_game,
     "game MEDIUM [--prefix DIR] [--script FILE] [--log FILE] [--text-out FILE] [--screen WxH] [--frames "
     "DIR]"},
    {"gmw", kit_gmw, "gmw build MANIFEST OUT | gmw extract IN DIR | gmw dump IN"},
    {"hgo", kit_hgo,
     "hgo compile SRC OUT [--compress] [--encoding cp932] | hgo decompile IN OUT.src | hgo disasm IN | "
     "hgo lint SRC|IN [--data DIR] [--encoding cp932] | hgo run NAME [--data DIR] [--script FILE] "
     "[--dump-globals] [--log FILE] [--text-out FILE] "
     "[--max-steps N] [--prefix DIR] | hgo play NAME [--data DIR] [--prefix DIR]"},
    {"ini", kit_ini,
     "ini get FILE SECTION KEY [DEFAULT] | ini getint FILE SECTION KEY DEFAULT | "
     "ini set FILE SECTION KEY VALUE | ini delete-key FILE SECTION KEY | "
     "ini delete-section FILE SECTION"},
    {"itw", kit_itw,
     "itw build MANIFEST OUT [--palette FILE] [--repeated-ids] | itw list IN | itw extract IN DIR [--palette "
     "FILE]"},
    {"medium", kit_medium, "medium build MANIFEST DIR"},
    {"midi", kit_midi, "midi play FILE [--wav OUT [--max-length SECONDS] | --loop]"},
    {"pak", kit_pak,
     "pak build OUT DIR|FILE... [--cut-names] | pak list PAK | pak extract PAK NAME OUT | "
     "pak extract PAK --all DIR"},
    {"sav", kit_sav, "sav dump FILE | sav new-system FILE [NAME=VALUE...]"},
    {"view", kit_view, "view FILE.edo [--screenshot OUT.png]"},
    {"setup", kit_setup, "setup MEDIUM [--prefix DIR] [--script FILE] [--log FILE]"},
    {nullptr, nullptr, nullptr},
};

bool is_help(const char* word) {
    return !std::strcmp(word, "-h") || !std::strcmp(word, "--help") || !std::strcmp(word, "help");
}

// Exact match, first row wins. The search ends at the row with a null name, so that row must stay
// last in the table. The result points into the table and stays valid for the whole run; null
// means no such subcommand.
const KitCommand* find_command(const char* name) {
    for (const KitCommand* c = kit_commands; c->name; ++c)
        if (!std::strcmp(c->name, name)) return c;
    return nullptr;
}

// Usage lines are "a | b | c": one line each, after "usage: novari-kit".
void print_usage_lines(FILE* out, const char* usage) {
    const char* lead = "usage: ";
    for (const char* at = usage;;) {
        const char* bar = std::strstr(at, " | ");
        // The length goes to %.*s, which prints just this piece of the text without a copy; that
        // conversion takes an int.
        int length = bar ? int(bar - at) : int(std::strlen(at));
        std::fprintf(out, "%snovari-kit %.*s\n", lead, length, at);
        // Seven spaces, as wide as "usage: ", so that later lines stand under the first.
        lead = "       ";
        if (!bar) break;
        at = bar + 3;
    }
}

int print_usage(FILE* out) {
    std::fprintf(out,
                 "usage: novari-kit [--prefix DIR] SUBCOMMAND ARGS...\n"
                 "       novari-kit SUBCOMMAND --help   its actions and options\n"
                 "       novari-kit --version\n"
                 "\n"
                 "Tools for the game's scenarios, pictures, parts banks, menus, archives, music\n"
                 "and saves. Exit status: 0 done, 1 failed, 2 a usage error. A file read or\n"
                 "written whole may be - for standard input or output.\n"
                 "\n"
                 "subcommands:\n");
    for (const KitCommand* c = kit_commands; c->name; ++c) {
        const KitHelp* help = kit_find_help(c->name);
        std::fprintf(out, "  %-8s %s\n", c->name, help ? help->summary : c->usage);
    }
    // The stream decides the status: usage that was asked for goes to stdout and counts as
    // success, usage shown for a wrong call goes to stderr and is a usage error.
    return out == stdout ? 0 : KIT_USAGE;
}

int print_command_help(const KitCommand& c) {
    print_usage_lines(stdout, c.usage);
    const KitHelp* help = kit_find_help(c.name);
    if (help) std::printf("\n%s.\n\n%s", help->summary, help->details);
    return 0;
}

int print_version() {
    std::printf("novari-kit %s\n", NOVARI_VERSION);
    return 0;
}

// The host's own options, which may stand before the subcommand's name.
bool takes_value(const char* word) {
    // An option that takes a value but is missing here would have that value taken for the
    // subcommand's name.
    for (const char* option : {"--prefix", "--medium", "--log", "--script", "--text-out"})
        if (!std::strcmp(word, option)) return true;
    return false;
}

// Help and the version are answered before the host starts, so that they
// need no display, create no prefix and open no log.
bool answer_before_start(int argc, char** argv, int* code) {
    int first = 1;
    while (first < argc && argv[first][0] == '-' && !is_help(argv[first]) &&
           std::strcmp(argv[first], "--version")) {
        // With "--prefix DIR ini --help", first goes from 1 to 3 and lands on "ini". A value
        // option standing last moves on by one only, so first never passes argc.
        first += takes_value(argv[first]) && first + 1 < argc ? 2 : 1;
    }
    if (first >= argc) return false;
    // The assignment binds tighter than the comma: the code is stored, then true is returned.
    if (!std::strcmp(argv[first], "--version")) return *code = print_version(), true;
    if (is_help(argv[first])) {
        // "help ini" shows the help of ini; with no word after it, or an unknown one, the general
        // usage is printed, still with status 0.
        const KitCommand* c = first + 1 < argc ? find_command(argv[first + 1]) : nullptr;
        *code = c ? print_command_help(*c) : print_usage(stdout);
        return true;
    }
    const KitCommand* c = find_command(argv[first]);
    // Left to main, which reports the unknown name once the host has started.
    if (!c) return false;
    for (int i = first + 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--")) break;
        // The bare word "help" is not taken here, unlike in is_help: after the subcommand it may
        // be an argument, such as a section or file name.
        if (!std::strcmp(argv[i], "-h") || !std::strcmp(argv[i], "--help"))
            return *code = print_command_help(*c), true;
        if (!std::strcmp(argv[i], "--version")) return *code = print_version(), true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    static const HostProgramInfo info{"novari-kit"};
    int code = 0;
    if (argc < 2) return print_usage(stderr);
    if (answer_before_start(argc, argv, &code)) return code;
    // argc goes in by address because the host may shorten the list; the lines below expect the
    // subcommand in argv[1], with no host option before it.
    if (!host_start(&argc, argv, &info)) return KIT_FAILED;
    // Checked again: a line of host options alone passes the first check but may leave no
    // subcommand.
    if (argc < 2) return print_usage(stderr);
    // Shifted by one, so "novari-kit ini get F S K" with argc 6 reaches kit_ini as argc 5 with
    // "get" in argv[1], the count its own checks expect.
    if (const KitCommand* c = find_command(argv[1])) return c->run(argc - 1, argv + 1);
    kit_fail("unknown subcommand '%s'", argv[1]);
    return print_usage(stderr);
}
