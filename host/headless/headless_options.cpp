// The options window of the headless backend: nothing drawn; the script's
// "option" commands change what it shows and "answer" closes it, and the
// event log says what it showed and how it was left.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/headless/headless.h"
#include "host/headless/headless_internal.h"
#include "host/host.h"

namespace {

// Runs the options window as a modal loop over virtual time, with one static state shared by the
// loop and the script's commands. Opening copies the caller's settings into that state;
// script_run_due, called from the loop, then runs "option" commands that edit the copy and an
// "answer" that ends the loop. The caller's settings change only on OK or Yes. The window must be
// open, with no message box over it, for either command to reach it.
struct HeadlessOptions {
    bool open = false;
    HostPortOptions shown{};
    int answer = 0;
};

HeadlessOptions options;

const char* scaling_name(HostScaling scaling) {
    switch (scaling) {
    case HOST_SCALING_WHOLE: return "whole";
    case HOST_SCALING_STRETCH: return "stretch";
    default: return "fit";
    }
}

std::string size_name(const HostPortOptions& o) {
    // A size index outside the table is logged as "none" and never used to read it.
    if (o.size < 0 || o.size >= HOST_OPTION_SIZES) return "none";
    return std::to_string(o.sizes[o.size].width) + "x" + std::to_string(o.sizes[o.size].height);
}

std::string describe(const HostPortOptions& o) {
    char line[HOST_SOUNDFONT_PATH + 200];
    std::snprintf(line, sizeof line,
                  "volume %d, mute %s, soundfont \"%s\", scaling %s, text %s, size %s, auto %s",
                  o.music_volume, o.music_muted ? "on" : "off", o.soundfont, scaling_name(o.scaling),
                  o.instant_text ? "instant" : "scenario", size_name(o).c_str(), o.auto_mode ? "on" : "off");
    return line;
}

std::string offered_sizes(const HostPortOptions& o) {
    std::string all;
    for (const HostWindowSize& s : o.sizes) {
        if (!all.empty()) all += " ";
        all += std::to_string(s.width) + "x" + std::to_string(s.height) + (s.fits ? "" : "(greyed)");
    }
    return all;
}

// Selects the first entry with exactly these dimensions. An entry that does not fit is refused
// like an unknown one, and the earlier choice stays.
bool set_size(int width, int height) {
    HostPortOptions& o = options.shown;
    for (int i = 0; i < HOST_OPTION_SIZES; ++i) {
        if (o.sizes[i].width != width || o.sizes[i].height != height) continue;
        if (!o.sizes[i].fits) return false;
        o.size = i;
        return true;
    }
    return false;
}

}  // namespace

bool host_port_options(HostWindow owner, HostPortOptions* given) {
    if (!given || options.open) return false;
    // Clears the previous answer too, which would otherwise end the loop below before any command
    // ran.
    options = HeadlessOptions{};
    options.open = true;
    options.shown = *given;
    host_log("options: open: %s; sizes %s", describe(options.shown).c_str(),
             offered_sizes(options.shown).c_str());
    // As a box does: the window loses the keyboard while the options have it.
    host_send_message(owner, WM_KILLFOCUS, 0, 0);
    int queued = 0;
    // An answer queued before the window opened closes it at once, so the loop runs no option
    // commands.
    if (headless_take_answer(&queued)) options.answer = queued;
    while (!options.answer) {
        uint64_t due = script_run_due();
        // Checked before the clock moves, so no virtual time passes once the answer is in.
        if (options.answer) break;
        if (!script_loaded() || headless_script_done()) break;
        clock_advance(due);
    }
    bool taken = options.answer == IDOK || options.answer == IDYES;
    // Cleared before the focus message, so that its handler already finds the window closed.
    options.open = false;
    host_send_message(owner, WM_SETFOCUS, 0, 0);
    if (!options.answer && script_loaded()) {
        host_log("options: -> none");
        headless_stuck("the options window waits for an answer and the script has nothing left");
    }
    if (taken) *given = options.shown;
    host_log("options: -> %s: %s", taken ? "OK" : "Cancel", describe(*given).c_str());
    return taken;
}

bool headless_options_taking_input() { return options.open && !headless_box_up(); }

// False tells the script's answer command to queue the answer for a later box instead.
bool headless_options_answer(int answer) {
    if (!headless_options_taking_input()) return false;
    options.answer = answer;
    return true;
}

// False keeps the script on this command until the window takes input. A size that is not offered
// still returns true, or the script would retry it forever.
bool headless_options_set(const char* name, const char* value) {
    if (!headless_options_taking_input()) return false;
    HostPortOptions& o = options.shown;
    bool done = true;
    if (!std::strcmp(name, "volume")) {
        o.music_volume = std::atoi(value);
    } else if (!std::strcmp(name, "mute")) {
        o.music_muted = !std::strcmp(value, "on");
    } else if (!std::strcmp(name, "scaling")) {
        o.scaling = !std::strcmp(value, "whole")     ? HOST_SCALING_WHOLE
                    : !std::strcmp(value, "stretch") ? HOST_SCALING_STRETCH
                                                     : HOST_SCALING_FIT;
    } else if (!std::strcmp(name, "text")) {
        o.instant_text = !std::strcmp(value, "instant");
    } else if (!std::strcmp(name, "auto")) {
        o.auto_mode = !std::strcmp(value, "on");
    } else if (!std::strcmp(name, "soundfont")) {
        std::snprintf(o.soundfont, sizeof o.soundfont, "%s", value);
    } else if (!std::strcmp(name, "size")) {
        int width = 0, height = 0;
        // "800x600" reads as 800 and 600, then must match an offered size that fits.
        done = std::sscanf(value, "%dx%d", &width, &height) == 2 && set_size(width, height);
    }
    if (done) {
        host_log("options: %s %s", name, value);
    } else {
        host_log("options: %s %s is not offered", name, value);
    }
    return true;
}

void headless_options_reset() { options = HeadlessOptions{}; }
