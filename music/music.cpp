#include "music/music.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "platform/message_pump.h"
#include "platform/timer.h"
#include "resources/program.h"
#include "resources/resource.h"

namespace {

struct Music {
    // At start, texts that name no file: the first request never counts as
    // a repeat, and "*" before any stop fails like a missing file.
    char current[MUSIC_NAME_SIZE] = "<no tune yet>";
    char previous[MUSIC_NAME_SIZE] = "<no tune stopped>";
    uint32_t device = 0;  // 0 = none open
    int loop = 0;
    int busy = 0;
    int availability = MUSIC_UNDECIDED;
};

Music music;

// Notifications caused by this module's own commands are in the queue by
// now; they are taken while busy still shows they are ours.
void leave_busy() {
    pump_messages();
    --music.busy;
}

bool is_opening_tune(const char* name) {
    static const char key[] = "MUSIC00";
    size_t n = std::strlen(name), k = sizeof key - 1;
    for (size_t i = 0; i + k <= n; ++i) {
        size_t j = 0;
        while (j < k && std::toupper(static_cast<unsigned char>(name[i + j])) == key[j]) ++j;
        if (j == k) return true;
    }
    return false;
}

// Up to count attempts of a command, with the pause after each failure.
template <typename Command>
uint32_t attempt(int count, Command command) {
    uint32_t error = HOST_MIDI_OK;
    for (int i = 0; i < count; ++i) {
        error = command();
        if (error == HOST_MIDI_OK) break;
        wait_ticks(MUSIC_RETRY_PAUSE);
    }
    return error;
}

// The current directory, a backslash, and the bare file name: music files are
// plain files of the working directory, never entries of the archive.
bool music_path(const char* file_name, char* path, size_t size) {
    size_t n = host_get_current_directory(path, size);
    if (n == 0 || n >= size) return false;
    const char* sep = path[n - 1] == '\\' ? "" : "\\";
    int total = std::snprintf(path + n, size - n, "%s%s", sep, resolve_virtual_path(file_name));
    return total >= 0 && static_cast<size_t>(total) < size - n;
}

}  // namespace

void reset_music() { music = Music{}; }

const char* current_tune() { return music.current; }
const char* previous_tune() { return music.previous; }
uint32_t music_device() { return music.device; }
int music_loop_flag() { return music.loop; }
int music_busy() { return music.busy; }
int music_availability() { return music.availability; }

void play_music(const char* name) {
    char requested[HOST_MAX_PATH];
    std::snprintf(requested, sizeof requested, "%s", name ? name : "");
    int loop = is_opening_tune(requested) ? 0 : 1;
    if (std::strcmp(requested, "-") == 0) {
        stop_music();
        return;
    }
    char file_name[HOST_MAX_PATH + 8];
    if (std::strcmp(requested, "*") == 0) {
        std::snprintf(file_name, sizeof file_name, "%s", music.previous);
    } else {
        std::snprintf(file_name, sizeof file_name, "%s.mid", requested);
    }
    if (std::strcmp(file_name, music.current) == 0) return;
    stop_music();
    // A name too long for the tune texts could not have named a file of the
    // game: the old tune stops and nothing is opened.
    if (std::strlen(file_name) >= sizeof music.current) return;
    std::memcpy(music.current, file_name, std::strlen(file_name) + 1);
    open_and_play(file_name, loop);
}

void stop_music(int) {
    std::memcpy(music.previous, music.current, sizeof music.previous);
    music.current[0] = '\0';
    close_music();
}

void install_music_handler() {
    add_exit_handler(close_music);
    register_window_handler(music_notify_handler);
}

uint32_t open_and_play(const char* file_name, int loop) {
    if (music.availability == MUSIC_UNAVAILABLE) return 1;
    ++music.busy;
    if (music.device) close_music();
    char path[HOST_MAX_PATH];
    bool fits = music_path(file_name, path, sizeof path);
    int attempts = music.availability == MUSIC_DOUBTFUL ? 1 : MUSIC_ATTEMPTS;
    uint32_t device = 0;
    uint32_t error = attempt(
        attempts, [&] { return fits ? host_midi_open(path, &device) : HOST_MIDI_ERROR_FILE_NOT_FOUND; });
    if (music.availability == MUSIC_UNDECIDED)
        music.availability = error == HOST_MIDI_OK ? MUSIC_WORKS : MUSIC_DOUBTFUL;
    if (error != HOST_MIDI_OK) {
        if (error == HOST_MIDI_ERROR_UNUSABLE) music.availability = MUSIC_UNAVAILABLE;
        leave_busy();
        return error;
    }
    music.device = device;
    music.loop = loop;
    uint32_t result = static_cast<uint32_t>(play_from_start());
    leave_busy();
    return result;
}

int play_from_start() {
    ++music.busy;
    uint32_t device = music.device;
    uint32_t seek = attempt(MUSIC_ATTEMPTS, [&] { return host_midi_seek_start(device); });
    uint32_t play = attempt(MUSIC_ATTEMPTS, [&] { return host_midi_play(device, main_window()); });
    if (seek != HOST_MIDI_OK || play != HOST_MIDI_OK) {
        if (seek == HOST_MIDI_ERROR_UNUSABLE || play == HOST_MIDI_ERROR_UNUSABLE)
            music.availability = MUSIC_UNAVAILABLE;
        close_music();
        leave_busy();
        return 1;
    }
    leave_busy();
    return 0;
}

void stop_device() {
    ++music.busy;
    uint32_t device = music.device;
    attempt(MUSIC_ATTEMPTS, [&] { return host_midi_stop(device); });
    leave_busy();
}

void close_music() {
    if (!music.device) return;
    ++music.busy;
    stop_device();
    uint32_t device = music.device;
    attempt(MUSIC_ATTEMPTS, [&] { return host_midi_close(device); });
    music.device = 0;
    music.loop = 0;
    leave_busy();
}

int music_notify_handler(HostWindow, uint32_t message, uintptr_t, intptr_t lparam) {
    if (message != MM_MCINOTIFY) return 0;
    if (music.device == 0 || (static_cast<uintptr_t>(lparam) & 0xFFFF) != music.device) return 0;
    if (music.busy > 0) return 1;
    ++music.busy;
    if (music.loop) {
        stop_device();
        play_from_start();
    } else {
        close_music();
    }
    leave_busy();
    return 1;
}
