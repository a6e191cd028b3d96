// The setup program's copy of the game program, killed at random moments and
// on a full disk: the copy is afterwards always one whole program, the old
// or the new, and a failed copy leaves nothing beside it.
#include <cstdio>
#include <cstring>

#include "tests/setup/setup_fixture.h"
#include "tests/support/kill_rounds.h"

namespace {

// Large enough that a kill often meets the copy half-way.
constexpr size_t PROGRAM_WORDS = 32 * 1024;

struct CopyCrash : SetupTest {
    void SetUp() override {
        SetupTest::SetUp();
        view->dir.make_dir("prefix/drive_c/GAME");
    }
    std::string game() const { return view->drive_c("GAME"); }
    // Round k's program on the medium, every word k, put in place whole.
    void new_program(int k, size_t words = PROGRAM_WORDS) const {
        std::string bytes(words * 4, 0);
        for (size_t i = 0; i < words; ++i) std::memcpy(&bytes[i * 4], &k, 4);
        std::string path = view->medium("BIN/WNOVARI.EXE");
        std::ofstream(path + ".next", std::ios::binary) << bytes;
        std::rename((path + ".next").c_str(), path.c_str());
    }
    void copy_round(int k) const {
        new_program(k);
        copy_game_program("C:\\GAME");
    }
    std::string copy() const { return view->dir.read("prefix/drive_c/GAME/WNOVARI.EXE"); }
    // The round of the program copied, or -1 when it is not one whole program.
    int round_on_disk() const {
        std::string bytes = copy();
        if (bytes.size() != PROGRAM_WORDS * 4) return -1;
        int k;
        std::memcpy(&k, bytes.data(), 4);
        for (size_t i = 1; i < PROGRAM_WORDS; ++i)
            if (std::memcmp(&bytes[i * 4], &k, 4) != 0) return -1;
        return k;
    }
};

TEST_F(CopyCrash, AKilledCopyLeavesTheOldOrTheNewProgram) {
    copy_round(0);
    ASSERT_EQ(round_on_disk(), 0);
    KillResult r = kill_writers(
        200, 11, [this](int k) { copy_round(k); }, [this] { return round_on_disk(); });
    EXPECT_EQ(r.kills, 200);
    EXPECT_EQ(r.first_bad, -1);
    EXPECT_GT(r.newer, 200 / 4);  // the kills met copies in progress
    // What killed copies left beside the program goes with the next copy.
    copy_round(1000000);
    EXPECT_EQ(directory_entries(game()), std::set<std::string>{"WNOVARI.EXE"});
    std::printf("copies: %d of %d kills after a newer copy (a round took %ld us)\n", r.newer, r.kills,
                r.round_us);
}

TEST_F(CopyCrash, AFullDiskFailsTheCopyKeepsTheOldProgramAndLeavesNothingBeside) {
    FullDisk disk(game(), "256k");
    copy_round(0);
    std::string old = copy();
    disk.fill();
    auto before = directory_entries(game());
    new_program(1);
    script("answer ok\n");
    EXPECT_EQ(copy_game_program("C:\\GAME"), 1);
    EXPECT_TRUE(logged("ファイル[ WNOVARI.EXE ]のコピーに失敗しました"));
    EXPECT_EQ(copy(), old);
    EXPECT_EQ(directory_entries(game()), before);
    std::printf("full disk: %s\n", disk.kind());
}

}  // namespace
