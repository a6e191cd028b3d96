/*
 * Gathers the drawn characters of one or more messages and gives them to the host as one text when
 * it is complete, then starts again empty.
 */
#include "scenario/message_lines.h"

#include <string>

#include "host/host.h"

namespace {

struct MessageLines {
    std::string pending;  // Shift-JIS
};

MessageLines lines;

}  // namespace

void message_line_add(const char* sjis, size_t length) { lines.pending.append(sjis, length); }

void message_line_end() {
    if (lines.pending.empty()) return;
    host_text_out(lines.pending.c_str());
    lines.pending.clear();
}

void message_line_moved_on() { host_text_out_moved_on(); }

void reset_message_lines() { lines = MessageLines{}; }
