// Programs, documents and help: every start goes through posix_spawn with an
// argument vector, never a shell. A medium's program file only names one of
// the port's own programs, so no data file can choose what runs.
#include "host/common/processes.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "host/common/file_view.h"
#include "host/host.h"

extern char** environ;

namespace {

constexpr const char* PROGRAM_MARK = "NOVARI-PROGRAM";
constexpr const char* OPENER = "xdg-open";
// The programs a medium's program file may name.
constexpr const char* PORT_PROGRAMS[] = {"wnovari", nullptr};

// Off until processes_allow_start turns it on. While it is off, requests are still checked and
// logged, but no process is started.
bool start_allowed = false;

std::string utf8(const char* sjis) {
    char out[HOST_MAX_PATH * 3];
    host_sjis_to_utf8(sjis, out, sizeof out);
    return out;
}

bool same_ascii(const char* a, const char* b) { return strcasecmp(a, b) == 0; }

// "WRITE" or "WRITE.EXE", without a directory: the system's word processor.
bool is_word_processor(const char* name) {
    return same_ascii(name, "WRITE") || same_ascii(name, "WRITE.EXE");
}

// Finished children (documents opened earlier) are reaped before a new start.
void reap_children() {
    // waitpid gives 0 when the remaining children still run and -1 when there are none, so the
    // loop ends without blocking.
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
}

// The child's id, 0 when starting is not allowed, -1 when it failed.
pid_t spawn_child(const std::string& program, bool search_path, const std::vector<std::string>& args,
                  const std::string& directory) {
    if (!start_allowed) return 0;
    reap_children();
    std::vector<char*> argv;
    // These pointers lead into the strings of args, which must stay unchanged until the spawn has
    // returned. args[0] is the name the child sees as its own.
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The change of directory happens in the child only; the host's own current directory stays as
    // it is.
    if (!directory.empty()) posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    pid_t pid = 0;
    // The spawn functions return the error number and need not set errno, hence strerror(error)
    // below.
    int error = search_path ? posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ)
                            : posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) host_log("spawn %s failed: %s", program.c_str(), std::strerror(error));
    return error == 0 ? pid : -1;
}

bool spawn(const std::string& program, bool search_path, const std::vector<std::string>& args,
           const std::string& directory) {
    // An id of 0 counts as success, so with starting switched off the callers go on as if the
    // program had started.
    return spawn_child(program, search_path, args, directory) >= 0;
}

// The port's program that a medium's program file names, or null.
const char* named_program(const char* windows_path) {
    FILE* f = host_fopen(windows_path, "rb");
    if (!f) return nullptr;
    char line[128] = {};
    size_t n = std::fread(line, 1, sizeof line - 1, f);
    std::fclose(f);
    line[n] = 0;
    line[std::strcspn(line, "\r\n")] = 0;
    size_t mark = std::strlen(PROGRAM_MARK);
    // A blank must follow the mark, so a longer word that merely begins with it is refused.
    if (std::strncmp(line, PROGRAM_MARK, mark) != 0 || (line[mark] != ' ' && line[mark] != '\t'))
        return nullptr;
    const char* name = line + mark;
    while (*name == ' ' || *name == '\t') ++name;
    std::string word(name, std::strcspn(name, " \t"));
    for (const char* const* p = PORT_PROGRAMS; *p; ++p) {
        if (word == *p) return *p;
    }
    return nullptr;
}

bool open_document(const char* windows_path) {
    std::string host;
    if (!windows_path || !file_view_map(windows_path, &host) || !host_file_exists(windows_path)) return false;
    host_log("open %s", utf8(windows_path).c_str());
    // The path travels as one argument of its own, so spaces or shell characters in it have no
    // special meaning.
    return spawn(OPENER, true, {OPENER, host}, "");
}

}  // namespace

std::string program_directory() {
    char path[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return "";
    // readlink does not terminate the string; the buffer was passed one byte short to leave room
    // for this.
    path[n] = 0;
    std::string p = path;
    // Keeps the final slash, so a program name can be appended directly.
    return p.substr(0, p.rfind('/') + 1);
}

void processes_allow_start(bool allow) { start_allowed = allow; }

bool desktop_program_output(const std::vector<std::string>& args, std::string* out) {
    out->clear();
    if (!start_allowed || args.empty()) return false;
    int pipe_ends[2];
    // Close-on-exec keeps both pipe ends out of the child; the copy that dup2 makes as its
    // standard output stays open.
    if (pipe2(pipe_ends, O_CLOEXEC) != 0) return false;
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
    pid_t pid = 0;
    int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // Must come before the reading: while the parent holds a write end itself, read would never
    // report the end.
    close(pipe_ends[1]);
    if (error == 0) {
        char buffer[1024];
        ssize_t n;
        // Everything is read before waitpid, because a child that fills the pipe waits for a
        // reader and would never exit.
        while ((n = read(pipe_ends[0], buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))
            if (n > 0) out->append(buffer, static_cast<size_t>(n));
    }
    close(pipe_ends[0]);
    if (error != 0) return false;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // True only for a normal exit with status 0. After any other ending, what the program printed
    // is still in out.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Gives the child's id, 0 when starting is switched off, or -1 on an empty argv or a failed start.
int spawn_desktop_program(const std::vector<std::string>& argv) {
    if (argv.empty()) return -1;
    return spawn_child(argv[0], true, argv, "");
}

bool host_create_process(const char* const* argv, int argc) {
    if (!argv || argc < 1 || !argv[0]) return false;
    // The word processor is not a program to run: its first argument is opened as a document on
    // the desktop, and without one the call fails.
    if (is_word_processor(argv[0])) return argc >= 2 && open_document(argv[1]);
    const char* name = named_program(argv[0]);
    if (!name) {
        host_log("spawn %s refused: not a program of this medium", utf8(argv[0]).c_str());
        return false;
    }
    std::string current = file_view_current_directory(), directory;
    if (!file_view_map(current.c_str(), &directory)) return false;
    std::vector<std::string> args{name};
    std::string shown = name;
    for (int i = 1; i < argc && argv[i]; ++i) {
        // Arguments are passed on byte for byte; only the copy for the log is converted to UTF-8.
        args.push_back(argv[i]);
        shown += ' ';
        shown += utf8(argv[i]);
    }
    host_log("spawn %s (in %s)", shown.c_str(), utf8(current.c_str()).c_str());
    std::string program = program_directory() + name;
    // Tested only when starting is allowed, so with it off the call succeeds even where the
    // program is not installed.
    if (start_allowed && access(program.c_str(), X_OK) != 0) {
        host_log("spawn %s failed: %s is missing", name, program.c_str());
        return false;
    }
    return spawn(program, false, args, directory);
}

bool host_open_help(HostWindow owner, const char* path) {
    if (!path) return false;
    std::string base = path;
    size_t dot = base.rfind('.');
    // Only a dot in the file name itself starts an extension; one in a directory, as in
    // C:\A.B\HELP, must not cut the path.
    if (dot != std::string::npos && dot >= windows_name_start(path)) base.resize(dot);
    // HELP.HLP is looked for as HELP.html, then HELP.txt, then under its own name. The first that
    // exists decides: if it cannot be opened, the user is told so and the others are not tried.
    const std::string candidates[] = {base + ".html", base + ".txt", path};
    for (const std::string& c : candidates) {
        if (!host_file_exists(c.c_str())) continue;
        host_log("help %s", utf8(c.c_str()).c_str());
        std::string host;
        if (file_view_map(c.c_str(), &host) && spawn(OPENER, true, {OPENER, host}, "")) return true;
        std::string text = std::string(SJ("ヘルプファイル[")) + c + SJ("]を開くプログラムがありません");
        host_message_box(owner, text.c_str(), SJ("ヘルプ"), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    std::string text = std::string(SJ("ヘルプファイル[")) + path + SJ("]が見つかりません");
    host_message_box(owner, text.c_str(), SJ("ヘルプ"), MB_OK | MB_ICONEXCLAMATION);
    return false;
}
