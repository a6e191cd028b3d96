/*
 * Builds small MIDI files in memory and checks what midi_file_read makes of them: events of all
 * tracks merged in time order, with times in microseconds, and a total length. TrackBuilder writes
 * the events of a track, midi_file wraps the tracks in a header, and read_ok parses the bytes.
 * Damage inside a track keeps the events before it and sets a flag, while a file without a usable
 * header or track is refused with an error text.
 */
#include "host/common/midi_file.h"

#include <gtest/gtest.h>

#include "tests/support/midi_builder.h"

namespace {

// Uses EXPECT, since ASSERT cannot leave a function that returns a value; after a failure the test
// goes on with whatever the file holds.
MidiFile read_ok(const Bytes& bytes) {
    MidiFile file;
    const char* error = nullptr;
    EXPECT_TRUE(midi_file_read(bytes.data(), bytes.size(), &file, &error)) << error;
    return file;
}

TEST(MidiFile, LengthRunsToTheEndOfTrackIncludingTrailingSilence) {
    // Default tempo 120 bpm, 96 ticks a quarter: a note of half a second,
    // then half a second of nothing before the end of track.
    TrackBuilder t;
    t.note_on(0, 0, 60, 100).note_off(96, 0, 60).end(96);
    MidiFile file = read_ok(midi_file(0, 96, {t}));
    ASSERT_EQ(file.events.size(), 2u);
    EXPECT_EQ(file.events[0].time_us, 0u);
    EXPECT_EQ(file.events[1].time_us, 500000u);
    EXPECT_EQ(file.length_us, 1000000u);
    EXPECT_FALSE(file.damaged);
}

TEST(MidiFile, TempoChangesOfTheFirstTrackTimeEveryTrack) {
    TrackBuilder conductor, music;
    // Tempo is in microseconds a quarter. The first 96 ticks take 1 s and the last 192, two
    // quarters, take 0.25 s each, so this track ends at 1.5 s. The music track ends earlier, at
    // tick 192.
    conductor.tempo(0, 1000000).tempo(96, 250000).end(192);
    music.note_on(96, 1, 60, 1).note_on(96, 1, 62, 1).end(0);
    MidiFile file = read_ok(midi_file(1, 96, {conductor, music}));
    ASSERT_EQ(file.events.size(), 2u);
    EXPECT_EQ(file.events[0].time_us, 1000000u);  // one quarter at 1 s
    EXPECT_EQ(file.events[1].time_us, 1250000u);  // then one at 0.25 s
    EXPECT_EQ(file.length_us, 1500000u);          // the longest track wins
    EXPECT_EQ(file.tracks, 2u);
}

TEST(MidiFile, SimultaneousEventsKeepTrackOrder) {
    TrackBuilder a, b;
    a.raw(10, {0xB0, 7, 100}).end(0);
    b.raw(10, {0xC1, 5}).end(0);
    // The tracks are passed as b, then a, so the program change of b comes first although both
    // events fall on tick 10.
    MidiFile file = read_ok(midi_file(1, 96, {b, a}));
    ASSERT_EQ(file.events.size(), 2u);
    EXPECT_EQ(file.events[0].status, 0xC1);
    EXPECT_EQ(file.events[1].status, 0xB0);
}

TEST(MidiFile, RunningStatusAndNoteOnWithoutVelocity) {
    TrackBuilder t;
    // The second and third events leave out the status byte and reuse 0x93. A program change has
    // one data byte, so the lone 5 is a complete event under 0xC3.
    t.raw(0, {0x93, 60, 100}).raw(10, {60, 0}).raw(10, {64, 90}).raw(0, {0xC3, 4}).raw(0, {5}).end(0);
    MidiFile file = read_ok(midi_file(0, 96, {t}));
    ASSERT_EQ(file.events.size(), 5u);
    EXPECT_EQ(file.events[1].status, 0x83);  // velocity 0 became a note-off
    EXPECT_EQ(file.events[1].data1, 60);
    EXPECT_EQ(file.events[2].status, 0x93);
    EXPECT_EQ(file.events[2].data2, 90);
    EXPECT_EQ(file.events[4].status, 0xC3);  // one data byte under running status
    EXPECT_EQ(file.events[4].data1, 5);
}

TEST(MidiFile, SysexIsKeptAndMetaEventsAreSkipped) {
    TrackBuilder t;
    t.raw(0, {0xFF, 0x03, 0x04, 'S', 'o', 'n', 'g'})
        .raw(0, {0xF0, 0x0A, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7})  // GS reset
        .raw(0, {0xF7, 0x02, 0x01, 0x02})  // an escape: not a message of its own
        .raw(0, {0xF0, 0x02, 0x7E, 0x7F})  // split message without its F7: skipped
        .end(0);
    MidiFile file = read_ok(midi_file(0, 96, {t}));
    ASSERT_EQ(file.events.size(), 1u);
    const MidiEvent& e = file.events[0];
    EXPECT_EQ(e.status, 0xF0);
    // The stated length of 10 includes the closing F7, which is not stored. The leading F0 is kept
    // as the status, so 9 bytes remain, from 0x41 to 0x41.
    ASSERT_EQ(e.sysex_size, 9u);
    EXPECT_EQ(file.sysex[e.sysex_offset], 0x41);
    EXPECT_EQ(file.sysex[e.sysex_offset + 8], 0x41);
}

TEST(MidiFile, SmpteDivisionCountsFramesNotQuarters) {
    // 25 frames a second, 40 ticks a frame: one tick is 1 ms whatever the tempo.
    TrackBuilder t;
    t.tempo(0, 1234567).note_on(250, 0, 60, 1).end(750);
    // The high byte E7 is -25 as a signed byte, for 25 frames, and the low byte 28 is 40 ticks.
    // That makes 1000 ticks a second, so the tempo event has no effect.
    MidiFile file = read_ok(midi_file(0, 0xE728, {t}));
    ASSERT_EQ(file.events.size(), 1u);
    EXPECT_EQ(file.events[0].time_us, 250000u);
    EXPECT_EQ(file.length_us, 1000000u);
}

TEST(MidiFile, RiffWrappedFileIsRead) {
    TrackBuilder t;
    t.note_on(0, 0, 60, 1).end(96);
    Bytes smf = midi_file(0, 96, {t});
    // The RIFF size field stays 0 and the file is still read; the length of the data chunk is
    // filled in below.
    Bytes riff{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'R', 'M', 'I', 'D', 'd', 'a', 't', 'a'};
    uint32_t n = static_cast<uint32_t>(smf.size());
    // RIFF lengths are little-endian, unlike the big-endian ones inside the MIDI file.
    riff.insert(riff.end(), {uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(n >> 24)});
    riff.insert(riff.end(), smf.begin(), smf.end());
    EXPECT_EQ(read_ok(riff).length_us, 500000u);
}

// Damaged tracks keep what came before the damage.
TEST(MidiFile, DamagedTracksPlayUpToTheDamage) {
    struct Case {
        const char* name;
        std::initializer_list<uint8_t> tail;
    };
    // Each tail begins with a delta time and is placed behind two good events. A delta time may
    // have four bytes at most, and a meta event ends running status.
    const Case cases[] = {
        {"data byte without running status after a meta event", {0x00, 0xFF, 0x01, 0x00, 0x00, 0x40, 0x40}},
        {"delta time of five bytes", {0x81, 0x81, 0x81, 0x81, 0x01, 0x90, 0x40, 0x40}},
        {"status byte inside the data", {0x00, 0x90, 0x40, 0x90}},
        {"meta event longer than the track", {0x00, 0xFF, 0x01, 0x7F, 'x'}},
        {"system common message", {0x00, 0xF2, 0x00, 0x00}},
        {"track cut inside an event", {0x00, 0x90, 0x40}},
    };
    for (const Case& c : cases) {
        TrackBuilder t;
        t.note_on(0, 0, 60, 100).note_off(96, 0, 60);
        // Added as raw bytes, with no end of track behind them.
        t.bytes.insert(t.bytes.end(), c.tail.begin(), c.tail.end());
        MidiFile file = read_ok(midi_file(0, 96, {t}));
        EXPECT_TRUE(file.damaged) << c.name;
        EXPECT_EQ(file.events.size(), 2u) << c.name;
        // The length stops at the last good event, 96 ticks or half a second in.
        EXPECT_EQ(file.length_us, 500000u) << c.name;
    }
}

TEST(MidiFile, ChunkLongerThanTheFileIsReadAsFarAsItGoes) {
    TrackBuilder t;
    t.note_on(0, 0, 60, 100).note_off(96, 0, 60).end(0);
    Bytes bytes = midi_file(0, 96, {t});
    // The header takes 14 bytes and the track's name 4 more, so this is the lowest byte of the
    // big-endian length. The track now claims 127 bytes, more than follow.
    bytes[14 + 7] = 0x7F;  // the track's length
    MidiFile file = read_ok(bytes);
    EXPECT_TRUE(file.damaged);
    EXPECT_EQ(file.events.size(), 2u);
}

TEST(MidiFile, AbsurdTimesNeitherOverflowNorStall) {
    // The slowest tempo, the largest delta times, the smallest division.
    TrackBuilder t;
    t.tempo(0, 0xFFFFFF);
    // Each gap is 268435455 ticks, the most that four bytes of 7 bits can hold. At 16777215
    // microseconds a tick that is about 4.5e15 microseconds, far beyond 32 bits.
    for (int i = 0; i < 64; ++i) t.note_on(0x0FFFFFFF, 0, 60, 1);
    MidiFile file = read_ok(midi_file(0, 1, {t}));
    EXPECT_LE(file.length_us, MIDI_MAX_TIME_US);
    ASSERT_FALSE(file.events.empty());
    // Times must not run backwards, even where they reach the limit.
    for (size_t i = 1; i < file.events.size(); ++i)
        EXPECT_GE(file.events[i].time_us, file.events[i - 1].time_us);

    // A tempo of 0 is read as the fastest possible, not as a stop of time.
    TrackBuilder zero;
    zero.tempo(0, 0).note_on(96, 0, 60, 1).end(96);
    // Two quarters at 1 microsecond each.
    EXPECT_EQ(read_ok(midi_file(0, 96, {zero})).length_us, 2u);
}

TEST(MidiFile, EmptyTracksGiveATuneOfNoLength) {
    // These tracks lack even an end of track, yet the file is accepted and both are counted.
    MidiFile file = read_ok(midi_file(1, 96, {TrackBuilder{}, TrackBuilder{}}));
    EXPECT_TRUE(file.events.empty());
    EXPECT_EQ(file.length_us, 0u);
    EXPECT_EQ(file.tracks, 2u);
}

TEST(MidiFile, FilesThatAreNotPlayableAreRefused) {
    TrackBuilder t;
    t.end(0);
    Bytes good = midi_file(0, 96, {t});
    // Returns a changed copy, so each case starts from the same good file and differs in one
    // place.
    auto with = [&](size_t at, uint8_t value) {
        Bytes b = good;
        b[at] = value;
        return b;
    };
    struct Case {
        const char* name;
        Bytes bytes;
    };
    // Bytes 0 to 3 hold the name, 4 to 7 the header length, 8 and 9 the format, 12 and 13 the
    // division. A complete header is 14 bytes, so 13 is one short and exactly 14 leaves no track.
    // The last case has a chunk that claims far more bytes than there are.
    const Case cases[] = {
        {"empty", {}},
        {"header only", Bytes(good.begin(), good.begin() + 13)},
        {"not MThd", with(0, 'X')},
        {"header length below 6", with(7, 5)},
        {"format 2", with(9, 2)},
        {"division 0",
         [&] {
             Bytes b = with(12, 0);
             // The good file has 96 in this byte, so clearing the high byte alone would not make
             // the division 0.
             b[13] = 0;
             return b;
         }()},
        {"SMPTE with 0 ticks a frame",
         [&] {
             Bytes b = with(12, 0xE7);
             b[13] = 0;
             return b;
         }()},
        {"no tracks", Bytes(good.begin(), good.begin() + 14)},
        {"RIFF without data",
         {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'R', 'M', 'I', 'D', 'L', 'I', 'S', 'T', 0xFF, 0xFF, 0xFF, 0x7F}},
    };
    for (const Case& c : cases) {
        MidiFile file;
        // Starts as null so that the check below shows the reader set a text.
        const char* error = nullptr;
        EXPECT_FALSE(midi_file_read(c.bytes.data(), c.bytes.size(), &file, &error)) << c.name;
        EXPECT_NE(error, nullptr) << c.name;
        EXPECT_TRUE(file.events.empty()) << c.name;
    }
}

}  // namespace
