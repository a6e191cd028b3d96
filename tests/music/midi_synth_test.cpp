#include "host/common/midi_synth.h"

#include <gtest/gtest.h>

#include <vector>

#include "host/common/soundfont_subset.h"
#include "tests/support/midi_builder.h"
#include "tests/support/temp_dir.h"

namespace {

// Four seconds over several instruments: bank selects, a drum kit other
// than the standard one, and a program change in the middle of the tune.
Bytes ensemble(bool other_sysex) {
    TrackBuilder t;
    if (other_sysex) t.raw(0, {0xF0, 0x05, 0x41, 0x10, 0x42, 0x12, 0xF7});  // not a reset
    t.raw(0, {0xB0, 0, 8}).raw(0, {0xC0, 48});                              // bank 8, strings
    t.raw(0, {0xC1, 73}).raw(0, {0xC9, 25});                                // flute; drum kit 25
    t.raw(0, {0xB2, 0, 99}).raw(0, {0xC2, 33});                             // a bank no soundfont has
    for (int beat = 0; beat < 16; ++beat) {
        if (beat == 8) t.raw(0, {0xC1, 24});  // guitar from the middle
        for (int ch = 0; ch < 3; ++ch) t.note_on(0, ch, 48 + ch * 7 + beat % 5, 100);
        t.note_on(0, 9, 36 + beat % 4, 110);
        t.note_off(230, 0, 48 + beat % 5);
        for (int ch = 1; ch < 3; ++ch) t.note_off(0, ch, 48 + ch * 7 + beat % 5);
        t.note_off(0, 9, 36 + beat % 4);
        t.raw(10, {0xB0, 0x7F, 0});
    }
    t.end(480);
    return midi_file(0, 480, {t});
}

std::vector<int16_t> render(const Bytes& bytes, bool whole) {
    const char* error = "";
    MidiFile file;
    EXPECT_TRUE(midi_file_read(bytes.data(), bytes.size(), &file, &error)) << error;
    MidiSynth* synth = midi_synth_create(midi_default_soundfont(), 44100, &error);
    EXPECT_NE(synth, nullptr) << error;
    std::vector<int16_t> out;
    if (!synth) return out;
    if (whole) midi_synth_load_all(synth);
    midi_synth_prepare(synth, file);
    MidiSequencer seq;
    seq.file = &file;
    std::vector<int16_t> block(4096 * 2);
    while (size_t n = midi_sequencer_render(&seq, synth, block.data(), 4096))
        out.insert(out.end(), block.begin(), block.begin() + 2 * n);
    midi_synth_destroy(synth);
    return out;
}

class MidiSynthSamples : public ::testing::Test {
protected:
    void SetUp() override {
        if (!midi_default_soundfont()) GTEST_SKIP() << "no General MIDI soundfont installed";
    }
    ViewDirs dirs;  // the settings, which could name another soundfont, are looked up here
};

// Only the instruments a tune can select are loaded, and it sounds exactly as
// with every instrument loaded, fallbacks (a missing bank) included; a tune
// that may choose instruments in ways the preview does not follow loads all.
TEST_F(MidiSynthSamples, ATunePreparedWithItsOwnInstrumentsSoundsAsWithAll) {
    for (bool other_sysex : {false, true}) {
        Bytes tune = ensemble(other_sysex);
        std::vector<int16_t> whole = render(tune, true);
        std::vector<int16_t> prepared = render(tune, false);
        ASSERT_GT(whole.size(), 44100u * 2 * 4);
        bool sound = false;
        for (int16_t v : whole) sound = sound || v != 0;
        EXPECT_TRUE(sound);
        EXPECT_TRUE(prepared == whole) << "sysex " << other_sysex;
    }
}

TEST_F(MidiSynthSamples, TheLayoutPlacesEachPresetsSamplesInsideTheSampleData) {
    SoundfontLayout layout;
    ASSERT_TRUE(soundfont_read_layout(midi_default_soundfont(), &layout));
    ASSERT_FALSE(layout.presets.empty());
    uint64_t piano = 0, all = 0;
    for (const SoundfontRange& r : soundfont_ranges_for(layout, {{0, 0}})) piano += r.end - r.begin;
    for (const SoundfontRange& r : soundfont_ranges_for(layout, layout.presets)) {
        EXPECT_GE(r.begin, layout.samples_begin);
        EXPECT_LE(r.end, layout.samples_end);
        EXPECT_LT(r.begin, r.end);
        all += r.end - r.begin;
    }
    EXPECT_GT(piano, 0u);
    EXPECT_LT(piano, all / 4);
}

}  // namespace
