// Control of the headless backend, for tests and the headless runner.
// Only tests and tools that link the headless backend include this.
#pragma once

#include <cstdint>
#include <string>

#include "host/host.h"

// Forgets queued messages, scripted answers, the event log, the script and
// the virtual clock.
void headless_reset();
// Queues the answer (IDOK, IDCANCEL, IDYES, IDNO) for the next message box.
void headless_answer(int answer);

// Points the file-system view at host directories: drive C: becomes
// PREFIX/drive_c and the medium directory the current directory (drive D:
// unless it lies inside drive C:).
void headless_set_directories(const char* prefix_dir, const char* medium_dir);
// Fixes what host_local_time gives; null gives the real clock back.
void headless_set_local_time(const HostDateTime* fixed);

// Virtual time and the tick timer.
//
// The clock starts at 0 ms and moves only when the game idles with nothing
// queued: then it jumps to the next tick, window-timer message or script step.
uint64_t headless_now_ms();
// Runs the periodic tick once at this moment, as the timer thread would;
// false when no periodic timer runs.
bool headless_fire_tick();
// The period of the running periodic timer (0 = none), and whether the
// window timer runs in its place.
uint32_t headless_timer_period();
bool headless_window_timer_running();
// What the timer device reports and refuses (until headless_reset).
void headless_set_timer_caps(bool available, uint32_t period_min, uint32_t period_max);
void headless_refuse_timers(bool begin_period, bool periodic, bool window_timer);

// The script (the commands are described in headless_script.cpp). A script
// that does not parse is refused whole; headless_script_error then gives
// "NAME:LINE: message". --script FILE of host_start loads one.
bool headless_load_script(const char* host_path);
bool headless_set_script(const char* text, const char* name);
const char* headless_script_error();
// Every command has run (or the script asked for the end).
bool headless_script_done();

// A run that cannot go on — the game waits for input and the script has
// nothing left, a box with a choice finds no answer once the script (of a
// program started with host_start, or one loaded) is done, it runs
// on for the tick budget past the end of the script, or it waits with
// nothing due at all — ends through this handler (given a
// sentence saying why); without one, or if it returns, the reason goes to
// stderr and the program ends with status 3.
void headless_on_stuck(void (*handler)(const char* why));
// How many ticks past the end of its script a run may go (default 30000).
void headless_set_tick_budget(uint32_t ticks);
// How many bytes the event log may grow to before the run ends as stuck (a
// scenario that loops over logged instructions); host_start sets the
// default, 0 lifts the limit.
constexpr uint64_t HEADLESS_LOG_LIMIT = 64ull << 20;
void headless_set_log_limit(uint64_t bytes);

// The simulated MIDI device: each tune lasts as long as its file says, on the
// virtual clock, and its end is one of the moments the clock jumps to. Every
// command is logged as "midi <command> ...".
enum class HeadlessMidiCommand { open, seek, play, stop, close };
// The next count commands of that kind fail with the error value (count -1:
// every one from now on), as a real device might.
void headless_midi_fail(HeadlessMidiCommand command, uint32_t error, int count);

// Files written through the seam (host_write_file, file copies, the
// settings file): the next count of them (-1: every one from now on) fail
// at that step with the error (ENOSPC, EIO, ...), as a full disk or a
// failing device would; the old file stays as it was. Until headless_reset.
enum class HeadlessWriteStep { create, write, sync, rename };
void headless_write_fail(HeadlessWriteStep step, int error, int count);

// The window.
//
// The window keeps the picture of its last WM_PAINT. Captures and hashes
// give that picture through the colours it was painted with.
struct HeadlessFrame {
    const uint8_t* pixels;   // 640 x 400 palette indices, top row first
    const uint8_t* colours;  // 256 entries of blue, green, red, reserved
    int colour_count;
    HostRect picture_rect;  // where the picture was painted, client coordinates
    uint64_t frames;        // paints so far
    bool full_screen;
    bool menu_shown;
};
// False until the first paint.
bool headless_frame(HeadlessFrame* out);
// FNV-1a over the red, green and blue of every pixel of the last frame
// (0 before the first paint): equal pictures give equal hashes.
uint64_t headless_frame_hash();
// Writes the last frame as an 8-bit palette PNG with its colour table
// (entries past the colour count black).
bool headless_capture_png(const char* host_path, std::string* error);
// What host_display_info reports (default 1920 x 1080, 32 bits).
void headless_set_display(int width, int height, int bits_per_pixel);
// Makes host_set_full_screen refuse, as a display without the mode would.
void headless_refuse_full_screen(bool refuse);
// Posts WM_COMMAND with the id when the menu has that item and it is enabled.
bool headless_choose_menu(uint16_t id);
// Writes the shown picture as DIR/NNNNNN.png (NNNNNN its tick) whenever the
// program starts to wait and the picture differs from the last one written;
// null stops. A picture that cannot be written ends the run with status 1.
void headless_capture_frames(const char* host_dir);
// Forgets the window, its frame and its menu (headless_reset does it too).
void headless_window_reset();
