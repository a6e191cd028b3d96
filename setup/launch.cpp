// Starting the game: the program copied into the installation directory,
// with the setup program's current directory (the medium) as its own.
#include "setup/launch.h"

#include <cstdio>
#include <cstring>

#include "host/host.h"
#include "resources/program.h"
#include "setup/install.h"
#include "setup/setup_menus.h"

namespace {

constexpr int MAX_WORDS = 16;

}  // namespace

int split_command_line(const char* text, char words[][HOST_MAX_PATH], int max_words) {
    int count = 0;
    const char* s = text;
    while (*s && count < max_words) {
        while (*s == ' ' || *s == '\t') ++s;
        if (!*s) break;
        size_t n = 0;
        bool quoted = false;
        while (*s && (quoted || (*s != ' ' && *s != '\t'))) {
            if (*s == '"') {
                quoted = !quoted;
            } else if (n + 1 < HOST_MAX_PATH) {
                words[count][n++] = *s;
            }
            ++s;
        }
        words[count][n] = 0;
        ++count;
    }
    return count;
}

int run_command_line(const char* text) {
    static char words[MAX_WORDS][HOST_MAX_PATH];
    int count = split_command_line(text, words, MAX_WORDS);
    const char* argv[MAX_WORDS + 1] = {};
    for (int i = 0; i < count; ++i) argv[i] = words[i];
    return count > 0 && host_create_process(argv, count) ? 1 : 0;
}

int launch_game(int install_first) {
    if (install_first && install_game(0) != 0) return 1;
    char dir[HOST_MAX_PATH];
    host_get_profile_string(SETTINGS_SECTION, "SaveDir", "(null)", dir, sizeof dir, SETTINGS_FILE);
    if (std::strcmp(dir, "(null)") == 0) {
        show_error(SJ("ｲﾝｽﾄｰﾙ先のﾃﾞｨﾚｸﾄﾘが確定できませんでした"));
        return 2;
    }
    // A last character such as 表 ends in the byte of a backslash and
    // still needs its separator.
    bool slash = ends_with_backslash(dir);
    // Quoted, so that a directory with blanks in its name (Program Files)
    // names this one program and never a shorter path such as C:\Program.
    char command[HOST_MAX_PATH + 16];
    std::snprintf(command, sizeof command, "\"%s%sWNOVARI.EXE\"", dir, slash ? "" : "\\");
    if (!run_command_line(command)) {
        show_error(SJ("本体プログラムが実行できませんでした"));
        return 2;
    }
    return 0;
}
