// The headless sequencer device: the error values and notifications that the
// music module's retries and busy counter depend on.
#include <gtest/gtest.h>

#include <vector>

#include "host/headless/headless.h"
#include "host/host.h"
#include "tests/support/midi_builder.h"
#include "tests/support/temp_dir.h"

namespace {

// Not a real window: the value only has to come back in the notifications.
constexpr HostWindow WINDOW = 7;

struct MidiDevice : ::testing::Test {
    ViewDirs dirs;
    void SetUp() override {
        headless_reset();
        ASSERT_TRUE(write_bytes(dirs.medium("TUNE.MID"), midi_test_tune(1000)));
    }
};

// Takes the messages off the queue, so that a later call sees only what was posted in between.
std::vector<HostMessage> take_messages() {
    std::vector<HostMessage> out;
    HostMessage m;
    while (host_peek_message(&m, true)) out.push_back(m);
    return out;
}

// The music module switches itself off for good on error value two, so a missing or malformed file
// must give another one. A path that climbs out of the medium is reported like a missing file.
TEST_F(MidiDevice, OpenGivesErrorValuesOtherThanTwo) {
    ASSERT_TRUE(write_bytes(dirs.medium("text.mid"), Bytes{'h', 'e', 'l', 'l', 'o'}));
    uint32_t device = 0;
    EXPECT_EQ(host_midi_open("D:\\none.mid", &device), HOST_MIDI_ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(host_midi_open("D:\\text.mid", &device), HOST_MIDI_ERROR_INVALID_FILE);
    EXPECT_EQ(host_midi_open("D:\\..\\..\\etc\\passwd", &device), HOST_MIDI_ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(host_midi_seek_start(9), HOST_MIDI_ERROR_INVALID_DEVICE);
    EXPECT_EQ(host_midi_play(0, WINDOW), HOST_MIDI_ERROR_INVALID_DEVICE);
    ASSERT_EQ(host_midi_open("d:\\tune.mid", &device), HOST_MIDI_OK);  // any case
    EXPECT_EQ(host_midi_length_ms(device), 1000u);
}

TEST_F(MidiDevice, NotificationsTellHowAPlayEnded) {
    uint32_t device = 0;
    ASSERT_EQ(host_midi_open("D:\\tune.mid", &device), HOST_MIDI_OK);
    struct Step {
        const char* name;
        uint32_t (*command)(uint32_t device);
        uintptr_t flag;  // 0: no notification
    };
    // The steps share one device and depend on their order: each starts from the state the one
    // before left, such as "seek", which needs the play above it to abort. The play before the
    // loop is the one that the first step supersedes.
    const Step steps[] = {
        {"play over a play", [](uint32_t d) { return host_midi_play(d, WINDOW); },
         HOST_MIDI_NOTIFY_SUPERSEDED},
        {"stop", host_midi_stop, HOST_MIDI_NOTIFY_ABORTED},
        {"stop when stopped", host_midi_stop, 0},
        {"play", [](uint32_t d) { return host_midi_play(d, WINDOW); }, 0},
        {"seek", host_midi_seek_start, HOST_MIDI_NOTIFY_ABORTED},
        {"play again", [](uint32_t d) { return host_midi_play(d, WINDOW); }, 0},
        {"close", host_midi_close, HOST_MIDI_NOTIFY_ABORTED},
    };
    ASSERT_EQ(host_midi_play(device, WINDOW), HOST_MIDI_OK);
    for (const Step& s : steps) {
        // Drops what is still queued, so the messages counted below come from this step alone.
        take_messages();
        EXPECT_EQ(s.command(device), HOST_MIDI_OK) << s.name;
        std::vector<HostMessage> got = take_messages();
        if (s.flag == 0) {
            EXPECT_TRUE(got.empty()) << s.name;
            continue;
        }
        ASSERT_EQ(got.size(), 1u) << s.name;
        EXPECT_EQ(got[0].window, WINDOW) << s.name;
        EXPECT_EQ(got[0].message, MM_MCINOTIFY) << s.name;
        EXPECT_EQ(got[0].wparam, s.flag) << s.name;
        EXPECT_EQ(got[0].lparam, static_cast<intptr_t>(device)) << s.name;
    }
    EXPECT_EQ(host_midi_stop(device), HOST_MIDI_ERROR_INVALID_DEVICE);  // closed
}

TEST_F(MidiDevice, AStoppedTunePlaysOnFromWhereItStood) {
    uint32_t device = 0;
    ASSERT_EQ(host_midi_open("D:\\tune.mid", &device), HOST_MIDI_OK);
    host_midi_play(device, WINDOW);
    host_set_window_proc(nullptr);
    // No timer runs: each idle jumps the clock to the tune's end. Stop
    // before that, resume, and the end comes after the rest of the tune.
    uint64_t start = headless_now_ms();
    host_idle();
    EXPECT_EQ(headless_now_ms() - start, 1000u);
    take_messages();
    // The tune stands at its end after the first idle, and a play goes on from where it stands, so
    // it must go back to the start first.
    host_midi_seek_start(device);
    host_midi_play(device, WINDOW);
    host_midi_stop(device);
    host_midi_play(device, WINDOW);
    // Removes the notification of the stop above, leaving the end of the tune as the only message
    // to come.
    take_messages();
    start = headless_now_ms();
    host_idle();
    // No time passed between play and stop, so the tune still stood at 0 and its whole 1000 ms
    // remain.
    EXPECT_EQ(headless_now_ms() - start, 1000u);
    std::vector<HostMessage> got = take_messages();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].wparam, HOST_MIDI_NOTIFY_SUCCESSFUL);
}

TEST_F(MidiDevice, DeviceIdsStayWithinTheLowWord) {
    uint32_t device = 0;
    Bytes tune = midi_test_tune(10);
    uint32_t last = 0;
    // These are 65537 opens for the 65535 ids from 1 to 0xFFFF, so the numbering has to start
    // again, and without giving 0. The limit matters because a notification is matched by the low
    // word of its lparam.
    for (int i = 0; i < 0x10001; ++i) {
        ASSERT_EQ(host_midi_open_memory(tune.data(), tune.size(), &device), HOST_MIDI_OK);
        ASSERT_GE(device, 1u);
        ASSERT_LE(device, 0xFFFFu);
        ASSERT_NE(device, last);
        last = device;
        host_midi_close(device);
    }
}

}  // namespace
