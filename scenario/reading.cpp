// Skip, the auto mode and the way into the backlog.
#include "scenario/reading.h"

#include <algorithm>

#include "platform/input.h"
#include "scenario/backlog.h"

namespace {

struct Reading {
    bool auto_mode = false;
    int characters = 0;            // shown since the last click wait passed
    uint32_t wait_start_ms = 0;    // of the wait for the marker under way
};

Reading reading;

// F2 is counted by the keyboard handler and taken wherever the aids look.
void follow_auto_key() {
    if (take_key_presses(AUTO_MODE_KEY) % 2 != 0) set_auto_mode(!reading.auto_mode);
}

uint32_t waited_ms() { return host_tick_count_ms() - reading.wait_start_ms; }

}  // namespace

bool auto_mode() { return reading.auto_mode; }

void set_auto_mode(bool on) {
    if (on == reading.auto_mode) return;
    reading.auto_mode = on;
    host_log("reading: auto mode %s", on ? "on" : "off");
}

uint32_t auto_pause_ms(int characters) {
    uint64_t pause = AUTO_BASE_MS + uint64_t{AUTO_MS_PER_CHARACTER} * static_cast<uint64_t>(std::max(characters, 0));
    return static_cast<uint32_t>(std::min<uint64_t>(pause, AUTO_MAX_MS));
}

bool skipping() { return control_held_alone_ms() >= SKIP_HOLD_MS; }

void note_character_shown() {
    if (reading.characters < INT32_MAX) ++reading.characters;
    follow_auto_key();
}

void begin_click_wait() {
    reading.wait_start_ms = host_tick_count_ms();
    // Only a turn or a press in the wait itself opens the backlog.
    take_wheel_notches();
    take_key_presses(VK_PRIOR);
}

int click_wait_poll() {
    follow_auto_key();
    int notches = take_wheel_notches();
    if (take_key_presses(VK_PRIOR) > 0 || notches > 0) {
        show_backlog();
        reading.wait_start_ms = host_tick_count_ms();  // the auto pause starts again
        return 0;
    }
    if (skipping() && waited_ms() >= SKIP_PAGE_MS) {
        host_log("wait: passed by skip");
        return 1;
    }
    if (reading.auto_mode && waited_ms() >= auto_pause_ms(reading.characters)) {
        host_log("wait: passed by auto after %u ms", waited_ms());
        return 1;
    }
    return 0;
}

void end_click_wait() { reading.characters = 0; }

void reset_reading() { reading = Reading{}; }
