/*
 * Registers a callback that prints the whole event log first, so the reason stands last on stderr.
 */
#include "tests/support/stuck_log.h"

#include <cstdio>
#include <string>

#include "host/common/event_log.h"
#include "host/headless/headless.h"

void print_log_when_stuck() {
    headless_on_stuck([](const char* why) {
        for (const std::string& line : event_log_lines()) std::fprintf(stderr, "%s\n", line.c_str());
        std::fprintf(stderr, "stuck: %s\n", why);
    });
}
