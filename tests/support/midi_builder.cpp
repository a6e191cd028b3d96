/*
 * Builds MIDI bytes in two stages: TrackBuilder gathers one track's events, all through raw(), and
 * midi_file adds the chunk headers. Events must be added in playing order, since each delta counts
 * from the event before it.
 */
#include "tests/support/midi_builder.h"

#include <cstdio>

Bytes midi_vlq(uint32_t value) {
    // Seven bits per byte, highest group first, with the top bit set on all but the last: 300
    // becomes 0x82 0x2C, and 0 a single 0x00.
    Bytes out{static_cast<uint8_t>(value & 0x7F)};
    while (value >>= 7) out.insert(out.begin(), static_cast<uint8_t>(0x80 | (value & 0x7F)));
    return out;
}

TrackBuilder& TrackBuilder::raw(uint32_t delta, std::initializer_list<uint8_t> event) {
    Bytes d = midi_vlq(delta);
    bytes.insert(bytes.end(), d.begin(), d.end());
    bytes.insert(bytes.end(), event.begin(), event.end());
    return *this;
}

TrackBuilder& TrackBuilder::note_on(uint32_t delta, int channel, int key, int velocity) {
    // The channel is 0 to 15; a larger number would spill into the event type bits.
    return raw(delta, {static_cast<uint8_t>(0x90 | channel), static_cast<uint8_t>(key),
                       static_cast<uint8_t>(velocity)});
}

TrackBuilder& TrackBuilder::note_off(uint32_t delta, int channel, int key) {
    return raw(delta, {static_cast<uint8_t>(0x80 | channel), static_cast<uint8_t>(key), 0x40});
}

TrackBuilder& TrackBuilder::tempo(uint32_t delta, uint32_t us) {
    // Three bytes, high one first: 500000 is 07 A1 20. Bits above 24 are dropped.
    return raw(delta, {0xFF, 0x51, 0x03, static_cast<uint8_t>(us >> 16), static_cast<uint8_t>(us >> 8),
                       static_cast<uint8_t>(us)});
}

TrackBuilder& TrackBuilder::end(uint32_t delta) { return raw(delta, {0xFF, 0x2F, 0x00}); }

static void put_be(Bytes& out, uint32_t value, int size) {
    for (int i = size - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

Bytes midi_file(uint16_t format, uint16_t division, const std::vector<TrackBuilder>& tracks) {
    Bytes out{'M', 'T', 'h', 'd'};
    // The header's length covers just the three 2-byte fields that follow.
    put_be(out, 6, 4);
    put_be(out, format, 2);
    put_be(out, static_cast<uint32_t>(tracks.size()), 2);
    put_be(out, division, 2);
    for (const TrackBuilder& t : tracks) {
        out.insert(out.end(), {'M', 'T', 'r', 'k'});
        put_be(out, static_cast<uint32_t>(t.bytes.size()), 4);
        out.insert(out.end(), t.bytes.begin(), t.bytes.end());
    }
    return out;
}

Bytes midi_test_tune(uint32_t length_ms) {
    // 120 bpm at 480 ticks per quarter note: 960 ticks a second.
    uint32_t ticks = length_ms * 960 / 1000;
    TrackBuilder t;
    // No tempo event is needed, as 120 bpm is the MIDI file default. For 400 ms there are 384
    // ticks: the chord ends after 192 and the track 192 later. Subtracting the half, rather than
    // halving twice, keeps an odd total exact.
    t.raw(0, {0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7})  // GM system on
        .raw(0, {0xC0, 0x00})
        .note_on(0, 0, 60, 100)
        .note_on(0, 0, 64, 100)
        .note_on(0, 0, 67, 100)
        .note_off(ticks / 2, 0, 60)
        .note_off(0, 0, 64)
        .note_off(0, 0, 67)
        .end(ticks - ticks / 2);
    return midi_file(0, 480, {t});
}

bool write_bytes(const std::string& host_path, const Bytes& bytes) {
    FILE* f = std::fopen(host_path.c_str(), "wb");
    if (!f) return false;
    // The file is closed whether or not the write succeeded.
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}
