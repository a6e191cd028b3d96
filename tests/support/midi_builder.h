// Small Standard MIDI Files built byte by byte for the tests.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

// One track's events: each call appends a delta time and an event.
struct TrackBuilder {
    Bytes bytes;
    TrackBuilder& raw(uint32_t delta, std::initializer_list<uint8_t> event);
    TrackBuilder& note_on(uint32_t delta, int channel, int key, int velocity);
    TrackBuilder& note_off(uint32_t delta, int channel, int key);
    TrackBuilder& tempo(uint32_t delta, uint32_t us_per_quarter);
    TrackBuilder& end(uint32_t delta);
};

Bytes midi_vlq(uint32_t value);
// "MThd" with the format, the track count and the division, then one "MTrk"
// per track.
Bytes midi_file(uint16_t format, uint16_t division, const std::vector<TrackBuilder>& tracks);
// A one-track tune of about length_ms at 120 bpm, division 480: a chord held
// from the start to half its length, then silence up to the end of track.
Bytes midi_test_tune(uint32_t length_ms);
// Writes bytes to a host file; false on failure.
bool write_bytes(const std::string& host_path, const Bytes& bytes);
