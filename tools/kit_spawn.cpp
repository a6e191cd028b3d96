// Starting novari-kit-sdl beside this program: posix_spawn with an argument
// vector, so no shell ever sees the arguments.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "host/common/processes.h"
#include "tools/kit.h"

extern char** environ;

namespace {

constexpr const char* SDL_PROGRAM = "novari-kit-sdl";

}  // namespace

int kit_run_sdl_program(int argc, char** argv) {
    std::string program = program_directory() + SDL_PROGRAM;
    if (access(program.c_str(), X_OK) != 0)
        return kit_fail("%s is missing (a build without SDL?)", program.c_str());
    std::vector<char*> args;
    args.push_back(const_cast<char*>(SDL_PROGRAM));
    for (int i = 0; i < argc; ++i) args.push_back(argv[i]);
    args.push_back(nullptr);
    // Ctrl+C reaches the whole foreground group: the child stops itself
    // cleanly, and we wait for it to report how it ended rather than die first.
    // The child starts with the default actions again.
    struct sigaction ignore {}, old_int {}, old_quit {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGINT, &ignore, &old_int);
    sigaction(SIGQUIT, &ignore, &old_quit);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGQUIT);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
    pid_t pid;
    int error = posix_spawn(&pid, program.c_str(), nullptr, &attr, args.data(), environ);
    posix_spawnattr_destroy(&attr);
    int status = 0, wait_error = 0;
    if (error == 0) {
        while (waitpid(pid, &status, 0) < 0) {
            if (errno != EINTR) {
                wait_error = errno;
                break;
            }
        }
    }
    sigaction(SIGINT, &old_int, nullptr);
    sigaction(SIGQUIT, &old_quit, nullptr);
    if (error != 0) return kit_fail("cannot start %s: %s", program.c_str(), std::strerror(error));
    if (wait_error != 0) return kit_fail("lost %s: %s", SDL_PROGRAM, std::strerror(wait_error));
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return 1;
}
