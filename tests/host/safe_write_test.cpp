/*
 * Checks that new content is built under a temporary name and reaches its target only on commit.
 * An output is opened, filled, and then either committed or abandoned, for single files and for
 * whole directories alike.
 */
#include "host/common/safe_write.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/support/temp_dir.h"

namespace {

// A write in progress keeps its new file locked: another write of the same
// file leaves it alone, and both complete.
TEST(SafeWrite, AWriteInProgressIsNoLeftover) {
    TempDir dir;
    dir.write("f", "old");
    SafeOutput first;
    ASSERT_TRUE(safe_output_open(dir.path("f").c_str(), &first));
    std::fputs("first", first.file);
    ASSERT_TRUE(write_file_safely(dir.path("f").c_str(), "second", 6));
    EXPECT_EQ(dir.read("f"), "second");
    // The later commit wins: the second write was complete before, and its content is replaced.
    ASSERT_TRUE(safe_output_commit(&first));
    EXPECT_EQ(dir.read("f"), "first");
}

TEST(SafeWrite, AbandonedOutputsLeaveNothingAndTheTargetAsItWas) {
    TempDir dir;
    dir.write("f", "old");
    SafeOutput file;
    ASSERT_TRUE(safe_output_open(dir.path("f").c_str(), &file));
    std::fputs("new", file.file);
    safe_output_abandon(&file);
    EXPECT_EQ(dir.read("f"), "old");
    // The path is read after the abandon, so that call must leave the text of temp in place. The
    // substr makes it relative to the root.
    EXPECT_FALSE(dir.exists(file.temp.substr(dir.root.size() + 1)));

    SafeDirectory out;
    ASSERT_TRUE(safe_directory_open(dir.path("d").c_str(), &out));
    ASSERT_TRUE(write_file_safely((out.temp + "/a").c_str(), "a", 1));
    safe_directory_abandon(&out);
    EXPECT_FALSE(dir.exists("d"));
    EXPECT_FALSE(dir.exists(out.temp.substr(dir.root.size() + 1)));

    ASSERT_TRUE(safe_directory_open(dir.path("d").c_str(), &out));
    ASSERT_TRUE(write_file_safely((out.temp + "/a").c_str(), "a", 1));
    ASSERT_TRUE(safe_directory_commit(&out));
    EXPECT_EQ(dir.read("d/a"), "a");
    struct stat st;
    // mkdtemp gives rights to the owner alone, so some bit for group or others shows that the
    // commit widened them.
    ASSERT_EQ(stat(dir.path("d").c_str(), &st), 0);
    EXPECT_NE(st.st_mode & 0077, 0u) << "the new directory has the usual permissions, not mkdtemp's";
}

}  // namespace
