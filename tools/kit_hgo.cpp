// novari-kit hgo: scenario files. disasm lists one; run plays one in the
// headless host, as the main menu would start it.
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/common/escape.h"
#include "host/common/file_view.h"
#include "host/headless/headless.h"
#include "host/host.h"
#include "resources/block_codec.h"
#include "resources/resource.h"
#include "saves/system_data.h"
#include "scenario/interpreter.h"
#include "scenario/loader.h"
#include "tools/kit.h"
#include "tools/lib/scenario_disasm.h"
#include "tools/lib/scenario_stage.h"

namespace {

// A scenario file as the loader would see it: decoded when it is a block.
bool read_decoded(const char* path, std::vector<uint8_t>* out) {
    unsigned char* data;
    size_t size;
    if (!kit_read_file(path, &data, &size, KIT_MAX_BLOCK)) {
        kit_fail("cannot read %s", path);
        return false;
    }
    if (block_kind(data, size) == BLOCK_NONE) {
        out->assign(data, data + size);
        std::free(data);
        return kit_check_size(path, size, KIT_MAX_BLOCK, "a scenario file");
    }
    if (size > KIT_MAX_BLOCK) size = KIT_MAX_BLOCK;  // what follows cannot belong to the block
    out->resize(BLOCK_MAX_DECODED_SIZE);
    uint16_t n = decode_block(out->data(), out->size(), data, size);
    std::free(data);
    if (n == 0) {
        kit_fail("%s: damaged compressed block", path);
        return false;
    }
    out->resize(n);
    return true;
}

int hgo_disasm(int argc, char** argv) {
    if (argc != 3) return kit_fail("usage: hgo disasm IN");
    std::vector<uint8_t> file;
    if (!read_decoded(argv[2], &file)) return 1;
    std::string listing;
    if (!disassemble_scenario(file.data(), file.size(), &listing))
        return kit_fail("%s: %s", argv[2], listing.c_str());
    std::fputs(listing.c_str(), stdout);
    return 0;
}

// A scenario that computes this long without ever waiting is taken to loop.
constexpr uint64_t DEFAULT_STEP_BUDGET = 200'000'000;
// ... and so is one that runs this long while the clock stands still (no
// wait at all): under the sanitizers the whole budget takes minutes.
constexpr uint64_t DEFAULT_STILL_STEPS = 10'000'000;
constexpr const char* RUN_USAGE =
    "usage: hgo run NAME [--data DIR] [--script FILE] [--dump-globals] [--log FILE] [--text-out FILE] "
    "[--max-steps N] [--prefix DIR]";

// The scenario waits for input and the script has nothing left (or it loops
// without waiting): say where, and end with status 3.
[[noreturn]] void report_stuck(const char* why) {
    char name[SCENARIO_NAME_SIZE * 3];
    host_sjis_to_utf8(scenario.current_scenario, name, sizeof name);
    std::fprintf(stdout, "hgo run: stuck in %s at %04X (depth %d): %s\n", escape_control_bytes(name).c_str(),
                 interpreter.pc & 0xFFFFu, interpreter.depth, escape_control_bytes(why).c_str());
    std::fflush(stdout);
    host_exit(3);
}

void dump_globals() {
    for (const VariableEntry& e : interpreter.globals) {
        if (e.name[0] == 0 || e.value == 0) continue;  // free or absent
        char name[VARIABLE_NAME_SIZE + 1] = {};
        std::memcpy(name, e.name, VARIABLE_NAME_SIZE);
        char utf8[64];
        host_sjis_to_utf8(name, utf8, sizeof utf8);
        std::printf("%s=%u\n", utf8, e.value);
    }
}

int hgo_run(int argc, char** argv) {
    const char* name = nullptr;
    const char* data_dir = nullptr;
    bool dump = false;
    uint64_t budget = DEFAULT_STEP_BUDGET, still = DEFAULT_STILL_STEPS;
    for (int i = 2; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--data") && i + 1 < argc) {
            data_dir = argv[++i];
        } else if (!std::strcmp(argv[i], "--dump-globals")) {
            dump = true;
        } else if (!std::strcmp(argv[i], "--max-steps") && i + 1 < argc) {
            char* end = nullptr;
            budget = std::strtoull(argv[++i], &end, 10);
            if (*end || budget == 0 || budget == UINT64_MAX)
                return kit_usage_error("--max-steps needs a positive number");
            still = 0;  // the steps asked for, waiting or not
        } else if (argv[i][0] == '-' || name) {
            return kit_fail("%s", RUN_USAGE);
        } else {
            name = argv[i];
        }
    }
    if (!name) return kit_fail("%s", RUN_USAGE);
    if (data_dir && !use_medium_directory(data_dir)) return kit_fail("no directory %s", data_dir);
    headless_on_stuck(report_stuck);
    if (!open_scenario_stage("hgo run")) return kit_fail("cannot open the headless window");
    // As the game starts: the system data file of the save directory (drive
    // C:'s root under the prefix without a settings file), where the run's
    // saves go too.
    load_system_data();
    // The interpreter stops when its budget reaches 0, before that instruction
    // runs: one more lets exactly N instructions run.
    interpreter.step_budget = budget + 1;
    interpreter.still_step_limit = still;
    start_scenario(name);
    if (interpreter.fault_reason == STEP_BUDGET_USED_UP ||
        interpreter.fault_reason == STILL_STEP_LIMIT_REACHED) {
        char why[96];
        std::snprintf(why, sizeof why, "%llu instructions ran without waiting for anything",
                      static_cast<unsigned long long>(
                          interpreter.fault_reason == STEP_BUDGET_USED_UP ? budget : still));
        report_stuck(why);
    }
    if (dump) dump_globals();
    if (interpreter.faulted) {
        kit_fail("%s: scenario stopped: %s", scenario.current_scenario, interpreter.fault_reason);
        host_exit(1);
    }
    host_exit(0);
}

constexpr const char* PLAY_USAGE = "usage: hgo play NAME [--data DIR] [--prefix DIR]";

// The scenario in a real window: novari-kit-sdl plays it. The arguments
// are checked here first, so that a mistyped command gets its own answer
// even where no display can be opened.
int hgo_play(int argc, char** argv) {
    const char* name = nullptr;
    for (int i = 2; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--data") && i + 1 < argc) {
            const char* dir = argv[++i];
            struct stat st;
            if (stat(dir, &st) != 0 || !S_ISDIR(st.st_mode)) return kit_fail("no directory %s", dir);
        } else if (argv[i][0] == '-' || name) {
            return kit_fail("%s", PLAY_USAGE);
        } else {
            name = argv[i];
        }
    }
    if (!name) return kit_fail("%s", PLAY_USAGE);
    return kit_run_sdl_program(argc, argv);
}

}  // namespace

// tools/kit_hgo_compile.cpp
int kit_hgo_compile(int argc, char** argv);
int kit_hgo_decompile(int argc, char** argv);
// tools/kit_hgo_lint.cpp
int kit_hgo_lint(int argc, char** argv);

namespace {

struct HgoCommand {
    const char* name;
    int (*run)(int argc, char** argv);
};

const HgoCommand hgo_commands[] = {
    {"disasm", hgo_disasm},
    {"run", hgo_run},
    {"play", hgo_play},
    {"compile", kit_hgo_compile},
    {"decompile", kit_hgo_decompile},
    {"lint", kit_hgo_lint},
    {nullptr, nullptr},
};

}  // namespace

int kit_hgo(int argc, char** argv) {
    if (argc >= 2) {
        for (const HgoCommand* c = hgo_commands; c->name; ++c)
            if (!std::strcmp(c->name, argv[1])) return c->run(argc, argv);
    }
    return kit_fail(
        "usage: hgo compile SRC OUT [--compress] [--encoding cp932] | hgo decompile IN OUT.src | hgo disasm "
        "IN | "
        "hgo lint SRC|IN [--data DIR] [--encoding cp932] | %s | %s",
        RUN_USAGE + 7, PLAY_USAGE + 7);
}
