// Every output of novari-kit is written as the game's own files are: a
// failed run leaves what stood at OUT, a link keeps leading to the file it
// names (which gets the new bytes), a node that is no regular file is
// refused and left alone, and new files that killed runs left are removed.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "host/common/png_io.h"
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

// itw extract fills DIR from a new directory beside it: a link planted in
// DIR is replaced, never written through, and a killed extract's directory
// goes with the next extract.
TEST(KitOutputs, ExtractNeverWritesThroughALinkPlantedInDir) {
    TempDir dir;
    Inputs in(dir);
    ASSERT_EQ(run_kit({"itw", "build", in.path("bank.txt"), in.path("bank.itw")}).exit_code, 0);
    dir.write("victim", "keep me");
    dir.make_dir("parts");
    ASSERT_EQ(symlink(dir.path("victim").c_str(), dir.path("parts/005.png").c_str()), 0);
    dir.write("parts.new-Ab12Cd/005.png", "half");
    KitRun run = run_kit({"itw", "extract", in.path("bank.itw"), dir.path("parts")});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(dir.read("victim"), "keep me");
    struct stat st;
    ASSERT_EQ(lstat(dir.path("parts/005.png").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_TRUE(dir.exists("parts/manifest.txt"));
    EXPECT_EQ(others(dir, "", {"in", "victim", "parts", "prefix"}), std::vector<std::string>{});

    dir.write("file", "not a directory");
    EXPECT_NE(run_kit({"itw", "extract", in.path("bank.itw"), dir.path("file")}).exit_code, 0);
    EXPECT_EQ(dir.read("file"), "not a directory");
}

}  // namespace
