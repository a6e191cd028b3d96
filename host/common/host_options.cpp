/*
 * Takes the shared options out of the command line and turns them into a prefix, a start directory
 * and an optional text output. Help is handled first and ends the process. The remaining arguments
 * are then closed up in place, the paths made absolute, and only after that are the environment,
 * the file view and the text output set up, in that order.
 */
#include "host/common/host_options.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/common/file_view.h"
#include "host/common/text_out.h"

namespace {

bool non_empty(const char* s) { return s && *s; }

// The prefix when no option names it: as the desktop's data directories go.
bool default_prefix(std::string* out) {
    // A relative XDG_DATA_HOME is passed over in favour of HOME, while NOVARI_PREFIX may be
    // relative, as the caller completes it.
    if (non_empty(std::getenv("NOVARI_PREFIX"))) {
        *out = std::getenv("NOVARI_PREFIX");
    } else if (const char* xdg = std::getenv("XDG_DATA_HOME"); non_empty(xdg) && xdg[0] == '/') {
        *out = std::string(xdg) + "/novari";
    } else if (non_empty(std::getenv("HOME"))) {
        *out = std::string(std::getenv("HOME")) + "/.local/share/novari";
    } else {
        return false;
    }
    return true;
}

}  // namespace

bool host_common_start(int* argc, char** argv, const char* program_name, const char* usage,
                       const char* help) {
    // A pass of its own, so help wins over a faulty option anywhere on the line. Without usage the
    // words stay in argv for the program.
    for (int i = 1; usage && i < *argc; ++i) {
        if (std::strcmp(argv[i], "--help") != 0 && std::strcmp(argv[i], "-h") != 0) continue;
        std::fputs(usage, stdout);
        if (help) std::fputs(help, stdout);
        std::exit(0);
    }
    std::string prefix, medium, text_out;
    bool given = false;
    // Where the next kept argument goes; argv[0] stays. For "prog --prefix /d file", file moves to
    // argv[1] and the count becomes 2. An early failure leaves *argc unchanged though argv may
    // already have shifted.
    int out = 1;
    for (int i = 1; i < *argc; ++i) {
        if (std::strcmp(argv[i], "--prefix") == 0) {
            if (i + 1 >= *argc) {
                std::fprintf(stderr, "%s: --prefix needs a directory\n", program_name);
                return false;
            }
            prefix = argv[++i];
            // Remembers that the option was there even if its value is empty, so that "--prefix="
            // is refused below and does not fall back on the default.
            given = true;
        } else if (std::strncmp(argv[i], "--prefix=", 9) == 0) {
            prefix = argv[i] + 9;
            given = true;
        } else if (std::strcmp(argv[i], "--medium") == 0) {
            if (i + 1 >= *argc) {
                std::fprintf(stderr, "%s: --medium needs a directory\n", program_name);
                return false;
            }
            medium = argv[++i];
        } else if (std::strcmp(argv[i], "--text-out") == 0) {
            if (i + 1 >= *argc || !argv[i + 1][0]) {
                std::fprintf(stderr, "%s: --text-out needs a file or FIFO\n", program_name);
                return false;
            }
            text_out = argv[++i];
        } else {
            argv[out++] = argv[i];
        }
    }
    *argc = out;
    // out never exceeds the old count, so this slot lies within the array, which keeps its closing
    // null.
    argv[out] = nullptr;
    if ((given && prefix.empty()) || (!given && !default_prefix(&prefix))) {
        std::fprintf(stderr, "%s: no prefix directory (use --prefix DIR or NOVARI_PREFIX)\n", program_name);
        return false;
    }
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd)) {
        std::fprintf(stderr, "%s: cannot read the current directory\n", program_name);
        return false;
    }
    // Must come before the medium replaces cwd: a relative prefix counts from the directory the
    // program was started in.
    if (prefix[0] != '/') prefix = std::string(cwd) + "/" + prefix;
    // The medium, when named, is the start directory in place of the current one.
    if (!medium.empty()) {
        char real[PATH_MAX];
        struct stat st;
        // realpath makes the medium absolute; the process's own current directory is not changed.
        if (!realpath(medium.c_str(), real) || stat(real, &st) != 0 || !S_ISDIR(st.st_mode)) {
            std::fprintf(stderr, "%s: no medium directory %s\n", program_name, medium.c_str());
            return false;
        }
        std::snprintf(cwd, sizeof cwd, "%s", real);
    }
    while (prefix.size() > 1 && prefix.back() == '/') prefix.pop_back();
    // A program started from this one (setup starts the game) sees the same drive C:.
    setenv("NOVARI_PREFIX", prefix.c_str(), 1);
    file_view_configure(prefix.c_str(), cwd);
    std::string error;
    if (!text_out.empty() && !text_out_open(text_out.c_str(), &error)) {
        std::fprintf(stderr, "%s: cannot write the text out %s\n", program_name, error.c_str());
        return false;
    }
    return true;
}
