// Fades, the scroll and the dissolve. The fade's stepper and applier run in
// the tick, on the timer's thread; the main thread only starts fades and
// polls the running flag, which the applier clears last.
#include "platform/transitions.h"

#include <atomic>
#include <cstring>

#include "display/frame_buffer.h"
#include "display/presentation.h"
#include "platform/input.h"
#include "platform/message_pump.h"
#include "platform/timer.h"
#include "resources/program.h"

namespace {

// State shared by the two tick callbacks and the main thread. Only the two flags are atomic; the
// plain fields are written by fade_to_palette while no fade runs, and stepper and applier use them
// after that.
struct Fade {
    std::atomic<bool> running{false};
    PaletteLevels target{};
    PaletteLevels working{};
    int speed = 0;
    int ticks = 0;
    std::atomic<bool> step_ready{false};
};
Fade fade;

std::atomic<int> scroll_ticks{0};

// With speed 3 two ticks only count and the third makes a step. The step starts from the palette
// now in force, so one not yet applied is computed again, not added to. A level 12 going to 0
// takes 12 steps, and the level farthest from its target sets the fade's length.
void fade_stepper() {
    if (++fade.ticks < fade.speed) return;
    fade.ticks = 0;
    current_palette_levels(&fade.working);
    for (int i = 0; i < 48; ++i) {
        uint8_t& level = fade.working.level[i];
        if (level < fade.target.level[i])
            ++level;
        else if (level > fade.target.level[i])
            --level;
    }
    fade.step_ready.store(true);
}

// The comparison comes after a step, so a fade whose palette already matches its target still
// makes one step before it ends.
void fade_applier() {
    if (!fade.step_ready.exchange(false)) return;
    bool reached = std::memcmp(fade.working.level, fade.target.level, 48) == 0;
    set_palette16(&fade.working);
    if (reached) {
        remove_tick_handler(fade_stepper);
        remove_tick_task(fade_applier);
        fade.running.store(false);
    }
}

void count_scroll_tick() { scroll_ticks.fetch_add(1); }

// Runs one slide; false when the player cancelled it.
bool run_slide(int steps, void (*offset)(int, int*, int*)) {
    // The tick handler stays on through the rest between slides, so the count has to restart here.
    scroll_ticks.store(0);
    // The counter is read once a pass: a tick between a test and a second
    // read would give an offset one step past the slide's last.
    for (int c; (c = scroll_ticks.load()) < steps;) {
        int columns, rows;
        offset(c, &columns, &rows);
        set_scroll_offset(columns, rows);
        int r = poll_decide_or_cancel();
        // Both releases matter: the first keeps the pausing press from ending the pause itself,
        // the second keeps the resuming press from being polled as a new decide or cancel.
        if (r == 1) {
            wait_input_release();
            wait_any_input();
            wait_input_release();
            scroll_ticks.store(c);  // the pause does not count
        } else if (r == 2) {
            set_scroll_offset(0, 0);
            return false;
        }
        host_idle();  // the poll has pumped the messages
    }
    return true;
}

struct Direction {
    int steps;
    void (*out)(int c, int* columns, int* rows);
    int rest_columns, rest_rows;
    void (*back)(int c, int* columns, int* rows);
};

// A slide calls its function with c below steps, so entry 0 goes out to 398 rows at c = 199 and
// comes back to 2; run_scroll sets the end offsets itself.
const Direction directions[4] = {
    {200, [](int c, int* x, int* y) { *x = 0, *y = 2 * c; }, 0, 400,
     [](int c, int* x, int* y) { *x = 0, *y = 400 - 2 * c; }},
    {200, [](int c, int* x, int* y) { *x = 0, *y = -2 * c; }, 0, -400,
     [](int c, int* x, int* y) { *x = 0, *y = 2 * c - 400; }},
    {80, [](int c, int* x, int* y) { *x = c, *y = 0; }, 80, 0,
     [](int c, int* x, int* y) { *x = 80 - c, *y = 0; }},
    {80, [](int c, int* x, int* y) { *x = -c, *y = 0; }, 80, 0,
     [](int c, int* x, int* y) { *x = c - 80, *y = 0; }},
};

void run_scroll(const Direction& d) {
    if (!run_slide(d.steps, d.out)) return;
    set_scroll_offset(d.rest_columns, d.rest_rows);
    wait_decide_or_cancel(240);
    // Without this, the press that ended the rest could pause or cancel the slide back.
    wait_input_release();
    if (!run_slide(d.steps, d.back)) return;
    set_scroll_offset(0, 0);
}

}  // namespace

void stop_fade() {
    // The callbacks come off before the flags are cleared, so no later tick sets step_ready again.
    remove_tick_handler(fade_stepper);
    remove_tick_task(fade_applier);
    fade.running.store(false);
    fade.step_ready.store(false);
}

void reset_transitions() {
    stop_fade();
    remove_tick_handler(count_scroll_tick);
    fade.ticks = 0;
    fade.speed = 0;
    scroll_ticks.store(0);
}

int fade_running() {
    pump_messages();
    return fade.running.load() ? 1 : 0;
}

void wait_for_fade() {
    while (fade_running()) host_idle();
}

void fade_to_palette(const PaletteLevels* target, int speed) {
    // Must come before the fields below are written, since a running fade still reads them.
    wait_for_fade();
    host_update_window(main_window());
    fade.speed = speed < 0 ? -speed : speed;
    fade.ticks = 0;
    fade.step_ready.store(false);
    // Copied, so callers may pass a local, as fade_to_black does.
    fade.target = *target;
    // Set before the callbacks are added: a quick fade could otherwise clear the flag first, and
    // the late store would leave wait_for_fade looping for good.
    fade.running.store(true);
    add_tick_handler(fade_stepper);
    add_tick_task(fade_applier);
    if (speed < 0) wait_for_fade();
}

void fade_to_black(int speed) {
    PaletteLevels black;
    std::memset(black.level, 0, sizeof black.level);
    fade_to_palette(&black, speed);
}

void fade_to_white(int speed) {
    PaletteLevels white;
    std::memset(white.level, 15, sizeof white.level);
    fade_to_palette(&white, speed);
}

// Any other direction sets up and frees the buffer without moving the view. Finished or cancelled,
// run_scroll leaves the offset at 0, 0 before the buffer is freed.
void scroll_picture_away(int direction) {
    wait_input_release();
    create_scroll_buffer();
    add_tick_handler(count_scroll_tick);
    if (direction >= 0 && direction < 4) run_scroll(directions[direction]);
    remove_tick_handler(count_scroll_tick);
    free_scroll_buffer();
}

void dissolve_rect(int source_buffer, int source_column, int source_row, int width_columns, int height,
                   int target_buffer, int target_column, int target_row, int mask, int passes) {
    // Also keeps the modulo below from dividing by zero.
    if (passes <= 0) return;
    // Columns past the right edge of either buffer are left out, so a
    // rectangle given wrongly never reaches beyond a row.
    int w = width_columns;
    if (source_column < 0 || target_column < 0) w = 0;
    if (source_column + w > PICTURE_COLUMNS) w = PICTURE_COLUMNS - source_column;
    if (target_column + w > PICTURE_COLUMNS) w = PICTURE_COLUMNS - target_column;
    for (int i = 0; i < passes; ++i) {
        for (int j = 0; j < height && w > 0; ++j) {
            const uint8_t* from = pixel_ptr_in(source_column * 8, source_row + j, source_buffer);
            uint8_t* to = pixel_ptr_in(target_column * 8, target_row + j, target_buffer);
            if (!from || !to) continue;
            // With passes = 4, pass 1 on row 2 starts at column 3 and takes 3, 7, 11; the next
            // pass starts that row at 0. Over all passes each column comes up once, and the shift
            // by row staggers the pattern diagonally.
            for (int k = (i + j) % passes; k < w; k += passes)
                for (int p = 0; p < 8; ++p)
                    if (mask & (1 << p)) to[k * 8 + p] = from[k * 8 + p];
        }
        mark_dirty_in(target_column * 8, target_row, width_columns * 8, height, target_buffer);
        host_update_window(main_window());
        wait_ticks(1);
    }
}
