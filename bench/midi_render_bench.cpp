// The synthesiser's cost: loading the soundfont (what the first open of a
// tune pays) and rendering a dense General MIDI arrangement, nine channels
// with chords, reverb and drums. "audio_s" is seconds of music rendered per
// second of processor time: its inverse is the share of one core that
// real-time playback takes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "host/common/midi_file.h"
#include "host/common/midi_synth.h"

namespace {

using Bytes = std::vector<uint8_t>;

void put_be(Bytes& out, uint32_t value, int size) {
    for (int i = size - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void event(Bytes& track, uint32_t delta, std::initializer_list<uint8_t> bytes) {
    Bytes vlq{static_cast<uint8_t>(delta & 0x7F)};
    while (delta >>= 7) vlq.insert(vlq.begin(), static_cast<uint8_t>(0x80 | (delta & 0x7F)));
    track.insert(track.end(), vlq.begin(), vlq.end());
    track.insert(track.end(), bytes);
}

// Sixteen bars at 120 bpm: eight melodic channels playing a note or a
// three-note chord on every beat, and drums on every eighth.
Bytes dense_tune() {
    const uint8_t programs[8] = {0, 33, 48, 56, 73, 40, 24, 88};
    std::vector<Bytes> tracks;
    for (int ch = 0; ch < 8; ++ch) {
        Bytes t;
        uint8_t c = static_cast<uint8_t>(ch);
        event(t, 0, {static_cast<uint8_t>(0xC0 | c), programs[ch]});
        event(t, 0, {static_cast<uint8_t>(0xB0 | c), 91, 60});
        int voices = (ch == 2 || ch == 3 || ch == 6) ? 3 : 1;
        for (int beat = 0; beat < 64; ++beat) {
            for (int v = 0; v < voices; ++v) {
                auto key = static_cast<uint8_t>(48 + ch * 3 + (beat * 5 + v * 4) % 12);
                event(t, 0, {static_cast<uint8_t>(0x90 | c), key, 100});
            }
            for (int v = 0; v < voices; ++v) {
                auto key = static_cast<uint8_t>(48 + ch * 3 + (beat * 5 + v * 4) % 12);
                event(t, v == 0 ? 470 : 0, {static_cast<uint8_t>(0x80 | c), key, 0});
            }
            event(t, 10, {0xB0, 0x7F, 0});  // filler to keep the beat (ignored controller)
        }
        event(t, 0, {0xFF, 0x2F, 0});
        tracks.push_back(t);
    }
    Bytes drums;
    for (int e = 0; e < 128; ++e) {
        event(drums, 0, {0x99, static_cast<uint8_t>(e % 2 ? 38 : 36), 100});
        event(drums, 0, {0x99, 42, 90});
        event(drums, 100, {0x89, static_cast<uint8_t>(e % 2 ? 38 : 36), 0});
        event(drums, 0, {0x89, 42, 0});
        event(drums, 140, {0xB9, 0x7F, 0});
    }
    event(drums, 0, {0xFF, 0x2F, 0});
    tracks.push_back(drums);

    Bytes out{'M', 'T', 'h', 'd'};
    put_be(out, 6, 4);
    put_be(out, 1, 2);
    put_be(out, static_cast<uint32_t>(tracks.size()), 2);
    put_be(out, 480, 2);
    for (const Bytes& t : tracks) {
        out.insert(out.end(), {'M', 'T', 'r', 'k'});
        put_be(out, static_cast<uint32_t>(t.size()), 4);
        out.insert(out.end(), t.begin(), t.end());
    }
    return out;
}

// What the first open of a tune pays: the soundfont and the tune's instruments.
void BM_LoadSoundfont(benchmark::State& state) {
    Bytes bytes = dense_tune();
    MidiFile file;
    const char* error = "";
    midi_file_read(bytes.data(), bytes.size(), &file, &error);
    for (auto _ : state) {
        MidiSynth* synth = midi_synth_create(midi_default_soundfont(), 44100, &error);
        if (!synth) {
            state.SkipWithError(error);
            return;
        }
        midi_synth_prepare(synth, file);
        midi_synth_destroy(synth);
    }
}
BENCHMARK(BM_LoadSoundfont)->Unit(benchmark::kMillisecond);

// Renders the tune second by second, starting again at its end.
void BM_RenderDenseTune(benchmark::State& state) {
    const char* error = "";
    MidiSynth* synth = midi_synth_create(midi_default_soundfont(), 44100, &error);
    if (!synth) {
        state.SkipWithError(error);
        return;
    }
    Bytes bytes = dense_tune();
    MidiFile file;
    midi_file_read(bytes.data(), bytes.size(), &file, &error);
    midi_synth_prepare(synth, file);
    MidiSequencer seq;
    seq.file = &file;
    std::vector<int16_t> out(44100 * 2);
    for (auto _ : state) {
        if (midi_sequencer_render(&seq, synth, out.data(), 44100) < 44100) {
            midi_sequencer_rewind(&seq);
            midi_synth_reset(synth);
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["audio_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    midi_synth_destroy(synth);
}
BENCHMARK(BM_RenderDenseTune)->Unit(benchmark::kMillisecond)->MinTime(5.0);

}  // namespace
BENCHMARK_MAIN();
