// A save or a system data write that fails keeps the old file, says so and
// reports the failure: a read-only directory, a full disk, a failing sync or
// rename. As root the directory and the disk are real (a small tmpfs, made
// read-only or filled up); otherwise the host is told to fail at that step.
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <set>
#include <string>

#include "host/headless/headless.h"
#include "host/host.h"
#include "saves/save_slots.h"
#include "saves/system_data.h"
#include "tests/saves/saves_helpers.h"
#include "tests/support/kill_rounds.h"

namespace {

// failure_name indexes its names by these values, so both lists must keep the same order.
enum class Failure { read_only_directory, full_disk, sync, rename };

// The temporary stream closes at the end of the statement, so the bytes are in the file before
// SetUp remounts or fills the directory.
void write_host_file(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

struct WriteFailures : SavesTest, testing::WithParamInterface<Failure> {
    // Points the saves at a directory of their own, so that a mount or a mode change touches
    // nothing else. The order matters: mount first, since a mount hides what the directory held,
    // then the old files while writing still works, then the failure. If an ASSERT fails here the
    // test body is skipped, but TearDown still runs and undoes the mount.
    void SetUp() override {
        dir = c_file("GAME");
        dirs.dir.make_dir("prefix/drive_c/GAME");
        ASSERT_TRUE(host_write_profile_string("NOVARIKETO", "SaveDir", "C:\\GAME", "RIVOVORO.INI"));
        bool root = geteuid() == 0;
        if (root && (GetParam() == Failure::read_only_directory || GetParam() == Failure::full_disk))
            mounted = mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=16k") == 0;
        write_host_file(dir + "/data1.sav", old_slot);
        write_host_file(dir + "/novacon.sav", old_system);
        switch (GetParam()) {
        case Failure::read_only_directory:
            // Permission bits do not stop root, so chmod serves other users only; root without a
            // mount gets the failure from the host layer.
            if (mounted)
                ASSERT_EQ(mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
            else if (!root)
                ASSERT_EQ(chmod(dir.c_str(), 0555), 0);
            else
                headless_write_fail(HeadlessWriteStep::create, EACCES, -1);
            break;
        case Failure::full_disk:
            if (mounted) {
                std::ofstream filler(dir + "/filler", std::ios::binary);
                std::string block(4096, 'f');
                // Up to 16 * 4096 = 64 KiB go into a 16 KiB file system. The flush makes the
                // stream notice the full disk, and the next write then ends the loop.
                for (int i = 0; i < 16 && filler.write(block.data(), block.size()); ++i) filler.flush();
            } else {
                headless_write_fail(HeadlessWriteStep::write, ENOSPC, -1);
            }
            break;
        case Failure::sync: headless_write_fail(HeadlessWriteStep::sync, EIO, -1); break;
        case Failure::rename: headless_write_fail(HeadlessWriteStep::rename, EIO, -1); break;
        }
        // Taken after the filler is written, so the filler counts as expected content.
        before = directory_entries(dir);
    }
    void TearDown() override {
        // Gives the directory back its write permission for cleanup; on the read-only mount this
        // fails without harm, and the unmount below uncovers the unchanged directory.
        chmod(dir.c_str(), 0755);
        if (mounted) umount2(dir.c_str(), MNT_DETACH);
    }

    std::string dir;
    bool mounted = false;
    std::set<std::string> before;
    const std::string old_slot = SIGNATURE_BYTES + "old slot";
    const std::string old_system = TAG_BYTES + "old system data";
};

TEST_P(WriteFailures, KeepTheOldFileAndTellThePlayer) {
    std::strcpy(current_snapshot.current_scenario, "@b:a.hgo");
    answer_notices(3);
    // Slot 0 is data1.sav, which has an old file to keep. The autosave slot has none, so a failed
    // save must not create one. Each of the three calls raises one notice.
    EXPECT_EQ(save_game(0), -1);
    EXPECT_EQ(save_game(AUTOSAVE_SLOT), -1);
    EXPECT_EQ(write_system_data(), 1);
    EXPECT_EQ(notices(),
              (std::vector<std::string>{"書き込みエラーが発生しました", "書き込みエラーが発生しました",
                                        "データの書き込みに失敗しました"}));
    EXPECT_EQ(dirs.dir.read("prefix/drive_c/GAME/data1.sav"), old_slot);
    EXPECT_EQ(dirs.dir.read("prefix/drive_c/GAME/novacon.sav"), old_system);
    EXPECT_EQ(directory_entries(dir), before);  // no half-written file left beside them
}

std::string failure_name(const testing::TestParamInfo<Failure>& info) {
    static const char* const names[] = {"ReadOnlyDirectory", "FullDisk", "Sync", "Rename"};
    return names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Saves, WriteFailures,
                         testing::Values(Failure::read_only_directory, Failure::full_disk, Failure::sync,
                                         Failure::rename),
                         failure_name);

}  // namespace
