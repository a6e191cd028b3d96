// novari-kit hgo lint on a medium directory: files looked up as the game
// does (pictures and scenarios loose or in the archive, tunes loose only),
// warnings at line and column for a source and at the offset for a
// compiled file, exit 1 with warnings and 0 without.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/common/png_io.h"
#include "tests/support/midi_builder.h"
#include "tests/support/run_kit.h"
#include "tests/support/temp_dir.h"

namespace {

struct Medium {
    // Lays out one directory to look files up in, "medium", and beside it the sources and compiled
    // files to lint. Order matters: pictures and tunes must be in "packed" before the archive is
    // built from it, and scene.src must be written before it is compiled.
    Medium() {
        dir.make_dir("medium");
        dir.make_dir("packed");
        std::vector<uint8_t> pixels(64 * 8, 1);
        PngColour palette[16] = {};
        png_write_indexed(dir.path("pic.png").c_str(), 64, 8, pixels.data(), 64, palette, 16, 8, nullptr);
        // One picture serves for both entries, so they differ only in name and place. This one is
        // loose and in capitals while the scripts ask for "room", so finding it also shows that
        // case is ignored.
        run_kit({"edo", "encode", dir.path("pic.png"), dir.path("medium/ROOM.EDO")});
        run_kit({"edo", "encode", dir.path("pic.png"), dir.path("packed/hall.edo")});
        write_bytes(dir.path("medium/music01.mid"), midi_test_tune(100));
        write_bytes(dir.path("packed/music02.mid"), midi_test_tune(100));
        // "packed" lies outside "medium": hall.edo and music02.mid can be reached there only
        // through this archive.
        run_kit({"pak", "build", dir.path("medium/EDOFILE.PAK"), dir.path("packed")});
        // Two of these names are nowhere, gone and next. A third, music02, is in the archive but
        // not loose, which is not enough for a tune, so three warnings are due; room, hall and
        // music01 must give none.
        dir.write("scene.src",
                  "*MAIN\nbg \"@a:room\"\nbg \"@a:hall\"\nbg \"@a:gone\"\nmusic \"@a:music01\"\n"
                  "music \"@a:music02\"\njump \"@b:next\"\n");
        dir.write("clean.src", "*MAIN\nbg \"@a:room\"\nmusic \"@a:music01\"\nstop\n");
        dir.write("broken.src", "*MAIN\nfadout 1\nstop\n");
        dir.write("sjis.src", std::string("*MAIN\n\x82\xA0\\P\nstop\n@X = 1\n"));
        run_kit({"hgo", "compile", dir.path("scene.src"), dir.path("scene.hgo")});
        run_kit({"hgo", "compile", dir.path("scene.src"), dir.path("packed.hgo"), "--compress"});
    }
    TempDir dir;
};

TEST(KitLint, FindsWhatTheMediumLacks) {
    Medium m;
    const std::string data = m.dir.path("medium");
    const std::string src = m.dir.path("scene.src"), hgo = m.dir.path("scene.hgo"),
                      cpx = m.dir.path("packed.hgo");
    struct Case {
        std::vector<std::string> args;
        int exit_code;
        std::string out, err;
    } cases[] = {
        {{"hgo", "lint", src, "--data", data},
         1,
         src + ":4:4: warning: picture @a:gone.edo is not found\n" + src +
             ":6:7: warning: tune @a:music02.mid is not found\n" + src +
             ":7:6: warning: scenario @b:next.hgo is not found\n",
         ""},
        // Compiled, plain or as a block: the statement's offset in the file.
        {{"hgo", "lint", hgo, "--data", data},
         1,
         hgo + ":0x0029: warning: picture @a:gone.edo is not found\n" + hgo +
             ":0x0040: warning: tune @a:music02.mid is not found\n" + hgo +
             ":0x004D: warning: scenario @b:next.hgo is not found\n",
         ""},
        {{"hgo", "lint", cpx, "--data", data},
         1,
         cpx + ":0x0029: warning: picture @a:gone.edo is not found\n" + cpx +
             ":0x0040: warning: tune @a:music02.mid is not found\n" + cpx +
             ":0x004D: warning: scenario @b:next.hgo is not found\n",
         ""},
        // Without --data no file is looked for.
        {{"hgo", "lint", src}, 0, "", ""},
        {{"hgo", "lint", m.dir.path("clean.src"), "--data", data}, 0, "", ""},
        {{"hgo", "lint", m.dir.path("broken.src")},
         1,
         "",
         m.dir.path("broken.src") + ":2:1: unknown command 'fadout'; did you mean fadeout?\n"},
        {{"hgo", "lint", m.dir.path("sjis.src"), "--encoding", "cp932"},
         1,
         m.dir.path("sjis.src") + ":4:1: warning: this code is never run: it follows 'stop' on line 3\n",
         ""},
        {{"hgo", "lint", src, "--data", m.dir.path("none")},
         1,
         "",
         "novari-kit: no directory " + m.dir.path("none") + "\n"},
        {{"hgo", "lint"}, 2, "", "novari-kit: usage: hgo lint SRC|IN [--data DIR] [--encoding cp932]\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        KitRun run = run_kit(c.args);
        EXPECT_EQ(run.exit_code, c.exit_code);
        // Both streams are compared whole, so a surplus warning, such as one for the archived
        // hall, fails the case as surely as a missing one.
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, c.err);
    }
}

}  // namespace
