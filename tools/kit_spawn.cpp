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

// The helper beside this program (a build tree), else in the install's
// libexec directory (bin/novari-kit, libexec/novari/novari-kit-sdl).
std::string find_sdl_program() {
    std::string beside = program_directory() + SDL_PROGRAM;
    if (access(beside.c_str(), X_OK) == 0) return beside;
    std::string installed = program_directory() + "../libexec/novari/" + SDL_PROGRAM;
    if (access(installed.c_str(), X_OK) == 0) return installed;
    return "";
}

// The running helper, for the signal handler.
volatile sig_atomic_t helper_pid = 0;

// A stop asked of novari-kit (kill, a service manager, a terminal closing)
// is passed on to the helper, which closes its window and sound; novari-kit
// then reports how it ended.
void pass_on(int signal_number) {
    if (helper_pid > 0) kill(static_cast<pid_t>(helper_pid), signal_number);
}

}  // namespace

int kit_run_sdl_program(int argc, char** argv) {
    std::string program = find_sdl_program();
    if (program.empty())
        return kit_fail("%s is missing beside %s and in ../libexec/novari (a build without SDL?)",
                        SDL_PROGRAM, program_directory().c_str());
    std::vector<char*> args;
    args.push_back(const_cast<char*>(SDL_PROGRAM));
    for (int i = 0; i < argc; ++i) args.push_back(argv[i]);
    args.push_back(nullptr);
    // Ctrl+C reaches the whole foreground group: the child stops itself
    // cleanly, and we wait for it to report how it ended rather than die
    // first. SIGINT, SIGTERM and SIGHUP sent to this program alone are
    // passed on. The child starts with the default actions again.
    struct sigaction ignore {
    }, forward{}, old_int{}, old_quit{}, old_term{}, old_hup{};
    ignore.sa_handler = SIG_IGN;
    forward.sa_handler = pass_on;
    sigemptyset(&forward.sa_mask);
    sigaction(SIGINT, &forward, &old_int);
    sigaction(SIGQUIT, &ignore, &old_quit);
    sigaction(SIGTERM, &forward, &old_term);
    sigaction(SIGHUP, &forward, &old_hup);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGQUIT);
    sigaddset(&defaults, SIGTERM);
    sigaddset(&defaults, SIGHUP);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    // The stops are held until the child's id is known, so that none is lost
    // in between; the child starts with the mask as it was.
    sigset_t held, old_mask;
    sigemptyset(&held);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&held, s);
    sigprocmask(SIG_BLOCK, &held, &old_mask);
    posix_spawnattr_setsigmask(&attr, &old_mask);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    pid_t pid;
    int error = posix_spawn(&pid, program.c_str(), nullptr, &attr, args.data(), environ);
    posix_spawnattr_destroy(&attr);
    if (error == 0) helper_pid = pid;
    sigprocmask(SIG_SETMASK, &old_mask, nullptr);
    int status = 0, wait_error = 0;
    if (error == 0) {
        while (waitpid(pid, &status, 0) < 0) {
            if (errno != EINTR) {
                wait_error = errno;
                break;
            }
        }
    }
    helper_pid = 0;
    sigaction(SIGINT, &old_int, nullptr);
    sigaction(SIGQUIT, &old_quit, nullptr);
    sigaction(SIGTERM, &old_term, nullptr);
    sigaction(SIGHUP, &old_hup, nullptr);
    if (error != 0) return kit_fail("cannot start %s: %s", program.c_str(), std::strerror(error));
    if (wait_error != 0) return kit_fail("lost %s: %s", SDL_PROGRAM, std::strerror(wait_error));
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return 1;
}
