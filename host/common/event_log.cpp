/*
 * Turns each formatted event into one escaped line and hands it to a bounded list in memory and,
 * when switched on, to stderr and a file. host_log passes through host_vlog, which does all of
 * this under one lock. The counters run on from the last clear even when old lines are dropped,
 * which lets a reader resume a search by line number. A byte limit can trigger a callback once.
 */
#include "host/common/event_log.h"

#include <cstdio>
#include <mutex>

#include "host/common/escape.h"
#include "host/common/safe_write.h"
#include "host/host.h"

namespace {

struct EventLog {
    std::mutex lock;  // music notifications may log from another thread
    std::vector<std::string> lines;
    bool echo = false;
    SafeOutput file;
    uint64_t bytes = 0;  // logged since the clear
    uint64_t count = 0;  // lines logged since the clear
    uint64_t limit = 0;
    void (*on_full)(const char*) = nullptr;
};

EventLog& log_state() {
    static EventLog state;
    return state;
}

}  // namespace

void host_vlog(const char* format, va_list args) {
    char text[1024];
    std::vsnprintf(text, sizeof text, format, args);
    // One event, one line: names and texts from data can neither send
    // control sequences nor make lines of their own.
    std::string line = escape_control_bytes(text);
    EventLog& s = log_state();
    // The callback is only noted under the lock and called after it is released: it may log
    // itself, and this mutex can't be locked twice by one thread.
    void (*full)(const char*) = nullptr;
    char why[96];
    {
        std::lock_guard<std::mutex> guard(s.lock);
        // Half the kept lines go at once, so that dropping costs little per line.
        if (s.lines.size() >= 2 * EVENT_LOG_KEPT_LINES)
            s.lines.erase(s.lines.begin(), s.lines.begin() + EVENT_LOG_KEPT_LINES);
        s.lines.emplace_back(line);
        ++s.count;
        if (s.echo) std::fprintf(stderr, "%s\n", line.c_str());
        if (s.file.file) std::fprintf(s.file.file, "%s\n", line.c_str());
        // Counts the escaped text plus its line feed.
        s.bytes += s.lines.back().size() + 1;
        if (s.limit != 0 && s.bytes > s.limit && s.on_full) {
            std::snprintf(why, sizeof why, "the event log passed %llu bytes",
                          static_cast<unsigned long long>(s.limit));
            full = s.on_full;
            s.on_full = nullptr;  // once: ending the run logs its exit
        }
    }
    if (full) full(why);
}

void host_log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    host_vlog(format, args);
    va_end(args);
}

// Logging lets the list grow to twice the kept number, so the surplus is cut here. The reference
// is to the live list, and later logging changes it.
const std::vector<std::string>& event_log_lines() {
    EventLog& s = log_state();
    if (s.lines.size() > EVENT_LOG_KEPT_LINES)
        s.lines.erase(s.lines.begin(), s.lines.end() - EVENT_LOG_KEPT_LINES);
    return s.lines;
}

void event_log_clear() {
    EventLog& s = log_state();
    std::lock_guard<std::mutex> guard(s.lock);
    s.lines.clear();
    s.bytes = 0;
    s.count = 0;
}

bool event_log_says_since(const std::string& text, uint64_t* seen) {
    EventLog& s = log_state();
    std::lock_guard<std::mutex> guard(s.lock);
    uint64_t fresh = *seen < s.count ? s.count - *seen : 0;
    // With 12 lines logged and *seen at 10, the search starts 2 lines from the end. A match on the
    // first of them sets *seen to 11, so the next call goes on with the twelfth. After a clear
    // *seen may exceed the count; then nothing is searched and it falls back to the count.
    size_t first = fresh < s.lines.size() ? s.lines.size() - static_cast<size_t>(fresh) : 0;
    for (size_t i = first; i < s.lines.size(); ++i) {
        if (s.lines[i].find(text) == std::string::npos) continue;
        *seen = s.count - (s.lines.size() - i - 1);
        return true;
    }
    *seen = s.count;
    return false;
}

void event_log_echo(bool on) { log_state().echo = on; }

bool event_log_open_file(const char* host_path) {
    EventLog& s = log_state();
    std::lock_guard<std::mutex> guard(s.lock);
    // Drops a file still open from an earlier call, which then never takes its place.
    safe_output_abandon(&s.file);
    return safe_output_open(host_path, &s.file);
}

bool event_log_close_file() {
    EventLog& s = log_state();
    std::lock_guard<std::mutex> guard(s.lock);
    return safe_output_commit(&s.file);
}

void event_log_set_limit(uint64_t max_bytes, void (*on_full)(const char* why)) {
    EventLog& s = log_state();
    std::lock_guard<std::mutex> guard(s.lock);
    s.limit = max_bytes;
    s.on_full = on_full;
}
