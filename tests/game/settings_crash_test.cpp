// The settings file written at exit, killed at random moments and on a full
// disk: RIVOVORO.INI is afterwards always one whole file, each of its keys
// the old or the new value, and a failed write leaves nothing beside it.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/settings.h"
#include "host/common/profile.h"
#include "host/headless/headless.h"
#include "resources/system_reset.h"
#include "tests/support/kill_rounds.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr const char* PLACEMENT_KEYS[] = {"WinPosX", "WinPosY", "WinWidth", "WinHeight"};

struct SettingsCrash : testing::Test {
    SettingsCrash() {
        system_reset();
        headless_reset();
        view.dir.make_dir("prefix/drive_c/WINDOWS");
    }
    ~SettingsCrash() override {
        system_reset();
        headless_reset();
    }
    std::string windows() const { return view.drive_c("WINDOWS"); }
    std::string settings_text() const { return view.dir.read("prefix/drive_c/WINDOWS/RIVOVORO.INI"); }
    // The settings of round k: other keys around the placement, so that a
    // rewrite has text before and after what it changes.
    void write_round(int k) {
        *window_placement() = WindowPlacement{k, k, k, k};
        save_window_settings();
    }
    void start_file() {
        write_setting("Installed", "1");
        write_round(0);
        write_setting("SaveDir", "C:\\GAME");
        first = settings_text();
    }
    // The round whose settings the file holds: the keys are written in
    // order, so a kill between two writes leaves the first ones at round k
    // and the rest at k - 1; the text must be exactly the first file with
    // those values put in.
    int round_on_disk() const {
        std::string text = settings_text(), value;
        int values[4];
        std::string rebuilt = first;
        for (int i = 0; i < 4; ++i) {
            if (!profile_find_value(text.data(), text.size(), SETTINGS_SECTION, PLACEMENT_KEYS[i], &value))
                return -1;
            values[i] = std::stoi(value);
            bool changed;
            profile_edit(&rebuilt, SETTINGS_SECTION, PLACEMENT_KEYS[i], value.c_str(), &changed);
        }
        if (rebuilt != text) return -1;
        for (int i = 1; i < 4; ++i)
            if (values[i] > values[i - 1] || values[i] < values[0] - 1) return -1;
        return values[3];
    }

    ViewDirs view;
    std::string first;
};

TEST_F(SettingsCrash, AKilledWriteLeavesTheOldOrTheNewValues) {
    start_file();
    auto entries = directory_entries(windows());
    // A round is five writes: count the kills after which any of them was new.
    std::string seen = settings_text();
    int changed = 0;
    KillResult r = kill_writers(
        200, 7, [this](int k) { write_round(k); },
        [&] {
            std::string text = settings_text();
            changed += text != seen;
            seen = text;
            return round_on_disk();
        });
    EXPECT_EQ(r.kills, 200);
    EXPECT_EQ(r.first_bad, -1) << settings_text();
    EXPECT_GT(changed, 200 / 4);  // the kills met writes in progress
    // What killed writes left beside the file goes with the next write.
    write_round(1000000);
    EXPECT_EQ(directory_entries(windows()), entries);
    std::printf("settings: %d of %d kills after a changed file (a round took %ld us)\n", changed, r.kills,
                r.round_us);
}

TEST_F(SettingsCrash, AFullDiskKeepsTheOldFileAndLeavesNothingBeside) {
    FullDisk disk(windows(), "16k");
    start_file();
    disk.fill();
    auto before = directory_entries(windows());
    write_round(5);  // the game goes on: nothing to tell at exit
    EXPECT_FALSE(host_write_profile_string(SETTINGS_SECTION, "WinShow", "Zoomed", SETTINGS_FILE_NAME));
    EXPECT_EQ(settings_text(), first);
    EXPECT_EQ(directory_entries(windows()), before);
    std::printf("full disk: %s\n", disk.kind());
}

}  // namespace
