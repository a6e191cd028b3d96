// The port's settings (section Port of RIVOVORO.INI) and its options window
// (Ctrl+O), on the headless game through novari-kit game: what is read,
// what the window shows and writes, and what each setting does.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "game/port_settings.h"
#include "tests/support/game_medium.h"
#include "tests/support/run_kit.h"
#include "tests/support/temp_dir.h"

namespace {

// Outcome of one finished run: the kit's exit code, the event log read back from disk, and the
// kit's error output, which tests print when the exit code is wrong.
struct GameRun {
    int exit_code;
    std::string log;
    std::string err;
};

// Base text that write_settings puts before the port's keys. It has no [Port] section, so a
// "[Port]" found after a run that was given none was written by the game. It ends in a line break
// so that an appended section starts on its own line.
constexpr const char* WINDOWED =
    "[NOVARIKETO]\r\nInstalled=1\r\nWinShow=Normal\r\nWinPosX=10\r\nWinPosY=10\r\n"
    "WinWidth=640\r\nWinHeight=400\r\n";

// Each test has its own directory holding the medium, the prefix, the script and the log. The
// settings file stays there between calls of run(), so a second run() in a test acts as the next
// start of the game and sees what the first one stored.
class PortOptions : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        // A fatal failure here makes googletest skip the test body, so no game is started on a
        // half-written medium.
        ASSERT_TRUE(write_game_medium(dir.path("medium"), &error)) << error;
        write_settings("");
    }
    // The argument brings its own section header, so a case can spell it "[port]" or leave the
    // section out with an empty string.
    void write_settings(const std::string& port) { dir.write(INI, std::string(WINDOWED) + port); }
    // Plays the script to its end before returning, so the log and the settings file can be read
    // straight afterwards. The screen size matters only to tests about window sizes.
    GameRun run(const std::string& script, const std::string& screen = "2560x1600") {
        dir.write("script.txt", script);
        KitRun kit = run_kit({"game", dir.path("medium"), "--prefix", dir.path("prefix"), "--script",
                              dir.path("script.txt"), "--log", dir.path("log.txt"), "--screen", screen});
        // Without a log file the log is empty, so a run that ended early shows up in the checks
        // together with its error output.
        return GameRun{kit.exit_code, dir.exists("log.txt") ? dir.read("log.txt") : "", kit.err};
    }
    std::string settings() { return dir.read(INI); }
    static constexpr const char* INI = "prefix/drive_c/WINDOWS/RIVOVORO.INI";
    TempDir dir;
};

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Ctrl+O during the logo, the lines given for the window, then its answer.
std::string in_options(const std::string& lines, const char* answer = "ok") {
    // The lines must end in a line break of their own, since the answer is appended directly
    // behind them. Ctrl is held from before O is pressed until after it is released.
    return "wait 30\npress Ctrl\npress O\nrelease O\nrelease Ctrl\n" + lines + "answer " + answer + "\n";
}
// A close request, confirmed: the game stores the window and ends with 0.
constexpr const char* QUIT = "wait 5\nanswer ok\nclose\nwait 50\n";

TEST(PortSettingsValues, TextsOfTheSettingsFile) {
    // Leading blanks and a trailing "%" are ignored, numbers are clamped to 0..100, and text
    // without a number gives the default 100, not 0. 4294967336 is 2^32 + 40: arithmetic that
    // wrapped at 32 bits would turn it into 40 instead of the 100 expected.
    struct Case {
        const char* text;
        int volume;
    } volumes[] = {{"", 100},    {"40", 40},           {" 40%", 40},        {"0", 0},
                   {"100", 100}, {"250", 100},         {"-3", 0},           {"abc", 100},
                   {"+7", 7},    {"99999999999", 100}, {"4294967336", 100}, {"\t12", 12}};
    for (const Case& c : volumes) EXPECT_EQ(port_volume_from_text(c.text), c.volume) << c.text;
    EXPECT_EQ(port_scaling_from_text("fit"), HOST_SCALING_FIT);
    EXPECT_EQ(port_scaling_from_text("WHOLE"), HOST_SCALING_WHOLE);
    EXPECT_EQ(port_scaling_from_text("Stretch"), HOST_SCALING_STRETCH);
    // Case is ignored but the whole text must match: "whole " with its blank and "stretched" with
    // its extra letters both fall back to fit.
    for (const char* absurd : {"", "zoom", "whole ", "stretched", "2"})
        EXPECT_EQ(port_scaling_from_text(absurd), HOST_SCALING_FIT) << absurd;
    EXPECT_TRUE(port_instant_from_text("Instant"));
    for (const char* other : {"", "scenario", "fast", "instantly", "1"})
        EXPECT_FALSE(port_instant_from_text(other));
}

TEST_F(PortOptions, AtTheirDefaultsNothingIsAppliedAndNothingWritten) {
    // This run never opens the window. Its exit still stores the window placement in the same
    // file, which must not bring a [Port] section along.
    GameRun r = run(QUIT);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_FALSE(has(r.log, "midi volume")) << r.log;
    EXPECT_FALSE(has(r.log, "full-screen scaling")) << r.log;
    EXPECT_FALSE(has(settings(), "[Port]")) << settings();
    // Opened and confirmed unchanged: still nothing written.
    r = run(in_options("") + QUIT);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    // The size comes from WINDOWED; the other values are the defaults used when their keys are
    // missing.
    EXPECT_TRUE(has(r.log,
                    "options: open: volume 100, mute off, soundfont \"\", scaling fit, "
                    "text scenario, size 640x400"))
        << r.log;
    EXPECT_FALSE(has(settings(), "[Port]")) << settings();
}

// What the window shows after start is what was read: absurd values are
// clamped or give the default, and a start applies what differs.
TEST_F(PortOptions, SettingsReadAtStartAreCheckedAndApplied) {
    // Each case is a complete section and a part of the line logged when the window opens. Only
    // "1" switches MusicMute or AutoMode on; "yes" reads as off. With volume 35 and mute on, the
    // window still shows 35 while the device gets 0.
    struct Case {
        const char* port;
        const char* shown;
        const char* applied;  // a log line at start, or null for none
    } cases[] = {
        {"[Port]\r\nMusicVolume=250\r\n", "volume 100, mute off", nullptr},
        {"[Port]\r\nMusicVolume=-3\r\n", "volume 0, mute off", "midi volume 0"},
        {"[Port]\r\nMusicVolume=loud\r\n", "volume 100, mute off", nullptr},
        {"[Port]\r\nMusicVolume=35\r\nMusicMute=1\r\n", "volume 35, mute on", "midi volume 0"},
        {"[Port]\r\nMusicVolume=35\r\nMusicMute=yes\r\n", "volume 35, mute off", "midi volume 35"},
        {"[port]\r\nscaling=WHOLE\r\n", "scaling whole", "window: full-screen scaling whole"},
        {"[Port]\r\nScaling=zoom\r\n", "scaling fit", nullptr},
        {"[Port]\r\nTextSpeed=Instant\r\n", "text instant", nullptr},
        {"[Port]\r\nTextSpeed=fast\r\n", "text scenario", nullptr},
        {"[Port]\r\nAutoMode=1\r\n", "auto on", "reading: auto mode on"},
        {"[Port]\r\nAutoMode=yes\r\n", "auto off", nullptr},
        {"[Port]\r\nSoundFont=\"/no/such.sf2\"\r\n", "soundfont \"/no/such.sf2\"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.port);
        write_settings(c.port);
        // The window is cancelled, so it applies nothing itself and the log shows the work of the
        // start.
        GameRun r = run(in_options("", "cancel") + QUIT);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_TRUE(has(r.log, c.shown)) << r.log;
        if (c.applied) {
            // A missing line gives npos, the largest size_t, so this one comparison fails both
            // when the line is absent and when it comes after the window opened.
            size_t at = r.log.find(c.applied);
            EXPECT_LT(at, r.log.find("options: open")) << r.log;
        } else {
            // For the volume only the part of the log before the window opened counts; a scaling
            // line must not appear anywhere in the run.
            EXPECT_FALSE(has(r.log.substr(0, r.log.find("options: open")), "midi volume")) << r.log;
            EXPECT_FALSE(has(r.log, "full-screen scaling")) << r.log;
        }
    }
}

TEST_F(PortOptions, AnOverlongSoundfontPathIsCutAndNothingBreaks) {
    // Both values are far longer than any sensible one. The volume key stands after the path, so
    // reading it correctly also shows that the long line did not swallow the next.
    write_settings("[Port]\r\nSoundFont=/" + std::string(5000, 'a') +
                   "\r\nMusicVolume=" + std::string(3000, '9') + "\r\n");
    GameRun r = run(in_options("", "cancel") + QUIT);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    // Three thousand nines are clamped to 100 like any other number that is too large.
    EXPECT_TRUE(has(r.log, "options: open: volume 100")) << r.log;
    // Only the beginning of the path is compared, which leaves the length of the cut open.
    EXPECT_TRUE(has(r.log, "soundfont \"/aaaa")) << r.log;
}

TEST_F(PortOptions, ConfirmedChangesAreAppliedAndWrittenCancelledOnesAreNot) {
    // Both runs get the same changes and differ only in the answer. The cancelled one goes first,
    // while the file still has no [Port] section that could hide a wrong write.
    const std::string changes =
        "option volume 30\noption scaling stretch\noption text instant\noption mute on\n";
    GameRun cancelled = run(in_options(changes, "cancel") + QUIT);
    EXPECT_EQ(cancelled.exit_code, 0) << cancelled.err;
    EXPECT_TRUE(has(cancelled.log, "options: -> Cancel")) << cancelled.log;
    EXPECT_FALSE(has(cancelled.log, "midi volume")) << cancelled.log;
    EXPECT_FALSE(has(settings(), "[Port]")) << settings();

    GameRun r = run(in_options(changes) + QUIT);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_TRUE(has(r.log,
                    "options: -> OK: volume 30, mute on, soundfont \"\", scaling stretch, "
                    "text instant"))
        << r.log;
    // The stored volume is 30, but mute is on as well, so the device is set to 0 and 30 is kept
    // for later.
    EXPECT_TRUE(has(r.log, "midi volume 0")) << "muted: the device is silent";
    EXPECT_TRUE(has(r.log, "window: full-screen scaling stretch")) << r.log;
    std::string ini = settings();
    // The four changed keys must stand directly after the header, next to each other and in this
    // order.
    EXPECT_TRUE(has(ini,
                    "\r\n[Port]\r\nMusicVolume=30\r\nMusicMute=1\r\nScaling=stretch\r\n"
                    "TextSpeed=instant\r\n"))
        << ini;
    EXPECT_TRUE(has(ini, "[NOVARIKETO]\r\nInstalled=1\r\nWinShow=Normal\r\n")) << "untouched: " << ini;

    // The next start takes them, and unmuting gives the volume back.
    r = run(in_options("option mute off\n") + QUIT);
    EXPECT_TRUE(has(r.log,
                    "options: open: volume 30, mute on, soundfont \"\", scaling stretch, "
                    "text instant"))
        << r.log;
    // The first "midi volume 0" must precede the window, so the stored mute took effect at the
    // start and not on confirming.
    EXPECT_LT(r.log.find("midi volume 0"), r.log.find("options: open")) << "applied at start";
    EXPECT_TRUE(has(r.log, "midi volume 30")) << r.log;
    // Unmuting rewrites the key as 0; it is not removed, although off is the default.
    EXPECT_TRUE(has(settings(), "MusicMute=0\r\n")) << settings();
}

TEST_F(PortOptions, TheAutoModeIsShownAsF2LeftItAndWrittenOnlyFromTheWindow) {
    // F2 on the logo: the window shows the mode on; confirmed unchanged, it
    // is written, since the window said so.
    GameRun r = run("wait 10\npress F2\nwait 2\nrelease F2\nwait 10\n" + in_options("", "cancel") +
                    in_options("") + QUIT);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    // F2 must have switched the mode on before the first window opens, otherwise the window would
    // have nothing to show.
    EXPECT_LT(r.log.find("reading: auto mode on"), r.log.find("options: open")) << r.log;
    // The first window is cancelled and still reports auto on: cancelling does not take back what
    // F2 did. The second window is the one that is confirmed.
    EXPECT_TRUE(has(r.log,
                    "options: -> Cancel: volume 100, mute off, soundfont \"\", scaling fit, "
                    "text scenario, size 640x400, auto on"))
        << r.log;
    // AutoMode follows the header directly, so no other setting, all being at their defaults, was
    // written before it.
    EXPECT_TRUE(has(settings(), "[Port]\r\nAutoMode=1\r\n")) << settings();
    // The next start takes it; the window turns it off again.
    r = run(in_options("option auto off\n") + QUIT);
    EXPECT_LT(r.log.find("reading: auto mode on"), r.log.find("options: open")) << r.log;
    EXPECT_TRUE(has(r.log, "reading: auto mode off")) << r.log;
    EXPECT_TRUE(has(settings(), "[Port]\r\nAutoMode=0\r\n")) << settings();
}

TEST_F(PortOptions, CtrlOOpensTheWindowWithoutCountingAsAKeyOfTheGame) {
    // On the title screen any key leads to the main menu; Ctrl+O does not.
    GameRun r =
        run("wait 30\nclick left 10 10\nwait 60\npress Ctrl\npress O\nrelease O\nrelease Ctrl\n"
            "answer cancel\nwait 300\n");
    // This script never closes the game, so the run ends with 3 instead of the 0 of the scripts
    // that end in QUIT.
    EXPECT_EQ(r.exit_code, 3) << r.err;
    size_t open = r.log.find("options: open");
    // This has to stop the test: if open were npos, the comparison below would hold for any
    // position at which the title was found.
    ASSERT_NE(open, std::string::npos) << r.log;
    EXPECT_LT(r.log.find("game: title"), open);
    EXPECT_FALSE(has(r.log, "game: main menu")) << r.log;
    // O alone is a key like any other.
    r = run("wait 30\nclick left 10 10\nwait 60\npress O\nwait 2\nrelease O\nwait 300\n");
    EXPECT_TRUE(has(r.log, "game: main menu")) << r.log;
    EXPECT_FALSE(has(r.log, "options: open")) << r.log;
}

TEST_F(PortOptions, TheLargerWindowSizesAreOfferedWhereTheScreenHoldsThem) {
    GameRun r = run(in_options("option size 1920x1200\n") + QUIT);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    // On a screen of 2560x1600 the size of the same measure is listed but greyed, so a size equal
    // to the screen does not count as held by it.
    EXPECT_TRUE(has(r.log, "sizes 640x400 960x600 1280x800 1920x1200 2560x1600(greyed)")) << r.log;
    EXPECT_TRUE(has(settings(), "WinWidth=1920\r\nWinHeight=1200\r\n")) << settings();
    EXPECT_FALSE(has(settings(), "[Port]")) << "the size is the window's own setting";
    // The next start comes back at that size, and the window shows it.
    r = run(in_options("option size 2560x1600\n", "cancel") + QUIT, "1920x1280");
    // The second run has a screen of 1920x1280, which still holds the stored 1920x1200.
    EXPECT_TRUE(has(r.log, "size 1920x1200, auto off;")) << r.log;
    // Asking for a size that is not offered is logged and the script goes on to its answer.
    EXPECT_TRUE(has(r.log, "options: size 2560x1600 is not offered")) << r.log;
    EXPECT_TRUE(has(settings(), "WinWidth=1920\r\n")) << settings();
}

TEST_F(PortOptions, ASoundfontThatCannotBeLoadedIsRefusedAndKeepsTheOldOne) {
    dir.write("fake.sf2", "not a soundfont at all");
    GameRun r = run(in_options("option soundfont " + dir.path("fake.sf2") + "\n") + QUIT);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    // The window is confirmed, yet the refused path must not reach the settings file; the check
    // after this one covers that.
    EXPECT_TRUE(has(r.log, "midi soundfont \"" + dir.path("fake.sf2") + "\" -> refused")) << r.log;
    EXPECT_FALSE(has(settings(), "SoundFont")) << settings();
    const char* real = "/usr/share/sounds/sf2/default-GM.sf2";
    // The rest needs a real soundfont on the machine. Skipping leaves the test here, after the
    // refusal has been checked.
    if (access(real, R_OK) != 0) GTEST_SKIP() << "no General MIDI soundfont installed";
    r = run(in_options(std::string("option soundfont ") + real + "\n") + QUIT);
    EXPECT_TRUE(has(settings(), std::string("[Port]\r\nSoundFont=") + real + "\r\n")) << settings();
    // Back to the system's: the key goes.
    r = run(in_options("option soundfont\n") + QUIT);
    // An option line without a path chooses the empty soundfont. Its key is then removed, not
    // written with an empty value.
    EXPECT_TRUE(has(r.log, "midi soundfont \"\"")) << r.log;
    EXPECT_FALSE(has(settings(), "SoundFont")) << settings();
}

}  // namespace
