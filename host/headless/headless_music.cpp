// The headless MIDI device: no sound, but every command behaves as the real
// device's does, and a tune ends when the virtual clock has run through its
// length, so end notifications arrive when they would with sound.
#include "host/common/midi_device.h"
#include "host/common/midi_synth.h"
#include "host/headless/headless.h"
#include "host/headless/headless_internal.h"
#include "host/host.h"

namespace {

constexpr int COMMAND_KINDS = 5;

struct Failure {
    uint32_t error = 0;
    int count = 0;  // -1: always
};

struct HeadlessMidi {
    uint32_t device = 0;  // 0 = none open
    uint32_t last_id = 0;
    uint64_t length_us = 0;
    uint64_t position_us = 0;          // where the music stood when the play began
    uint64_t started_ms = 0;           // clock time of the play
    uint64_t end_ms = HEADLESS_NEVER;  // when the play reaches the end
    bool playing = false;
    HostWindow notify_window = HOST_NO_WINDOW;
    Failure failures[COMMAND_KINDS];
};

HeadlessMidi midi;

const char* const command_names[COMMAND_KINDS] = {"open", "seek", "play", "stop", "close"};

uint32_t scripted_failure(HeadlessMidiCommand command) {
    Failure& f = midi.failures[static_cast<int>(command)];
    if (f.count == 0) return HOST_MIDI_OK;
    if (f.count > 0) --f.count;
    return f.error;
}

uint32_t report(HeadlessMidiCommand command, uint32_t device, uint32_t result) {
    const char* name = command_names[static_cast<int>(command)];
    if (result == HOST_MIDI_OK) {
        host_log("midi %s %u", name, device);
    } else {
        host_log("midi %s %u -> error %u", name, device, result);
    }
    return result;
}

uint32_t check(HeadlessMidiCommand command, uint32_t device) {
    if (device == 0 || device != midi.device) return HOST_MIDI_ERROR_INVALID_DEVICE;
    return scripted_failure(command);
}

// A play that is cut short tells its window so, as the real device does.
void end_play(uintptr_t why) {
    if (!midi.playing) return;
    uint64_t played_us = (clock_now_ms() - midi.started_ms) * 1000;
    uint64_t left_us = midi.length_us - midi.position_us;
    midi.position_us += played_us < left_us ? played_us : left_us;
    midi.playing = false;
    midi.end_ms = HEADLESS_NEVER;
    host_post_message(midi.notify_window, MM_MCINOTIFY, why, static_cast<intptr_t>(midi.device));
}

uint32_t open_loaded(const char* what, uint32_t loaded, const MidiFile& file, uint32_t* device) {
    uint32_t result = scripted_failure(HeadlessMidiCommand::open);
    if (result == HOST_MIDI_OK) result = loaded;
    if (result != HOST_MIDI_OK) {
        host_log("midi open %s -> error %u", what, result);
        return result;
    }
    if (midi.device != 0) {
        end_play(HOST_MIDI_NOTIFY_ABORTED);
        host_log("midi close %u (replaced)", midi.device);
    }
    midi.last_id = midi_next_device_id(midi.last_id);
    midi.device = midi.last_id;
    midi.length_us = file.length_us;
    midi.position_us = 0;
    *device = midi.device;
    host_log("midi open %s -> %u (%llu ms)", what, midi.device,
             static_cast<unsigned long long>(host_midi_length_ms(midi.device)));
    return HOST_MIDI_OK;
}

}  // namespace

void headless_midi_fail(HeadlessMidiCommand command, uint32_t error, int count) {
    midi.failures[static_cast<int>(command)] = Failure{error, count};
}

void midi_reset() { midi = HeadlessMidi{}; }

uint64_t midi_end_due_ms() { return midi.end_ms; }

void midi_clock_moved() {
    if (!midi.playing || clock_now_ms() < midi.end_ms) return;
    host_log("midi end %u", midi.device);
    end_play(HOST_MIDI_NOTIFY_SUCCESSFUL);
}

uint32_t host_midi_open(const char* path, uint32_t* device) {
    MidiFile file;
    uint32_t loaded = midi_load_path(path, &file);
    char name[HOST_MAX_PATH * 3];
    host_sjis_to_utf8(path, name, sizeof name);
    return open_loaded(name, loaded, file, device);
}

uint32_t host_midi_open_memory(const void* data, size_t size, uint32_t* device) {
    MidiFile file;
    uint32_t loaded = midi_load_memory(data, size, &file);
    return open_loaded("(memory)", loaded, file, device);
}

uint32_t host_midi_seek_start(uint32_t device) {
    uint32_t result = check(HeadlessMidiCommand::seek, device);
    if (result == HOST_MIDI_OK) {
        end_play(HOST_MIDI_NOTIFY_ABORTED);
        midi.position_us = 0;
    }
    return report(HeadlessMidiCommand::seek, device, result);
}

uint32_t host_midi_play(uint32_t device, HostWindow notify_window) {
    uint32_t result = check(HeadlessMidiCommand::play, device);
    if (result == HOST_MIDI_OK) {
        end_play(HOST_MIDI_NOTIFY_SUPERSEDED);
        midi.playing = true;
        midi.started_ms = clock_now_ms();
        midi.notify_window = notify_window;
        // The end comes at least one millisecond later, so a tune of no
        // length that loops cannot end again inside one pass of the pump.
        uint64_t left_ms = (midi.length_us - midi.position_us + 999) / 1000;
        midi.end_ms = midi.started_ms + (left_ms > 0 ? left_ms : 1);
    }
    return report(HeadlessMidiCommand::play, device, result);
}

uint32_t host_midi_stop(uint32_t device) {
    uint32_t result = check(HeadlessMidiCommand::stop, device);
    if (result == HOST_MIDI_OK) end_play(HOST_MIDI_NOTIFY_ABORTED);
    return report(HeadlessMidiCommand::stop, device, result);
}

uint32_t host_midi_close(uint32_t device) {
    uint32_t result = check(HeadlessMidiCommand::close, device);
    if (result == HOST_MIDI_OK) {
        end_play(HOST_MIDI_NOTIFY_ABORTED);
        midi.device = 0;
    }
    return report(HeadlessMidiCommand::close, device, result);
}

uint64_t host_midi_length_ms(uint32_t device) {
    if (device == 0 || device != midi.device) return 0;
    return (midi.length_us + 999) / 1000;
}

// The port's settings change nothing of the timing; the log says what a
// player would hear.
void host_midi_set_volume(int percent) { host_log("midi volume %d", percent); }

bool host_midi_set_soundfont(const char* host_path) {
    const char* path = host_path ? host_path : "";
    bool usable = !*path || midi_soundfont_usable(path);
    host_log("midi soundfont \"%s\"%s", path, usable ? "" : " -> refused");
    return usable;
}
