// The host's pieces of the port's options: the full-screen view by scaling,
// the language of the window's labels, the soundfont chooser's listing, the
// music volume and the accelerator table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/common/accelerators.h"
#include "host/common/full_screen_view.h"
#include "host/common/language.h"
#include "host/common/midi_synth.h"
#include "host/common/soundfont_files.h"
#include "tests/support/temp_dir.h"

namespace {

// The views follow from a logical screen of 640x480. On 1920x1080 the factors are 3 across and
// 2.25 down; fit takes the smaller, giving 1440x1080 with (1920 - 1440) / 2 = 240 at the left.
// Whole rounds 2.25 down to 2, giving 1280x960 at 320, 60. On 600x400 the factor would round to 0,
// which is why that case falls back to fit.
TEST(FullScreenView, EachScalingOnScreensOfSeveralShapes) {
    struct Case {
        HostScaling scaling;
        int w, h;
        ScreenView view;
    } cases[] = {
        {HOST_SCALING_FIT, 1920, 1080, {240, 0, 1440, 1080}},
        {HOST_SCALING_FIT, 1600, 1280, {0, 40, 1600, 1200}},
        {HOST_SCALING_FIT, 640, 480, {0, 0, 640, 480}},
        {HOST_SCALING_WHOLE, 1920, 1080, {320, 60, 1280, 960}},
        {HOST_SCALING_WHOLE, 2560, 1440, {320, 0, 1920, 1440}},
        {HOST_SCALING_WHOLE, 3840, 2160, {640, 120, 2560, 1920}},
        {HOST_SCALING_WHOLE, 600, 400, {33, 0, 533, 400}},  // smaller than the screen: fit
        {HOST_SCALING_STRETCH, 1920, 1080, {0, 0, 1920, 1080}},
        {HOST_SCALING_FIT, 0, 0, {0, 0, 640, 480}},  // no size known yet
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.scaling) + " " + std::to_string(c.w) + "x" + std::to_string(c.h));
        ScreenView v = full_screen_view(c.scaling, c.w, c.h);
        EXPECT_EQ(v.x, c.view.x);
        EXPECT_EQ(v.y, c.view.y);
        EXPECT_EQ(v.width, c.view.width);
        EXPECT_EQ(v.height, c.view.height);
    }
}

TEST(FullScreenView, PointsMapBackToTheLogicalScreen) {
    ScreenView whole = full_screen_view(HOST_SCALING_WHOLE, 1920, 1080);  // 2x at 320, 60
    int x = 0, y = 0;
    full_screen_point(whole, 320, 60, &x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    // The last pixel of the view: (1599 - 320) / 2 = 639 and (1019 - 60) / 2 = 479, both rounded
    // down.
    full_screen_point(whole, 1599, 1019, &x, &y);
    EXPECT_EQ(x, 639);
    EXPECT_EQ(y, 479);
    // One pixel outside must not become 0. Plain integer division would do that, since -1 / 2 is 0
    // in C++, so the mapping has to round downwards.
    full_screen_point(whole, 319, 59, &x, &y);
    EXPECT_EQ(x, -1) << "left of the view stays outside";
    EXPECT_EQ(y, -1);
    ScreenView stretch = full_screen_view(HOST_SCALING_STRETCH, 1920, 1080);
    full_screen_point(stretch, 1919, 1079, &x, &y);
    EXPECT_EQ(x, 639);
    EXPECT_EQ(y, 479);
}

// An argument that is null or empty counts as not set. The first one left decides alone, so
// "C.UTF-8" in front outweighs two Japanese values behind it.
TEST(Language, TheFirstSetOfTheThreeDecides) {
    EXPECT_TRUE(language_is_japanese(nullptr, nullptr, "ja_JP.UTF-8"));
    EXPECT_FALSE(language_is_japanese(nullptr, nullptr, "en_US.UTF-8"));
    EXPECT_FALSE(language_is_japanese(nullptr, nullptr, nullptr));
    EXPECT_FALSE(language_is_japanese("", "", "C"));
    EXPECT_TRUE(language_is_japanese("", "ja_JP.eucJP", "en_GB.UTF-8"));
    EXPECT_FALSE(language_is_japanese("C.UTF-8", "ja_JP.UTF-8", "ja_JP.UTF-8"));
}

// The entries are written out of order to show the sorting: the way up first, then directories,
// then soundfonts, each group by name. The extension matches in either case, and hidden files are
// left out even with the right extension.
TEST(SoundfontChooser, ListsDirectoriesThenSoundfontsAndWalksUp) {
    TempDir dir;
    dir.write("b.SF2", "x");
    dir.write("a.sf3", "x");
    dir.write("notes.txt", "x");
    dir.write(".hidden.sf2", "x");
    dir.make_dir("zeta");
    dir.make_dir("alpha");
    std::vector<ChooserEntry> entries;
    ASSERT_TRUE(list_soundfont_directory(dir.root, &entries));
    std::vector<std::string> names;
    for (const ChooserEntry& e : entries) names.push_back(e.name + (e.directory ? "/" : ""));
    EXPECT_EQ(names, (std::vector<std::string>{"../", "alpha/", "zeta/", "a.sf3", "b.SF2"}));
    // The vector still holds the earlier listing here, so a failed call has to clear it.
    EXPECT_FALSE(list_soundfont_directory(dir.path("missing"), &entries));
    EXPECT_TRUE(entries.empty());
    ASSERT_TRUE(list_soundfont_directory("/", &entries));
    EXPECT_TRUE(entries.empty() || entries[0].name != "..") << "nothing above the root";
    // Going up cuts the last part of the path and stops at the root. Going down from the root must
    // not double the slash.
    EXPECT_EQ(chooser_enter("/a/b", ".."), "/a");
    EXPECT_EQ(chooser_enter("/a", ".."), "/");
    EXPECT_EQ(chooser_enter("/", ".."), "/");
    EXPECT_EQ(chooser_enter("/", "usr"), "/usr");
    EXPECT_EQ(chooser_enter("/a", "b.sf2"), "/a/b.sf2");
    EXPECT_EQ(chooser_start_directory(dir.path("zeta/x.sf2")), dir.path("zeta"));
    // A directory that no longer exists cannot be listed, so the chooser has to start somewhere
    // else.
    EXPECT_NE(chooser_start_directory(dir.path("gone/x.sf2")), dir.path("gone"));
}

// Percentages outside 0 to 100 act as the nearer end. Halves are cut towards zero: 32767 * 50 /
// 100 gives 16383, and -1 gives 0, where an arithmetic shift would give -1.
TEST(MusicVolume, ScalesTheSamplesAndLeavesFullLevelAlone) {
    struct Case {
        int percent;
        std::vector<int16_t> out;
    } cases[] = {
        {100, {32767, -32768, 1000, -1}},
        {150, {32767, -32768, 1000, -1}},
        {50, {16383, -16384, 500, 0}},
        {0, {0, 0, 0, 0}},
        {-20, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        std::vector<int16_t> samples = {32767, -32768, 1000, -1};
        midi_scale_volume(samples.data(), samples.size(), c.percent);
        EXPECT_EQ(samples, c.out) << c.percent;
    }
}

TEST(Accelerators, AKeyWithExactlyItsModifiers) {
    // The table is shared by the whole process, so it is emptied before and after the test.
    accelerators_reset();
    EXPECT_TRUE(host_set_accelerator(1, 'O', HOST_ACCEL_CONTROL, 40100));
    EXPECT_EQ(accelerator_command('O', HOST_ACCEL_CONTROL), 40100);
    EXPECT_EQ(accelerator_command('O', 0), 0);
    EXPECT_EQ(accelerator_command('O', HOST_ACCEL_CONTROL | HOST_ACCEL_SHIFT), 0);
    EXPECT_TRUE(host_set_accelerator(1, 'O', HOST_ACCEL_CONTROL, 40101));
    EXPECT_EQ(accelerator_command('O', HOST_ACCEL_CONTROL), 40101) << "replaced";
    // A to G are seven keys; with the O already there they fill all eight places. Setting
    // Control+O twice took one place, because the same key and modifiers replace their entry.
    for (int key = 'A'; key < 'A' + 7; ++key) EXPECT_TRUE(host_set_accelerator(1, key, 0, 1));
    EXPECT_FALSE(host_set_accelerator(1, 'Z', 0, 2)) << "eight keys at most";
    // Command 0 removes the entry, which is also what a lookup returns when nothing matches.
    EXPECT_TRUE(host_set_accelerator(1, 'O', HOST_ACCEL_CONTROL, 0));
    EXPECT_EQ(accelerator_command('O', HOST_ACCEL_CONTROL), 0);
    EXPECT_TRUE(host_set_accelerator(1, 'Z', 0, 2)) << "the freed slot";
    accelerators_reset();
}

}  // namespace
