// Every output of novari-kit is written as the game's own files are: a
// failed run leaves what stood at OUT, a link keeps leading to the file it
// names (which gets the new bytes), a node that is no regular file is
// refused and left alone, and new files that killed runs left are removed.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/common/png_io.h"
#include "tests/support/kill_rounds.h"
#include "tests/support/midi_builder.h"
#include "tests/support/run_kit.h"
#include "tests/support/temp_dir.h"

namespace {

const std::string OUT = "@OUT";  // stands for the output in the argument lists

struct Writer {
    const char* name;
    std::vector<std::string> good, bad;  // a run that writes OUT, one that fails
};

std::vector<std::string> with_out(std::vector<std::string> args, const std::string& out) {
    for (std::string& a : args)
        if (a == OUT) a = out;
    return args;
}

// The names in a directory other than those given.
std::vector<std::string> others(const TempDir& dir, const std::string& relative,
                                std::initializer_list<std::string> known) {
    std::vector<std::string> found;
    DIR* d = opendir(dir.path(relative).c_str());
    while (dirent* e = d ? readdir(d) : nullptr) {
        std::string n = e->d_name;
        if (n == "." || n == ".." || std::find(known.begin(), known.end(), n) != known.end()) continue;
        found.push_back(n);
    }
    if (d) closedir(d);
    return found;
}

struct Inputs {
    explicit Inputs(const TempDir& root) : dir(root) {
        dir.make_dir("in");
        std::vector<uint8_t> pixels(64 * 30);
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 7 % 16);
        PngColour palette[16] = {};
        png_write_indexed(dir.path("in/pic.png").c_str(), 64, 30, pixels.data(), 64, palette, 16, 8, nullptr);
        dir.write("in/data.bin", "some data to wrap");
        dir.write("in/junk", "no block, no picture, no tune");
        dir.write("in/bank.txt", "5 pic.png 0 -1\n");
        dir.write("in/bad.txt", "5 pic.png 7 -1\n");
        dir.write("in/a.src", "*MAIN\nstop\n");
        dir.write("in/bad.src", "*MAIN\nnot a statement at all\n");
        write_bytes(dir.path("in/tune.mid"), midi_test_tune(100));
        dir.write("in/menu.txt", "initial 1\nsize 1 1\norigin 0 0\ncancel 0 0\noutside 0 0\n"
                                 "button 1 0 0 8 20 -1 0 1 1 1 1\npicture 0 pic.png\n");
        dir.write("in/bad-menu.txt", "initial 1\nnot a menu line\n");
        run_kit({"cpx", "encode", path("data.bin"), path("data.cpx")});
        run_kit({"edo", "encode", path("pic.png"), path("pic.edo")});
        dir.write("in/cut.edo", dir.read("in/pic.edo").substr(0, 102 + 4));
        run_kit({"pak", "build", path("data.pak"), path("data.bin")});
        run_kit({"hgo", "compile", path("a.src"), path("a.hgo")});
    }
    std::string path(const std::string& name) const { return dir.path("in/" + name); }
    const TempDir& dir;
};

std::vector<Writer> writers(const Inputs& in) {
    return {
        {"cpx decode", {"cpx", "decode", in.path("data.cpx"), OUT}, {"cpx", "decode", in.path("junk"), OUT}},
        {"cpx encode", {"cpx", "encode", in.path("data.bin"), OUT}, {"cpx", "encode", in.path("none"), OUT}},
        {"pak build", {"pak", "build", OUT, in.path("data.bin")}, {"pak", "build", OUT, in.path("none")}},
        {"pak extract",
         {"pak", "extract", in.path("data.pak"), "data.bin", OUT},
         {"pak", "extract", in.path("data.pak"), "other.bin", OUT}},
        {"edo decode",
         {"edo", "decode", in.path("pic.edo"), OUT},
         {"edo", "decode", in.path("cut.edo"), OUT}},
        {"edo encode", {"edo", "encode", in.path("pic.png"), OUT}, {"edo", "encode", in.path("junk"), OUT}},
        {"itw build", {"itw", "build", in.path("bank.txt"), OUT}, {"itw", "build", in.path("bad.txt"), OUT}},
        {"hgo compile",
         {"hgo", "compile", in.path("a.src"), OUT},
         {"hgo", "compile", in.path("bad.src"), OUT}},
        {"hgo decompile",
         {"hgo", "decompile", in.path("a.hgo"), OUT},
         {"hgo", "decompile", in.path("junk"), OUT}},
        {"midi play --wav",
         {"midi", "play", in.path("tune.mid"), "--wav", OUT},
         {"midi", "play", in.path("junk"), "--wav", OUT}},
        {"gmw build", {"gmw", "build", in.path("menu.txt"), OUT}, {"gmw", "build", in.path("bad-menu.txt"), OUT}},
        {"sav new-system", {"sav", "new-system", OUT, "@A=1"}, {"sav", "new-system", OUT, "A=1"}},
        {"ini set", {"ini", "set", OUT, "S", "K", "V"}, {"ini", "set", OUT, "S", "K"}},
    };
}

TEST(KitOutputs, AFailedRunLeavesOutAsItWas) {
    TempDir dir;
    Inputs in(dir);
    for (const Writer& w : writers(in)) {
        if (w.bad.size() == 6 && w.bad[0] == "ini") continue;  // ini has no failing write of its own
        SCOPED_TRACE(w.name);
        dir.write("out/file", "old");
        KitRun run = run_kit(with_out(w.bad, dir.path("out/file")));
        EXPECT_NE(run.exit_code, 0) << run.out;
        EXPECT_EQ(dir.read("out/file"), "old");
        EXPECT_EQ(others(dir, "out", {"file"}), std::vector<std::string>{});
    }
}

TEST(KitOutputs, WritesThroughALinkReplaceWhatItNamesAndKeepTheLink) {
    TempDir dir;
    Inputs in(dir);
    for (const Writer& w : writers(in)) {
        SCOPED_TRACE(w.name);
        dir.write("out/target", "[S]\r\nK=old\r\n");
        unlink(dir.path("out/link").c_str());
        ASSERT_EQ(symlink("target", dir.path("out/link").c_str()), 0);
        // What killed runs left: the next write removes them.
        dir.write("out/target.new-Ab12Cd", "half");
        dir.write("out/link.new-Zz9900", "half");
        KitRun run = run_kit(with_out(w.good, dir.path("out/link")));
        EXPECT_EQ(run.exit_code, 0) << run.err;
        struct stat st;
        ASSERT_EQ(lstat(dir.path("out/link").c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode));
        EXPECT_NE(dir.read("out/target"), "[S]\r\nK=old\r\n");
        EXPECT_FALSE(dir.exists("out/target.new-Ab12Cd"));
        EXPECT_EQ(others(dir, "out", {"target", "link", "link.new-Zz9900"}), std::vector<std::string>{});
        unlink(dir.path("out/link.new-Zz9900").c_str());
    }
}

TEST(KitOutputs, ANodeThatIsNoRegularFileIsRefusedAndKept) {
    TempDir dir;
    Inputs in(dir);
    dir.make_dir("out");
    ASSERT_EQ(mkfifo(dir.path("out/fifo").c_str(), 0600), 0);
    for (const Writer& w : writers(in)) {
        SCOPED_TRACE(w.name);
        KitRun run = run_kit(with_out(w.good, dir.path("out/fifo")));
        EXPECT_NE(run.exit_code, 0);
        struct stat st;
        ASSERT_EQ(lstat(dir.path("out/fifo").c_str(), &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode));
        EXPECT_EQ(others(dir, "out", {"fifo"}), std::vector<std::string>{});
    }
}

// A write that is refused or fails says why on its one line, and gives 1.
TEST(KitOutputs, AFailedWriteSaysWhy) {
    TempDir dir;
    Inputs in(dir);
    dir.write("out/read-only", "old");
    ASSERT_EQ(chmod(dir.path("out/read-only").c_str(), 0444), 0);
    struct Place {
        const char* name;
        std::string out, reason;
    };
    std::vector<Place> places = {
        {"a read-only file", dir.path("out/read-only"), "Permission denied"},
        {"a device", "/dev/null", "is a device, not a regular file"},
        {"a directory", dir.path("out"), "is a directory, not a regular file"},
    };
    // As root only a read-only mount refuses a new file.
    dir.make_dir("ro");
    FullDisk read_only(dir.path("ro"), "16k");
    if (read_only.mounted) {
        ASSERT_EQ(mount(nullptr, dir.path("ro").c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
        places.push_back({"a read-only mount", dir.path("ro/file"), "Read-only file system"});
    } else if (geteuid() != 0 && chmod(dir.path("ro").c_str(), 0555) == 0)
        places.push_back({"a read-only directory", dir.path("ro/file"), "Permission denied"});
    dir.make_dir("full");
    FullDisk full(dir.path("full"), "16k");
    if (full.mounted) {
        full.fill();
        places.push_back({"a full disk", dir.path("full/file"), "No space left on device"});
    }
    for (const Writer& w : writers(in)) {
        for (const Place& p : places) {
            // The WAV is written while the tune plays: a full disk shows as
            // a failed WAV, without the system's reason.
            if (p.out == dir.path("full/file") && w.good[0] == "midi") continue;
            SCOPED_TRACE(std::string(w.name) + " into " + p.name);
            KitRun run = run_kit(with_out(w.good, p.out));
            EXPECT_EQ(run.exit_code, 1);
            EXPECT_EQ(run.err.rfind("novari-kit: cannot write " + p.out + ": " + p.reason, 0), 0u) << run.err;
            EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
        }
    }
    EXPECT_EQ(dir.read("out/read-only"), "old");
    chmod(dir.path("ro").c_str(), 0755);
}

// Extracts fill DIR from a new directory beside it: a link planted in DIR
// is replaced, never written through, the files of DIR they do not write
// stay, and a killed extract's directory goes with the next extract. One
// that fails leaves DIR as it was and nothing beside it.
TEST(KitOutputs, ExtractsNeverWriteThroughALinkPlantedInDir) {
    TempDir dir;
    Inputs in(dir);
    ASSERT_EQ(run_kit({"itw", "build", in.path("bank.txt"), in.path("bank.itw")}).exit_code, 0);
    ASSERT_EQ(run_kit({"gmw", "build", in.path("menu.txt"), in.path("menu.gmw")}).exit_code, 0);
    // Its second entry starts past the end, once the first is written.
    dir.write("in/late.pak", std::string("\x02\x00", 2) + std::string("DATA    BIN\0\x22\0\0\0", 16) +
                                 std::string("LATE    BIN\0\xFF\0\0\0", 16) + "data");
    struct Extract {
        std::vector<std::string> args;  // OUT stands for DIR
        std::string planted;            // a file it writes
        bool fails;
    } extracts[] = {
        {{"itw", "extract", in.path("bank.itw"), OUT}, "005.png", false},
        {{"gmw", "extract", in.path("menu.gmw"), OUT}, "00.png", false},
        {{"pak", "extract", in.path("data.pak"), "--all", OUT}, "DATA.BIN", false},
        {{"pak", "extract", in.path("late.pak"), "--all", OUT}, "DATA.BIN", true},
    };
    for (const Extract& e : extracts) {
        SCOPED_TRACE(e.args[0] + " " + e.args[2]);
        std::filesystem::remove_all(dir.path("out"));
        dir.write("out/victim", "keep me");
        dir.write("out/parts/mine.txt", "mine");
        ASSERT_EQ(symlink(dir.path("out/victim").c_str(), dir.path("out/parts/" + e.planted).c_str()), 0);
        dir.write("out/parts.new-Ab12Cd/" + e.planted, "half");
        KitRun run = run_kit(with_out(e.args, dir.path("out/parts")));
        EXPECT_EQ(run.exit_code != 0, e.fails) << run.err;
        EXPECT_EQ(dir.read("out/victim"), "keep me");
        EXPECT_EQ(dir.read("out/parts/mine.txt"), "mine");
        struct stat st;
        ASSERT_EQ(lstat(dir.path("out/parts/" + e.planted).c_str(), &st), 0);
        EXPECT_EQ(S_ISLNK(st.st_mode), e.fails);
        EXPECT_EQ(others(dir, "out", {"victim", "parts"}), std::vector<std::string>{});
        if (e.fails) EXPECT_EQ(others(dir, "out/parts", {"mine.txt", e.planted}), std::vector<std::string>{});
    }

    dir.write("file", "not a directory");
    EXPECT_NE(run_kit({"itw", "extract", in.path("bank.itw"), dir.path("file")}).exit_code, 0);
    EXPECT_EQ(dir.read("file"), "not a directory");
}

}  // namespace
