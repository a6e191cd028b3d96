// The General MIDI synthesiser (FluidSynth with a soundfont) and the
// sequencer that feeds it the events of a MidiFile, frame by frame. Used by
// the SDL audio thread and by the offline renderer; one synthesiser per user.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/common/midi_file.h"

struct MidiSynth;

// The soundfont the port's settings name: key SoundFont of section Port in
// RIVOVORO.INI, a host path. Gives null when it names none.
constexpr const char* MIDI_SETTINGS_FILE = "RIVOVORO.INI";
constexpr const char* MIDI_SETTINGS_SECTION = "Port";
constexpr const char* MIDI_SETTINGS_SOUNDFONT = "SoundFont";
const char* midi_settings_soundfont();
// The soundfont used when the settings name none: the system's General MIDI
// soundfont. Gives null when none is installed.
const char* midi_default_soundfont();

// A file FluidSynth takes for a soundfont (SoundFont 2 or 3).
bool midi_soundfont_usable(const char* host_path);
// Scales interleaved samples to percent (0..100) of their level.
void midi_scale_volume(int16_t* samples, size_t count, int percent);

// Loads the soundfont (when soundfont is null or empty, the one the settings
// name, else the system's) into
// a new synthesiser at the sample rate. Null, with a reason in *error, when
// FluidSynth or the soundfont cannot be loaded. Its samples come with
// midi_synth_prepare: a tune is prepared before it is played.
MidiSynth* midi_synth_create(const char* soundfont, int sample_rate, const char** error);
void midi_synth_destroy(MidiSynth* synth);
// Makes the samples of every instrument the tune can select resident, so
// that playing it never reads the soundfont. Call it from the thread that
// opens tunes, never from the audio thread.
void midi_synth_prepare(MidiSynth* synth, const MidiFile& file);
// Makes every instrument's samples resident, as for a synthesiser that plays
// whatever it is sent (the benchmarks' yardstick).
void midi_synth_load_all(MidiSynth* synth);
// Cuts every sounding note at once (stop).
void midi_synth_silence(MidiSynth* synth);
// Back to the power-on state: notes cut, programs and controllers reset.
void midi_synth_reset(MidiSynth* synth);
// Renders interleaved 16-bit stereo frames without feeding any event.
void midi_synth_render(MidiSynth* synth, int16_t* out, size_t frames);

// A position in a tune, counted in frames of the synthesiser's rate.
struct MidiSequencer {
    const MidiFile* file = nullptr;
    int rate = 44100;
    size_t next = 0;     // the first event not yet sent
    uint64_t frame = 0;  // frames played
};

uint64_t midi_sequencer_end_frame(const MidiSequencer& seq);
// Sends a new synthesiser what the tune has set up to its position: every
// event sent so far that is not a note (instruments, controllers, pitch
// bends, system-exclusive messages), so that it goes on with the tune's
// instruments from there.
void midi_sequencer_chase(const MidiSequencer& seq, MidiSynth* synth);
// Back to the start of the tune.
void midi_sequencer_rewind(MidiSequencer* seq);
// Sends the events that are due and renders up to frames frames, stopping at
// the end of the tune; gives the number rendered. The caller fills the rest.
size_t midi_sequencer_render(MidiSequencer* seq, MidiSynth* synth, int16_t* out, size_t frames);
