// wnovari --record FILE: the player's input as the game takes it from the
// queue, at the tick it is taken, written as a headless script (see
// host/common/session_journal.h). A message taken at tick N is posted at
// tick N in the replay, so the game meets it in the same state.
#include <algorithm>

#include "host/common/local_time.h"
#include "host/common/session_journal.h"
#include "host/sdl/sdl_timer.h"
#include "host/sdl/sdl_window.h"

namespace {

void note_time(HostDateTime* reading) { journal_time(*reading); }

int x_of(intptr_t lparam) { return static_cast<int16_t>(lparam & 0xFFFF); }
int y_of(intptr_t lparam) { return static_cast<int16_t>((lparam >> 16) & 0xFFFF); }

void record_button(uint32_t tick, uintptr_t button, bool down, intptr_t lparam) {
    int x = 0, y = 0;
    sdl_client_to_picture(x_of(lparam), y_of(lparam), &x, &y);
    journal_button(tick, button, down, x, y);
}

}  // namespace

bool sdl_record_start(const char* host_path, std::string* error) {
    if (!journal_open(host_path, error)) return false;
    local_time_set_hook(note_time);
    return true;
}

void sdl_record_taken(const HostMessage& msg) {
    if (!journal_active()) return;
    uint32_t tick = sdl_ticks_run();
    switch (msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: journal_key(tick, static_cast<int>(msg.wparam), true); return;
    case WM_KEYUP:
    case WM_SYSKEYUP: journal_key(tick, static_cast<int>(msg.wparam), false); return;
    case WM_MOUSEMOVE: {
        int x = 0, y = 0;
        sdl_client_to_picture(x_of(msg.lparam), y_of(msg.lparam), &x, &y);
        journal_move(tick, x, y);
        return;
    }
    case WM_LBUTTONDOWN: record_button(tick, MK_LBUTTON, true, msg.lparam); return;
    case WM_LBUTTONUP: record_button(tick, MK_LBUTTON, false, msg.lparam); return;
    case WM_RBUTTONDOWN: record_button(tick, MK_RBUTTON, true, msg.lparam); return;
    case WM_RBUTTONUP: record_button(tick, MK_RBUTTON, false, msg.lparam); return;
    case WM_MBUTTONDOWN: record_button(tick, MK_MBUTTON, true, msg.lparam); return;
    case WM_MBUTTONUP: record_button(tick, MK_MBUTTON, false, msg.lparam); return;
    case WM_MOUSEWHEEL: {
        // The script turns whole notches: a smooth wheel's parts of one count as one.
        int turn = static_cast<int16_t>((msg.wparam >> 16) & 0xFFFF);
        int notches = (turn + (turn > 0 ? WHEEL_DELTA / 2 : -WHEEL_DELTA / 2)) / WHEEL_DELTA;
        if (notches == 0) notches = turn > 0 ? 1 : -1;
        journal_wheel(tick, std::clamp(notches, -100, 100));
        return;
    }
    case WM_COMMAND: journal_menu(tick, static_cast<unsigned>(msg.wparam & 0xFFFF)); return;
    case WM_CLOSE: journal_close_request(tick); return;
    default: return;
    }
}

void sdl_record_answer(uint32_t style, int answer) {
    // A box with OK alone answers itself in a replay.
    if ((style & 0x0F) != MB_OK) journal_answer(sdl_ticks_run(), answer);
}

void sdl_record_options(const HostPortOptions& before, const HostPortOptions& after, bool taken) {
    journal_options(sdl_ticks_run(), before, after, taken);
}

void sdl_record_screenshot(const std::string& name) { journal_save(sdl_ticks_run(), name.c_str()); }

uint32_t host_random_seed(uint32_t from_machine) {
    journal_seed(from_machine);
    return from_machine;
}
