// Standard MIDI Files (format 0 and 1, also wrapped in a RIFF "RMID" file),
// read into one time-ordered list of events with their times in
// microseconds, ready for a sequencer.
//
// The file is outside data: every read is bounded by the buffer, and a
// damaged track ends where the damage starts, so what comes before it still
// plays. Only a file that is not MIDI at all (or that has nothing a player
// could time) is refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct MidiEvent {
    uint64_t time_us;  // from the start of the tune
    uint8_t status;    // 0x80..0xEF: a channel message; 0xF0: a system-exclusive message
    uint8_t data1;
    uint8_t data2;
    uint32_t sysex_offset;  // 0xF0 only: the message's bytes in MidiFile::sysex,
    uint32_t sysex_size;    // without the leading F0 and the closing F7
};

struct MidiFile {
    std::vector<MidiEvent> events;  // by time; simultaneous events in track order
    std::vector<uint8_t> sysex;
    uint64_t length_us = 0;  // up to the last end of track, so trailing silence counts
    uint16_t format = 0;
    uint16_t tracks = 0;   // tracks actually read
    bool damaged = false;  // some track ended early on bad or missing bytes
};

// Reads the file. False with a short English reason (a static text) when the
// data is not a playable MIDI file; out is then empty.
bool midi_file_read(const uint8_t* data, size_t size, MidiFile* out, const char** error);

// Lengths beyond this are cut to it (about 292 000 years: no tune, but no
// overflow either for files whose tempo or delta times are absurd).
constexpr uint64_t MIDI_MAX_TIME_US = uint64_t{1} << 63;
