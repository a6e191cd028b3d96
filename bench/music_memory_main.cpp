// The synthesiser's memory and its longest audio callback, for the music
// memory benchmark (bench/music_memory.sh): plays each tune through the
// sequencer in callbacks of 1024 frames, as SDL's audio thread asks for
// them, and reports per tune the time its instruments took to load, the
// longest callback, and at the end the peak resident memory of the process.
//
// usage: music_memory subset|whole TUNE.mid...
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/common/midi_file.h"
#include "host/common/midi_synth.h"

namespace {

long status_kb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::strlen(field)));
    }
    return -1;
}

double ms_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || (std::strcmp(argv[1], "subset") && std::strcmp(argv[1], "whole"))) {
        std::fprintf(stderr, "usage: music_memory subset|whole TUNE.mid...\n");
        return 2;
    }
    bool whole = std::strcmp(argv[1], "whole") == 0;
    const char* error = "";
    MidiSynth* synth = midi_synth_create(nullptr, 44100, &error);
    if (!synth) {
        std::fprintf(stderr, "music_memory: %s\n", error);
        return 1;
    }
    if (whole) midi_synth_load_all(synth);
    std::vector<int16_t> out(1024 * 2);
    for (int i = 2; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
        MidiFile file;
        if (!midi_file_read(bytes.data(), bytes.size(), &file, &error)) {
            std::fprintf(stderr, "music_memory: %s: %s\n", argv[i], error);
            return 1;
        }
        auto start = std::chrono::steady_clock::now();
        midi_synth_prepare(synth, file);
        double load_ms = ms_since(start);
        midi_synth_reset(synth);
        MidiSequencer seq;
        seq.file = &file;
        double longest = 0;
        for (;;) {
            start = std::chrono::steady_clock::now();
            size_t n = midi_sequencer_render(&seq, synth, out.data(), 1024);
            if (n < 1024) midi_synth_render(synth, out.data() + 2 * n, 1024 - n);
            longest = std::max(longest, ms_since(start));
            if (n < 1024) break;
        }
        std::printf("%s\t%s\tload %.1f ms\tlongest callback %.2f ms\tresident %ld KiB\n", argv[1], argv[i],
                    load_ms, longest, status_kb("VmRSS:"));
    }
    midi_synth_destroy(synth);
    std::printf("%s\tpeak resident %ld KiB\n", argv[1], status_kb("VmHWM:"));
    return 0;
}
