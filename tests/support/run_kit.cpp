/*
 * Starts the program with its output and error streams sent to temporary files, waits for it to
 * end, then reads the files back. Unlike pipes, files don't fill up and block the child, so
 * nothing has to be read while it runs. The public functions differ only in how they hand over
 * arguments and input.
 */
#include "tests/support/run_kit.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

extern char** environ;

namespace {

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// rchar of /proc/PID/io: every byte its read calls took.
uint64_t bytes_read_by(pid_t pid) {
    std::ifstream io("/proc/" + std::to_string(pid) + "/io");
    std::string key;
    uint64_t value = 0;
    // Reads pairs of a name and a number until the wanted name; 0 when the process's file can't be
    // read.
    while (io >> key >> value)
        if (key == "rchar:") return value;
    return 0;
}

// input: the bytes on standard input; null leaves the test's own.
KitRun run_kit_feeding(const std::vector<std::string>& args, const std::string* input) {
    std::string kit = std::string(NOVARI_BINARY_DIR) + "/tools/novari-kit";
    std::string prefix = std::string(NOVARI_BINARY_DIR) + "/test-prefix";
    char out_path[] = "/tmp/novari-kit-out-XXXXXX";
    char err_path[] = "/tmp/novari-kit-err-XXXXXX";
    int out_fd = mkstemp(out_path), err_fd = mkstemp(err_path);
    std::vector<std::string> words = {kit, "--prefix", prefix};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // argv points into the strings of words, so words must not change from here until the spawn.
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out_fd, 1);
    posix_spawn_file_actions_adddup2(&actions, err_fd, 2);
    char in_path[] = "/tmp/novari-kit-in-XXXXXX";
    int in_fd = -1;
    if (input) {
        in_fd = mkstemp(in_path);
        if (write(in_fd, input->data(), input->size()) != static_cast<ssize_t>(input->size()))
            return {-1, {}, {}, 0};
        // The child shares this descriptor's file position, so without rewinding it would start at
        // the end and read nothing.
        lseek(in_fd, 0, SEEK_SET);
        posix_spawn_file_actions_adddup2(&actions, in_fd, 0);
    }
    pid_t pid;
    // The exit code stays -1 when the program can't be started.
    KitRun run{-1, {}, {}, 0};
    if (posix_spawn(&pid, kit.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
        // Counted while the process is still there to be asked (it has ended).
        siginfo_t ended;
        // WNOWAIT leaves the ended child unreaped, which keeps its /proc entry readable; the
        // waitpid below then reaps it.
        waitid(P_PID, static_cast<id_t>(pid), &ended, WEXITED | WNOWAIT);
        run.bytes_read = bytes_read_by(pid);
        int status;
        waitpid(pid, &status, 0);
        // A death by signal is reported as the shell does: signal 9 gives 137.
        run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    close(out_fd);
    close(err_fd);
    run.out = slurp(out_path);
    run.err = slurp(err_path);
    unlink(out_path);
    unlink(err_path);
    if (input) close(in_fd), unlink(in_path);
    return run;
}

}  // namespace

// The explicit vector selects the other overload; passing args on would call this one again.
KitRun run_kit(std::initializer_list<std::string> args) { return run_kit(std::vector<std::string>(args)); }

KitRun run_kit(const std::vector<std::string>& args) { return run_kit_feeding(args, nullptr); }

KitRun run_kit_with_input(const std::vector<std::string>& args, const std::string& input) {
    return run_kit_feeding(args, &input);
}
