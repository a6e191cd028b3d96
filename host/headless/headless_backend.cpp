// The headless backend: no window, no sound, no waiting. Message boxes are
// answered from a script and everything a person would notice is logged.
#include "host/headless/headless.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>

#include "host/common/accelerators.h"
#include "host/common/event_log.h"
#include "host/common/file_view.h"
#include "host/common/host_options.h"
#include "host/common/local_time.h"
#include "host/common/message_box.h"
#include "host/common/message_queue.h"
#include "host/common/safe_write.h"
#include "host/common/window_paint.h"
#include "host/headless/headless_internal.h"
#include "host/host.h"

namespace {

struct Headless {
    std::deque<int> answers;
    const char* log_path = nullptr;
    bool program = false;  // started through host_start: no one but the script answers
    bool box_up = false;   // a message box is being answered (over any dialog)
};

Headless& state() {
    static Headless s;
    return s;
}

}  // namespace

namespace {
void take_script_time(HostDateTime* reading);
}  // namespace

void headless_reset() {
    message_queue_clear();
    state().answers.clear();
    event_log_clear();
    clock_reset();
    script_reset();
    midi_reset();
    headless_window_reset();
    headless_options_reset();
    accelerators_reset();
    safe_write_inject_failure(SafeWriteStep::create, 0, 0);
    local_time_set_hook(take_script_time);
}

void headless_answer(int answer) { state().answers.push_back(answer); }

bool headless_box_up() { return state().box_up; }

bool headless_take_answer(int* answer) {
    if (state().answers.empty()) return false;
    *answer = state().answers.front();
    state().answers.pop_front();
    return true;
}

void headless_set_directories(const char* prefix_dir, const char* medium_dir) {
    file_view_configure(prefix_dir, medium_dir);
}

void headless_set_log_limit(uint64_t bytes) { event_log_set_limit(bytes, headless_stuck); }

void headless_set_local_time(const HostDateTime* fixed) { local_time_fix(fixed); }

void headless_write_fail(HeadlessWriteStep step, int error, int count) {
    static constexpr SafeWriteStep steps[] = {SafeWriteStep::create, SafeWriteStep::write,
                                              SafeWriteStep::sync, SafeWriteStep::rename};
    safe_write_inject_failure(steps[static_cast<int>(step)], error, count);
}

namespace {

// A recorded session's times stand in for the clock's.
void take_script_time(HostDateTime* reading) { script_take_time(reading); }

}  // namespace

bool host_start(int* argc, char** argv, const HostProgramInfo* info) {
    if (!host_common_start(argc, argv, info->name, info->usage, info->help)) return false;
    local_time_set_hook(take_script_time);
    state().program = true;
    headless_set_log_limit(HEADLESS_LOG_LIMIT);
    int out = 1;
    for (int i = 1; i < *argc; ++i) {
        if (std::strcmp(argv[i], "--log") == 0 && i + 1 < *argc) {
            state().log_path = argv[++i];
            if (!event_log_open_file(state().log_path)) {
                std::fprintf(stderr, "novari: cannot write the log %s: %s\n", state().log_path,
                             std::strerror(errno));
                return false;
            }
        } else if (std::strcmp(argv[i], "--script") == 0 && i + 1 < *argc) {
            if (!headless_load_script(argv[++i])) {
                std::fprintf(stderr, "novari: %s\n", headless_script_error());
                return false;
            }
        } else {
            argv[out++] = argv[i];
        }
    }
    *argc = out;
    argv[out] = nullptr;
    return true;
}

void host_exit(int code) {
    host_log("exit %d", code);
    if (state().log_path && !event_log_close_file())
        std::fprintf(stderr, "novari: cannot write the log %s\n", state().log_path);
    std::exit(code);
}

bool host_peek_message(HostMessage* out, bool remove) {
    if (!message_queue_front(out, remove)) return window_paint_take(out, remove);
    if (remove) script_note_taken(*out);
    return true;
}

int host_message_box(HostWindow, const char* text, const char* caption, uint32_t style) {
    int answer = IDOK;
    uint32_t buttons = style & 0x0F;
    // The box is modal: script commands due at this moment (an "answer" right
    // after the step that brought the box up) run before it is answered.
    // In a run a box with a choice waits for the script like any other wait:
    // time moves until a step answers it or the script has nothing left, so
    // an answer after "wait N" comes in time and none comes for ever.
    bool scripted = state().program || script_loaded();
    state().box_up = true;
    while (state().answers.empty()) {
        uint64_t due = script_run_due();
        if (!state().answers.empty() || buttons == MB_OK || !scripted || headless_script_done()) break;
        clock_advance(due);
    }
    state().box_up = false;
    char caption_utf8[512], text_utf8[2048];
    host_sjis_to_utf8(caption ? caption : "", caption_utf8, sizeof caption_utf8);
    host_sjis_to_utf8(text ? text : "", text_utf8, sizeof text_utf8);
    if (!state().answers.empty()) {
        answer = state().answers.front();
        state().answers.pop_front();
    } else if (buttons != MB_OK && scripted) {
        // A run has no one else to make the choice: a default answer could
        // retry a missing file for ever (also after "end": the box comes
        // before the quit message is met). A box with OK alone has no choice.
        std::string line = box_text_on_one_line(text_utf8);
        host_log("box [%s] %s -> none", caption_utf8, line.c_str());
        headless_stuck(("a message box waits for an answer and the script has nothing left: " + line).c_str());
    } else if (buttons == MB_YESNO) {
        answer = IDYES;
    }
    box_log_answer(caption_utf8, text_utf8, answer);
    return answer;
}
