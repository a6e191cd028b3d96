/*
 * Checks the music code by the device commands it causes: the headless host logs them, and
 * commands() hands back those added since it was last asked. The clock is simulated, so pauses and
 * tune lengths are compared exactly, at 20 ms a tick. A test typically plays something, drops the
 * lines that gave with forget_commands(), then compares the next batch in order. The fixture
 * resets the system and writes three short tunes before each test.
 */
#include "music/music.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/common/event_log.h"
#include "host/headless/headless.h"
#include "host/host.h"
#include "platform/message_pump.h"
#include "platform/timer.h"
#include "resources/program.h"
#include "resources/system_reset.h"
#include "tests/support/midi_builder.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr HostWindow MAIN = 1;

// The device commands logged since the last call (the "midi ..." lines).
std::vector<std::string> commands() {
    static size_t seen = 0;
    const std::vector<std::string>& lines = event_log_lines();
    // The mark is static and outlives a test, while the log can start over; a mark past the end
    // then means that all lines are new. Lines of other kinds are skipped but still count as seen.
    if (seen > lines.size()) seen = 0;
    std::vector<std::string> out;
    for (size_t i = seen; i < lines.size(); ++i) {
        if (lines[i].rfind("midi ", 0) == 0) out.push_back(lines[i]);
    }
    seen = lines.size();
    return out;
}

void forget_commands() { commands(); }

struct Music : ::testing::Test {
    ViewDirs dirs;

    // Table tests call this again for each case and rely on it to start from device id 1 with no
    // injected failure left over. The window procedure and the music handler both have to be in
    // place, since the end of a tune reaches the music code as a window message.
    void SetUp() override {
        system_reset();
        headless_reset();
        host_set_window_proc(main_window_proc);
        set_main_window(MAIN, "test");
        install_music_handler();
        tune("music01.mid", 1000);
        // Stored in capitals but asked for as music02, so it opens only if the name lookup ignores
        // case.
        tune("MUSIC02.MID", 3000);
        tune("music00.mid", 500);
        forget_commands();
    }
    void TearDown() override { host_set_window_proc(nullptr); }

    void tune(const std::string& name, uint32_t ms) const {
        ASSERT_TRUE(write_bytes(dirs.medium(name), midi_test_tune(ms)));
    }
};

using Lines = std::vector<std::string>;

TEST_F(Music, ATuneIsOpenedAndPlayedFromItsStart) {
    forget_commands();
    play_music("@a:music01");
    EXPECT_EQ(commands(), (Lines{"midi open D:\\music01.mid -> 1 (1000 ms)", "midi seek 1", "midi play 1"}));
    EXPECT_STREQ(current_tune(), "@a:music01.mid");
    EXPECT_EQ(music_device(), 1u);
    EXPECT_EQ(music_loop_flag(), 1);
    EXPECT_EQ(music_availability(), MUSIC_WORKS);
    EXPECT_EQ(music_busy(), 0);
}

// The request has no extension and current_tune() has one, yet both must count as the same tune,
// or it would start over on each request.
TEST_F(Music, AskingAgainForTheTunePlayingChangesNothing) {
    play_music("@a:music01");
    forget_commands();
    play_music("@a:music01");
    EXPECT_TRUE(commands().empty());
    EXPECT_EQ(music_device(), 1u);
}

TEST_F(Music, ANewTuneClosesTheOldOneAndIgnoresTheNotificationsThatCauses) {
    play_music("@a:music01");
    forget_commands();
    play_music("@a:music02");
    // The stop and close post aborted-play notifications for device 1; they
    // are taken while busy and restart nothing.
    EXPECT_EQ(commands(), (Lines{"midi stop 1", "midi close 1", "midi open D:\\music02.mid -> 2 (3000 ms)",
                                 "midi seek 2", "midi play 2"}));
    EXPECT_STREQ(previous_tune(), "@a:music01.mid");
    pump_messages();
    EXPECT_TRUE(commands().empty());
    EXPECT_EQ(music_device(), 2u);
}

// Restarting reuses the open device, so there is no close or open and the id stays 1. The second
// wait of 50 ticks adds 1.0 s, to 2.2 s in all, which covers the second end at about 2.0 s and not
// a third.
TEST_F(Music, ALoopingTuneStartsAgainWhenItEnds) {
    play_music("@a:music01");
    forget_commands();
    uint64_t start = headless_now_ms();
    wait_ticks(60);  // 1.2 s: the 1-second tune ends once
    EXPECT_EQ(commands(), (Lines{"midi end 1", "midi stop 1", "midi seek 1", "midi play 1"}));
    wait_ticks(50);
    EXPECT_EQ(commands(), (Lines{"midi end 1", "midi stop 1", "midi seek 1", "midi play 1"}));
    EXPECT_GE(headless_now_ms() - start, 2000u);
    EXPECT_EQ(music_device(), 1u);
}

TEST_F(Music, TheEndArrivesAtTheTunesLength) {
    play_music("@a:music02");
    forget_commands();
    uint64_t start = headless_now_ms();
    host_idle();  // no tick runs yet: the clock jumps straight to the end
    EXPECT_EQ(headless_now_ms() - start, 3000u);
    HostMessage msg{};
    ASSERT_TRUE(host_peek_message(&msg, false));
    EXPECT_EQ(msg.window, MAIN);
    EXPECT_EQ(msg.message, MM_MCINOTIFY);
    EXPECT_EQ(msg.wparam, HOST_MIDI_NOTIFY_SUCCESSFUL);
    EXPECT_EQ(msg.lparam & 0xFFFF, 1);
    EXPECT_EQ(commands(), Lines{"midi end 1"});
}

// A tune with loop flag 0 is closed at its end instead of being sought back to the start. 30 ticks
// are 600 ms, past its 500 ms.
TEST_F(Music, TheOpeningTunePlaysOnceAndIsNotAskedForAgain) {
    play_music("@a:MUSIC00");
    EXPECT_EQ(music_loop_flag(), 0);
    forget_commands();
    wait_ticks(30);
    EXPECT_EQ(commands(), (Lines{"midi end 1", "midi stop 1", "midi close 1"}));
    EXPECT_EQ(music_device(), 0u);
    EXPECT_STREQ(current_tune(), "@a:MUSIC00.mid");  // its name stays
    play_music("@a:MUSIC00");
    EXPECT_TRUE(commands().empty());
}

// A stop moves the current name to the previous one, and "*" plays that name with looping on, even
// for a tune that first played once.
TEST_F(Music, StopThenBringBackPlaysThePreviousTuneLooping) {
    play_music("@a:music00");  // the opening tune, once
    play_music("-");
    EXPECT_EQ(music_device(), 0u);
    EXPECT_STREQ(current_tune(), "");
    EXPECT_STREQ(previous_tune(), "@a:music00.mid");
    forget_commands();
    play_music("*");
    EXPECT_EQ(commands(), (Lines{"midi open D:\\music00.mid -> 2 (500 ms)", "midi seek 2", "midi play 2"}));
    EXPECT_STREQ(current_tune(), "@a:music00.mid");
    EXPECT_EQ(music_loop_flag(), 1);  // the loop flag comes from "*" itself
    wait_ticks(30);
    EXPECT_EQ(music_device(), 2u);  // it started again
}

TEST_F(Music, BringingBackBeforeAnyStopFailsLikeAMissingFile) {
    play_music("*");
    EXPECT_EQ(music_availability(), MUSIC_DOUBTFUL);
    EXPECT_EQ(music_device(), 0u);
}

TEST_F(Music, AMissingFileIsTriedFourTimesThenOnceOnLaterRequests) {
    forget_commands();
    uint64_t start = headless_now_ms();
    play_music("@a:nofile");
    EXPECT_EQ(commands(), Lines(4, "midi open D:\\nofile.mid -> error 275"));
    EXPECT_EQ(headless_now_ms() - start, 4u * 50 * 20);  // a pause of 50 ticks after each
    EXPECT_EQ(music_availability(), MUSIC_DOUBTFUL);
    EXPECT_STREQ(current_tune(), "@a:nofile.mid");

    play_music("@a:nofile");  // the failed name is still the current tune
    EXPECT_TRUE(commands().empty());

    // Once availability is doubtful a missing file gets one attempt and one pause, 1000 ms rather
    // than 4000.
    start = headless_now_ms();
    play_music("@a:other");
    EXPECT_EQ(commands(), Lines{"midi open D:\\other.mid -> error 275"});
    EXPECT_EQ(headless_now_ms() - start, 50u * 20);

    play_music("@a:music01");  // a file that is there still plays
    // The failed opens used up no device id, so this tune gets 1; its success does not lift the
    // doubt.
    EXPECT_EQ(music_device(), 1u);
    EXPECT_EQ(music_availability(), MUSIC_DOUBTFUL);
}

// HOST_MIDI_ERROR_UNUSABLE still goes through the open's four attempts, while a seek or play that
// fails with it gives up after one open. Afterwards availability is MUSIC_UNAVAILABLE and requests
// no longer reach the device.
TEST_F(Music, ErrorValueTwoSwitchesMusicOff) {
    struct Case {
        const char* name;
        HeadlessMidiCommand command;
        int opens;
    };
    const Case cases[] = {
        {"open", HeadlessMidiCommand::open, 4},
        {"seek", HeadlessMidiCommand::seek, 1},
        {"play", HeadlessMidiCommand::play, 1},
    };
    for (const Case& c : cases) {
        SetUp();
        // A count of -1 makes the command fail every time, where the 2 in the retry test lets the
        // third attempt through.
        headless_midi_fail(c.command, HOST_MIDI_ERROR_UNUSABLE, -1);
        forget_commands();
        play_music("@a:music01");
        int opens = 0;
        for (const std::string& line : commands()) opens += line.rfind("midi open", 0) == 0;
        EXPECT_EQ(opens, c.opens) << c.name;
        EXPECT_EQ(music_availability(), MUSIC_UNAVAILABLE) << c.name;
        EXPECT_EQ(music_device(), 0u) << c.name;
        // With music off this returns 1 without a device being opened; the check for no commands
        // below covers this call and the next.
        EXPECT_EQ(open_and_play("music02.mid", 1), 1u) << c.name;
        play_music("@a:music02");
        EXPECT_TRUE(commands().empty()) << c.name;  // nothing is tried any more
    }
}

// Only the failing command is repeated, so the log shows one open and one seek. Two failures cost
// two pauses of 50 ticks, 2000 ms.
TEST_F(Music, FailedCommandsAreRetriedAfterAPause) {
    headless_midi_fail(HeadlessMidiCommand::play, 300, 2);
    forget_commands();
    uint64_t start = headless_now_ms();
    play_music("@a:music01");
    EXPECT_EQ(commands(), (Lines{"midi open D:\\music01.mid -> 1 (1000 ms)", "midi seek 1",
                                 "midi play 1 -> error 300", "midi play 1 -> error 300", "midi play 1"}));
    EXPECT_EQ(headless_now_ms() - start, 2u * 50 * 20);
    EXPECT_EQ(music_device(), 1u);

    // A play that keeps failing closes the device; music stays on.
    headless_midi_fail(HeadlessMidiCommand::play, 300, -1);
    play_music("@a:music02");
    EXPECT_EQ(music_device(), 0u);
    EXPECT_EQ(music_availability(), MUSIC_WORKS);
}

// The handler goes by the message and the low 16 bits of lparam, so 0x70000001 is device 1, while
// the kind changes nothing. Since an aborted play restarts the tune too, play_music() has to count
// as busy while it stops a device itself.
TEST_F(Music, TheNotificationHandlerActsOnTheOpenDevicesIdWhateverTheKind) {
    struct Case {
        const char* name;
        const char* tune;
        uint32_t message;
        uintptr_t kind;
        intptr_t lparam;  // with the open device 1
        int handled;
        Lines lines;
    };
    const Lines restart{"midi stop 1", "midi seek 1", "midi play 1"};
    // In the last case both lparam and the device id are 0; that must not count as a match, or a
    // restart would run with nothing open.
    const Case cases[] = {
        {"end", "@a:music01", MM_MCINOTIFY, HOST_MIDI_NOTIFY_SUCCESSFUL, 1, 1, restart},
        {"aborted", "@a:music01", MM_MCINOTIFY, HOST_MIDI_NOTIFY_ABORTED, 1, 1, restart},
        {"superseded", "@a:music01", MM_MCINOTIFY, HOST_MIDI_NOTIFY_SUPERSEDED, 1, 1, restart},
        {"high word set", "@a:music01", MM_MCINOTIFY, HOST_MIDI_NOTIFY_SUCCESSFUL, 0x70000001, 1, restart},
        {"another device", "@a:music01", MM_MCINOTIFY, HOST_MIDI_NOTIFY_SUCCESSFUL, 2, 0, {}},
        {"another message", "@a:music01", WM_TIMER, HOST_MIDI_NOTIFY_SUCCESSFUL, 1, 0, {}},
        {"tune played once",
         "@a:music00",
         MM_MCINOTIFY,
         HOST_MIDI_NOTIFY_SUCCESSFUL,
         1,
         1,
         {"midi stop 1", "midi close 1"}},
        {"nothing open", nullptr, MM_MCINOTIFY, HOST_MIDI_NOTIFY_SUCCESSFUL, 0, 0, {}},
    };
    for (const Case& c : cases) {
        SetUp();
        if (c.tune) play_music(c.tune);
        forget_commands();
        EXPECT_EQ(music_notify_handler(MAIN, c.message, c.kind, c.lparam), c.handled) << c.name;
        EXPECT_EQ(commands(), c.lines) << c.name;
        EXPECT_EQ(music_busy(), 0) << c.name;
    }
}

// Stop and close get four attempts with a pause after each, 4000 ms, and then play_music() goes on
// regardless. Device 1 is dropped even if it never closed, so the new tune opens as device 2.
TEST_F(Music, StopAndCloseThatKeepFailingNeverLockMusicOut) {
    struct Case {
        HeadlessMidiCommand command;
        const char* failure;  // each attempt's line
    };
    const Case cases[] = {
        {HeadlessMidiCommand::stop, "midi stop 1 -> error 300"},
        {HeadlessMidiCommand::close, "midi close 1 -> error 300"},
    };
    for (const Case& c : cases) {
        SetUp();
        play_music("@a:music01");
        headless_midi_fail(c.command, 300, -1);
        forget_commands();
        uint64_t start = headless_now_ms();
        play_music("@a:music02");
        // Kept in a variable because commands() returns each line only once.
        Lines lines = commands();
        EXPECT_EQ(std::count(lines.begin(), lines.end(), c.failure), 4) << c.failure;
        EXPECT_EQ(headless_now_ms() - start, 4u * 50 * 20) << c.failure;
        // The device id is given up whatever the close said; the new tune
        // plays on a device of its own.
        EXPECT_EQ(music_device(), 2u) << c.failure;
        EXPECT_EQ(music_loop_flag(), 1) << c.failure;
        EXPECT_EQ(lines.back(), "midi play 2") << c.failure;
    }
}

// With .mid the longest name is 31 characters. The file is written under the full name, so a name
// cut short would fail to open.
TEST_F(Music, TuneNamesUpToTwentySevenCharacters) {
    std::string name(27, 'a');
    tune(name + ".mid", 1000);
    play_music(name.c_str());
    EXPECT_EQ(std::string(current_tune()), name + ".mid");
    EXPECT_EQ(music_device(), 1u);

    // One more would not fit: the tune playing stops and nothing is opened.
    forget_commands();
    play_music((name + "b").c_str());
    EXPECT_EQ(commands(), (Lines{"midi stop 1", "midi close 1"}));
    EXPECT_STREQ(current_tune(), "");
}

// Each restart ends at once and brings another notification. If a wait went on until no message
// was left, it would never return, so a failure here shows as a hang.
TEST_F(Music, ATuneOfNoLengthLoopsWithoutStallingTheGame) {
    TrackBuilder empty;
    ASSERT_TRUE(write_bytes(dirs.medium("silent.mid"), midi_file(0, 96, {empty})));
    play_music("silent");
    wait_ticks(2);  // returns, although the tune ends again every millisecond
    EXPECT_EQ(music_device(), 1u);
}

TEST_F(Music, TheExitHandlerClosesTheDevice) {
    play_music("@a:music01");
    close_music();
    EXPECT_EQ(music_device(), 0u);
    // The length reads 0 for a device that is not open, which shows that the close reached the
    // host and did not just clear music_device().
    EXPECT_EQ(host_midi_length_ms(1), 0u);  // closed on the device too
}

}  // namespace
