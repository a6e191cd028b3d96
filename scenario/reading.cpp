// Skip, the auto mode and the way into the backlog.
#include "scenario/reading.h"

#include <algorithm>

#include "platform/input.h"
#include "platform/timer.h"
#include "scenario/backlog.h"

namespace {

struct Reading {
    bool auto_mode = false;
    int characters = 0;       // shown since the last click wait passed
    uint32_t wait_start = 0;  // the tick the wait for the marker began
};

Reading reading;

// F2 is counted by the keyboard handler and taken wherever the aids look.
void follow_auto_key() {
    if (take_key_presses(AUTO_MODE_KEY) % 2 != 0) set_auto_mode(!reading.auto_mode);
}

uint32_t waited() { return ticks_elapsed() - reading.wait_start; }

}  // namespace

// With the F2 presses so far, wherever they came (the text and the click
// waits take them as they go; a press on the title waits for a reader).
bool auto_mode() {
    follow_auto_key();
    return reading.auto_mode;
}

void set_auto_mode(bool on) {
    if (on == reading.auto_mode) return;
    reading.auto_mode = on;
    host_log("reading: auto mode %s", on ? "on" : "off");
}

uint32_t auto_pause_ticks(int characters) {
    uint64_t pause =
        AUTO_BASE_TICKS + uint64_t{AUTO_TICKS_PER_CHARACTER} * static_cast<uint64_t>(std::max(characters, 0));
    return static_cast<uint32_t>(std::min<uint64_t>(pause, AUTO_MAX_TICKS));
}

bool skipping() { return control_held_alone_ticks() > SKIP_HOLD_TICKS; }

void note_character_shown() {
    if (reading.characters < INT32_MAX) ++reading.characters;
    follow_auto_key();
}

void begin_click_wait() {
    reading.wait_start = ticks_elapsed();
    // Only a turn or a press in the wait itself opens the backlog.
    take_wheel_notches();
    take_key_presses(VK_PRIOR);
}

int click_wait_poll() {
    follow_auto_key();
    int notches = take_wheel_notches();
    if (take_key_presses(VK_PRIOR) > 0 || notches > 0) {
        show_backlog();
        reading.wait_start = ticks_elapsed();  // the auto pause starts again
        return 0;
    }
    if (skipping() && waited() >= SKIP_PAGE_TICKS) {
        host_log("wait: passed by skip");
        return 1;
    }
    if (reading.auto_mode && waited() >= auto_pause_ticks(reading.characters)) {
        host_log("wait: passed by auto after %u ticks", waited());
        return 1;
    }
    return 0;
}

void end_click_wait() { reading.characters = 0; }

void reset_reading() { reading = Reading{}; }
