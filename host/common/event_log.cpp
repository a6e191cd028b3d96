/*
 * Formats each message into one line and appends it to a process-wide list under a mutex, echoing
 * it to stderr when asked; the list grows until it is cleared.
 */
#include "host/common/event_log.h"

#include <cstdio>
#include <mutex>

#include "host/host.h"

namespace {

struct EventLog {
    std::mutex lock;  // music notifications may log from another thread
    std::vector<std::string> lines;
    bool echo = false;
};

EventLog& log_state() {
    // Built on first use, so static initialisers elsewhere can already log.
    static EventLog state;
    return state;
}

}  // namespace

void host_vlog(const char* format, va_list args) {
    char line[1024];
    // A message over 1023 bytes is cut there, still terminated.
    std::vsnprintf(line, sizeof line, format, args);
    EventLog& s = log_state();
    std::lock_guard<std::mutex> guard(s.lock);
    s.lines.emplace_back(line);
    if (s.echo) std::fprintf(stderr, "%s\n", line);
}

void host_log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    host_vlog(format, args);
    va_end(args);
}

const std::vector<std::string>& event_log_lines() { return log_state().lines; }

void event_log_clear() {
    EventLog& s = log_state();
    std::lock_guard<std::mutex> guard(s.lock);
    s.lines.clear();
}

void event_log_echo(bool on) { log_state().echo = on; }

bool event_log_write(const char* host_path) {
    FILE* f = std::fopen(host_path, "w");
    if (!f) return false;
    EventLog& s = log_state();
    std::lock_guard<std::mutex> guard(s.lock);
    for (const std::string& line : s.lines) std::fprintf(f, "%s\n", line.c_str());
    // fclose flushes what is still buffered, so a full disk may first show here.
    return std::fclose(f) == 0;
}
