// novari-kit setup: the setup program on the headless backend, driven by a
// script; the game it launches is logged, not started.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/common/file_view.h"
#include "host/headless/headless.h"
#include "setup/setup_menus.h"
#include "tools/kit.h"

namespace {

constexpr const char* USAGE = "usage: setup MEDIUM [--prefix DIR] [--script FILE] [--log FILE]";

}  // namespace

int kit_setup(int argc, char** argv) {
    if (argc != 2 || argv[1][0] == '-') return kit_fail("%s", USAGE);
    char real[PATH_MAX];
    if (!realpath(argv[1], real)) return kit_fail("no medium directory %s", argv[1]);
    headless_set_directories(file_view_prefix().c_str(), real);
    setup_main();
}
