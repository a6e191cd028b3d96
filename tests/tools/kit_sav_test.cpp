/*
 * Builds saved-game and system data files byte by byte, passes them to the `sav` subcommand
 * through run_kit, and compares its output, errors and exit codes with exact text. The constants
 * and the entry helper give the tests one shared picture of the binary layout, so a layout change
 * has to be made there and in the offsets used below. Each test works in its own TempDir.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/support/run_kit.h"
#include "tests/support/temp_dir.h"

namespace {

// The explicit length keeps the closing NUL, which a plain C string would drop: eight Shift-JIS
// bytes, "SAV" and the NUL make 12.
const std::string SIGNATURE("\x83\x6C\x83\x8A\x83\x4A\x83\x84SAV\0", 12);
const std::string TAG(".\x83\x4A\x83\x8C\x83\x80\0", 8);

// One 16-byte variable slot: the name padded with NULs to 14 bytes, then the value low byte first,
// so 65535 ends in FF FF. A name over 14 bytes would be cut silently.
std::string entry(const std::string& name, uint16_t value) {
    std::string e = name;
    e.resize(14, '\0');
    return e + static_cast<char>(value & 0xFF) + static_cast<char>(value >> 8);
}

TEST(KitSav, DumpsEveryFieldOfASlotFile) {
    TempDir dir;
    std::string r = SIGNATURE + "26/12/18" + '\0' + "15:04:05" + '\0';
    // Eight little-endian 16-bit fields: 37 01 reads as 311, and FF FF as -1 because the frame
    // style is signed.
    r += std::string("\x0C\x00\x37\x01\x38\x00\x50\x00\xFF\xFF\x27\x00\x0F\x00\x01\x00", 16);
    std::string globals(2048, '\0');
    // Slot 5 rather than 0 shows that the dump prints the real index and skips unnamed slots.
    globals.replace(5 * 16, 16, entry("@END_\x83\x41", 3));  // @END_ア
    std::string locals(1024, '\0');
    locals.replace(0, 16, entry("_X", 65535));
    r += globals + locals + "\x34\x12" + std::string("@b:sakura01.hgo\0\0\0\0\0", 20) +
         std::string("\x01\x00", 2);
    // 12 signature + 18 date and time + 16 window + 2048 globals + 1024 locals + 2 pc + 20
    // scenario + 2 mark.
    ASSERT_EQ(r.size(), 3142u);
    dir.write("data1.sav", r);
    KitRun run = run_kit({"sav", "dump", dir.path("data1.sav")});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out,
              "kind=save\nsignature=ネリカヤSAV\ndate=26/12/18\ntime=15:04:05\n"
              "window.x=12\nwindow.y=311\nwindow.width=56\nwindow.height=80\n"
              "window.frame_style=-1\nwindow.menu_x=39\nwindow.menu_y=15\nwindow.menu_style=1\n"
              "global[5] @END_ア=3\nlocal[0] _X=65535\npc=1234\nscenario=@b:sakura01.hgo\n"
              "scenario_mark=1\n");

    // A damaged file's control bytes cannot start a line of their own.
    std::string damaged = r;
    // Offset 46 is global[0], after 12 + 18 + 16 bytes; the next line overwrites the first slash
    // of the date.
    damaged.replace(46, 16, entry("@A\nB\x1B", 1));
    damaged[12 + 2] = '\r';
    dir.write("damaged.sav", damaged);
    run = run_kit({"sav", "dump", dir.path("damaged.sav")});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_NE(run.out.find("\ndate=26\\x0D12/18\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\nglobal[0] @A\\x0AB\\x1B=1\n"), std::string::npos) << run.out;

    // 100 bytes end inside the globals, so the pc at offset 3118 is absent and dumps as 0000.
    dir.write("short.sav", r.substr(0, 100));
    run = run_kit({"sav", "dump", dir.path("short.sav")});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_NE(run.out.find("short=100 of 3142 bytes"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\npc=0000\n"), std::string::npos) << run.out;
}

TEST(KitSav, WritesASystemDataFileThatDumpsBack) {
    TempDir dir;
    std::string file = dir.path("novacon.sav");
    // The first and third names differ only in case, so they share slot 0 and the second name
    // takes slot 1.
    KitRun run = run_kit({"sav", "new-system", file, "@end_a=3", "@END_ア=65535", "@End_A=4"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    std::string bytes = dir.read("novacon.sav");
    std::string globals(2048, '\0');
    globals.replace(0, 16, entry("@END_A", 4));  // upper-cased; the last value wins
    globals.replace(16, 16, entry("@END_\x83\x41", 65535));
    EXPECT_EQ(bytes, TAG + std::string(2, '\0') + globals);

    run = run_kit({"sav", "dump", file});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out, "kind=system\ntag=.カレム\nflag=0\nglobal[0] @END_A=4\nglobal[1] @END_ア=65535\n");
}

TEST(KitSav, RefusesWhatItCannotTakeInOneLine) {
    TempDir dir;
    dir.write("other.bin", "not a saved game");
    // The tag alone settles the kind, so this 10-byte file fails on its size, 8 + 2 + 2048 being
    // expected.
    dir.write("short_system.sav", TAG + "xx");
    struct Case {
        std::initializer_list<std::string> args;
        int exit_code;
        std::string error;
    } cases[] = {
        {{"sav", "dump", dir.path("other.bin")},
         1,
         dir.path("other.bin") + ": neither a saved game nor a system data file"},
        {{"sav", "dump", dir.path("short_system.sav")},
         1,
         dir.path("short_system.sav") + ": system data file of 10 bytes, not 2058 (the game ignores it)"},
        {{"sav", "dump", dir.path("none")}, 1, "cannot read " + dir.path("none")},
        {{"sav", "new-system", dir.path("n.sav"), "_LOCAL=1"},
         1,
         "sav new-system: '_LOCAL' is not a global name (it starts with '@')"},
        {{"sav", "new-system", dir.path("n.sav"), "@A=65536"},
         1,
         "sav new-system: the value of '@A' is not 0..65535"},
        {{"sav", "new-system", dir.path("n.sav"), "@A=-1"},
         1,
         "sav new-system: the value of '@A' is not 0..65535"},
        {{"sav", "new-system", dir.path("n.sav"), "@ABCDEFGHIJKLM=1"},
         1,
         "sav new-system: '@ABCDEFGHIJKLM' is longer than 13 bytes"},
        {{"sav", "new-system", dir.path("n.sav"), "@A"}, 1, "sav new-system: '@A' is not NAME=VALUE"},
        {{"sav", "dump"}, 2, "usage: sav dump FILE | sav new-system FILE [NAME=VALUE...]"},
    };
    for (const Case& c : cases) {
        KitRun run = run_kit(c.args);
        EXPECT_EQ(run.exit_code, c.exit_code) << c.error;
        // Comparing the whole of stderr also proves that nothing follows the one line.
        EXPECT_EQ(run.err, "novari-kit: " + c.error + "\n");
    }
    // A refused assignment must leave no output file behind.
    EXPECT_FALSE(dir.exists("n.sav"));
}

}  // namespace
