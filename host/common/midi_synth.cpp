/*
 * Plays a parsed tune through FluidSynth in step with the audio it produces. The sequencer's
 * position is a frame count; the render loop sends the events due at that frame, renders up to the
 * next event or the end of the tune, and repeats, so event timing does not depend on the caller's
 * block size. Creating a synth settles on a soundfont first and undoes its partial work on
 * failure. Without a synth the position still advances and events are consumed silently.
 */
#include "host/common/midi_synth.h"

#include <fluidsynth.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "host/host.h"

struct MidiSynth {
    fluid_settings_t* settings;
    fluid_synth_t* synth;
};

namespace {

const char* const system_soundfonts[] = {
    "/usr/share/sounds/sf2/default-GM.sf2",
    "/usr/share/sounds/sf2/FluidR3_GM.sf2",
    nullptr,
};

// FluidSynth's own chatter (soundfont warnings, driver notes) would go to
// stderr; only its fatal messages are kept there.
void quiet_fluidsynth() {
    // The log functions are global to the process, so setting them once covers every later synth.
    static bool done = false;
    if (done) return;
    done = true;
    fluid_set_log_function(FLUID_ERR, nullptr, nullptr);
    fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
    fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
    fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
}

uint64_t frame_at(const MidiSequencer& seq, uint64_t time_us) {
    // The product needs 128 bits, since times can reach 2^63. The result rounds down: 1500 us at
    // 44100 Hz is 66.15, so frame 66.
    unsigned __int128 f = static_cast<unsigned __int128>(time_us) * seq.rate / 1000000;
    return static_cast<uint64_t>(f);
}

void send(MidiSynth* s, const MidiFile& file, const MidiEvent& e) {
    if (!s) return;
    int channel = e.status & 0x0F;
    switch (e.status & 0xF0) {
        case 0x80: fluid_synth_noteoff(s->synth, channel, e.data1); break;
        case 0x90: fluid_synth_noteon(s->synth, channel, e.data1, e.data2); break;
        case 0xA0: fluid_synth_key_pressure(s->synth, channel, e.data1, e.data2); break;
        case 0xB0: fluid_synth_cc(s->synth, channel, e.data1, e.data2); break;
        case 0xC0: fluid_synth_program_change(s->synth, channel, e.data1); break;
        case 0xD0: fluid_synth_channel_pressure(s->synth, channel, e.data1); break;
        // Two 7-bit halves, low one first: data1 0 and data2 64 give 8192, the centre position.
        case 0xE0: fluid_synth_pitch_bend(s->synth, channel, e.data1 | e.data2 << 7); break;
        case 0xF0:
            // GM, GS and XG resets, tuning and the like; FluidSynth ignores
            // messages it does not know.
            if (e.sysex_size > 0 && size_t{e.sysex_offset} + e.sysex_size <= file.sysex.size()) {
                const char* data = reinterpret_cast<const char*>(file.sysex.data() + e.sysex_offset);
                fluid_synth_sysex(s->synth, data, static_cast<int>(e.sysex_size), nullptr,
                                  nullptr, nullptr, 0);
            }
            break;
        default: break;
    }
}

// Sends every event due at or before the current frame.
void send_due(MidiSequencer* seq, MidiSynth* synth) {
    const std::vector<MidiEvent>& events = seq->file->events;
    // Relies on events being ordered by time, and stops at the first one still ahead.
    while (seq->next < events.size() && frame_at(*seq, events[seq->next].time_us) <= seq->frame) {
        send(synth, *seq->file, events[seq->next]);
        ++seq->next;
    }
}

// Returns fewer frames than asked only when the tune ends, and 0 from then on. In a long tune with
// its next event at frame 1000, a 4096-frame request starting at 0 renders 1000 frames, sends the
// event, then goes on with the other 3096.
size_t advance(MidiSequencer* seq, MidiSynth* synth, int16_t* out, size_t frames) {
    if (!seq->file) return 0;
    const std::vector<MidiEvent>& events = seq->file->events;
    uint64_t end = midi_sequencer_end_frame(*seq);
    size_t done = 0;
    while (done < frames && seq->frame < end) {
        send_due(seq, synth);
        uint64_t limit = end;
        // send_due has just consumed everything up to this frame, so the next event lies later and
        // the chunk is at least one frame.
        if (seq->next < events.size()) limit = std::min(limit, frame_at(*seq, events[seq->next].time_us));
        size_t chunk = static_cast<size_t>(std::min<uint64_t>(frames - done, limit - seq->frame));
        if (synth && out) midi_synth_render(synth, out + 2 * done, chunk);
        done += chunk;
        seq->frame += chunk;
    }
    if (seq->frame >= end) send_due(seq, synth);  // the events at the very end (note-offs)
    return done;
}

}  // namespace

// The result points into a static buffer that the next call overwrites.
const char* midi_settings_soundfont() {
    static char path[HOST_MAX_PATH * 4];
    host_get_profile_string(MIDI_SETTINGS_SECTION, MIDI_SETTINGS_SOUNDFONT, "", path, sizeof path,
                            MIDI_SETTINGS_FILE);
    return path[0] ? path : nullptr;
}

const char* midi_default_soundfont() {
    for (const char* const* p = system_soundfonts; *p; ++p) {
        if (access(*p, R_OK) == 0) return *p;
    }
    return nullptr;
}

// The soundfont is the argument, else the configured one, else the first readable system file. A
// configured file that fails to load is not replaced by a system one.
MidiSynth* midi_synth_create(const char* soundfont, int sample_rate, const char** error) {
    quiet_fluidsynth();
    if (!soundfont || !*soundfont) soundfont = midi_settings_soundfont();
    if (!soundfont) soundfont = midi_default_soundfont();
    if (!soundfont) {
        *error = "no General MIDI soundfont installed (/usr/share/sounds/sf2)";
        return nullptr;
    }
    fluid_settings_t* settings = new_fluid_settings();
    if (!settings) {
        *error = "cannot start the synthesiser";
        return nullptr;
    }
    // Set before the synth is created, because the sample rate is taken from the settings at that
    // point.
    fluid_settings_setnum(settings, "synth.sample-rate", sample_rate);
    fluid_settings_setint(settings, "synth.cpu-cores", 1);
    // FluidSynth's default gain of 0.2 leaves a single voice near -25 dBFS,
    // much quieter than a hardware General MIDI player; 0.4 keeps dense
    // arrangements clear of clipping.
    fluid_settings_setnum(settings, "synth.gain", 0.4);
    fluid_synth_t* synth = new_fluid_synth(settings);
    if (!synth) {
        delete_fluid_settings(settings);
        *error = "cannot start the synthesiser";
        return nullptr;
    }
    if (fluid_synth_sfload(synth, soundfont, 1) == FLUID_FAILED) {
        delete_fluid_synth(synth);
        delete_fluid_settings(settings);
        // Static because the caller receives only a pointer; a later load failure overwrites the
        // text.
        static char why[HOST_MAX_PATH * 4 + 32];
        std::snprintf(why, sizeof why, "cannot load the soundfont %s", soundfont);
        *error = why;
        return nullptr;
    }
    return new MidiSynth{settings, synth};
}

void midi_synth_destroy(MidiSynth* synth) {
    if (!synth) return;
    delete_fluid_synth(synth->synth);
    delete_fluid_settings(synth->settings);
    delete synth;
}

void midi_synth_silence(MidiSynth* synth) {
    if (synth) fluid_synth_all_sounds_off(synth->synth, -1);
}

void midi_synth_reset(MidiSynth* synth) {
    if (synth) fluid_synth_system_reset(synth->synth);
}

void midi_synth_render(MidiSynth* synth, int16_t* out, size_t frames) {
    while (frames > 0) {
        int n = static_cast<int>(std::min<size_t>(frames, 4096));
        // Both channels write to one buffer, left at offset 0 and right at 1 with a stride of 2,
        // giving interleaved stereo.
        fluid_synth_write_s16(synth->synth, n, out, 0, 2, out, 1, 2);
        out += 2 * n;
        frames -= n;
    }
}

uint64_t midi_sequencer_end_frame(const MidiSequencer& seq) {
    return seq.file ? frame_at(seq, seq.file->length_us) : 0;
}

// Moves the position only; notes already sounding in a synth are left to midi_synth_silence or
// midi_synth_reset.
void midi_sequencer_rewind(MidiSequencer* seq) {
    seq->next = 0;
    seq->frame = 0;
}

size_t midi_sequencer_render(MidiSequencer* seq, MidiSynth* synth, int16_t* out, size_t frames) {
    return advance(seq, synth, out, frames);
}
