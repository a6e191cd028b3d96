/*
 * Checks how Windows paths are mapped onto host directories and how the file calls behave on top
 * of that mapping. Drive C: is drive_c inside the prefix and D: is the medium. Tests mostly lay
 * out files by their host names and reach them through Windows paths, or the other way round, so
 * both sides are compared. The helpers mapped() and find_all() turn the results of the host calls
 * into strings that can be compared directly.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "host/common/event_log.h"
#include "host/headless/headless.h"
#include "host/host.h"
#include "tests/support/temp_dir.h"

namespace {

// A refusal becomes a text that no mapped path equals, so accepted and refused paths can go
// through the same comparison.
std::string mapped(const char* windows_path) {
    char host[1024];
    return host_map_path(windows_path, host, sizeof host) ? host : "<refused>";
}

TEST(FileView, DriveCAndItsWindowsDirectoriesAppearOnFirstUse) {
    ViewDirs dirs;
    // Nothing has been asked of drive C yet; the first call that needs it creates the directories.
    EXPECT_FALSE(dirs.dir.exists("prefix/drive_c"));
    char out[64];
    // The result is the length without the terminator: "C:\WINDOWS" has 10 characters. When the
    // buffer is too small, as in the last call of this test, it is the size needed with the
    // terminator, 11.
    EXPECT_EQ(host_get_windows_directory(out, sizeof out), 10u);
    EXPECT_STREQ(out, "C:\\WINDOWS");
    EXPECT_EQ(host_get_system_directory(out, sizeof out), 17u);
    EXPECT_STREQ(out, "C:\\WINDOWS\\SYSTEM");
    EXPECT_TRUE(dirs.dir.exists("prefix/drive_c/WINDOWS/SYSTEM"));
    EXPECT_EQ(host_get_windows_directory(out, 5), 11u);  // too small: the size needed
}

TEST(FileView, APrefixWhoseParentsAreMissingIsMade) {
    TempDir dir;
    dir.make_dir("medium");
    // None of the directories from home downwards exists at this point. The write below has to
    // create the whole chain, SYSTEM included, before it can store its file.
    headless_set_directories(dir.path("home/.local/share/novari").c_str(), dir.path("medium").c_str());
    EXPECT_TRUE(host_write_profile_string("S", "K", "v", "RIVOVORO.INI"));
    EXPECT_TRUE(dir.exists("home/.local/share/novari/drive_c/WINDOWS/SYSTEM"));
    EXPECT_EQ(dir.read("home/.local/share/novari/drive_c/WINDOWS/RIVOVORO.INI"), "[S]\r\nK=v\r\n");
}

TEST(FileView, MapsWindowsPathsOntoTheDrives) {
    ViewDirs dirs;
    dirs.dir.write("medium/TITLE.EDO", "x");
    dirs.dir.write("medium/Data/Sub/bank00.itw", "x");
    dirs.dir.write("prefix/drive_c/Games/Novari/save.dat", "x");
    // The host side keeps the spelling found on disk, whatever case was asked for. A path without
    // a drive starts on D:, a leading separator means the root of that drive, and doubled
    // separators count as one.
    struct Case {
        const char* windows;
        std::string host;
    } cases[] = {
        {"title.edo", dirs.medium("TITLE.EDO")},
        {"TITLE.EDO", dirs.medium("TITLE.EDO")},
        {"D:\\TiTlE.eDo", dirs.medium("TITLE.EDO")},
        {"d:/title.edo", dirs.medium("TITLE.EDO")},
        {"DATA\\SUB\\BANK00.ITW", dirs.medium("Data/Sub/bank00.itw")},
        {"data/sub/../sub/./bank00.itw", dirs.medium("Data/Sub/bank00.itw")},
        {"\\data\\\\sub\\bank00.itw", dirs.medium("Data/Sub/bank00.itw")},
        {"c:\\games\\NOVARI\\SAVE.DAT", dirs.drive_c("Games/Novari/save.dat")},
        // Missing components keep the case they were given in.
        {"C:\\Games\\novari\\New.Sav", dirs.drive_c("Games/Novari/New.Sav")},
        {"C:\\NoSuch\\Dir\\f", dirs.drive_c("NoSuch/Dir/f")},
        // Trailing dots and blanks of a name do not count, as on Windows.
        {"title.edo.", dirs.medium("TITLE.EDO")},
        {"D:\\", dirs.medium()},
    };
    for (const Case& c : cases) EXPECT_EQ(mapped(c.windows), c.host) << c.windows;
}

TEST(FileView, RefusesPathsThatLeaveTheMappedDrives) {
    ViewDirs dirs;
    // This file lies beside the medium and the prefix, so one step up from the medium or two from
    // drive_c would reach it if ".." were allowed to leave a drive.
    dirs.dir.write("outside.txt", "secret");
    dirs.dir.make_dir("medium/sub");
    // Three ways out through links: a directory above the medium, a file outside it, and a target
    // that does not exist.
    ASSERT_EQ(symlink(dirs.dir.path().c_str(), dirs.medium("up").c_str()), 0);
    ASSERT_EQ(symlink(dirs.dir.path("outside.txt").c_str(), dirs.medium("link.txt").c_str()), 0);
    ASSERT_EQ(symlink(dirs.dir.path("gone").c_str(), dirs.medium("dangling").c_str()), 0);
    const char* refused[] = {
        "..\\outside.txt",
        "sub\\..\\..\\outside.txt",
        "D:\\..\\outside.txt",
        "C:\\..\\..\\outside.txt",
        "up\\outside.txt",
        "link.txt",
        "dangling",              // writing through it would create a file outside
        "/etc/passwd",           // a host path
        "\\\\server\\share\\f",  // a network path
        "E:\\file",              // no such drive
        "",
        "bad\x01name",
        "name:stream",
        "wild*.txt",
    };
    for (const char* path : refused) {
        EXPECT_EQ(mapped(path), "<refused>") << path;
        // Cleared for each path, so that ENOENT must come from this very call and not from an
        // earlier one.
        errno = 0;
        EXPECT_EQ(host_fopen(path, "rb"), nullptr) << path;
        EXPECT_EQ(errno, ENOENT) << path;
    }
    EXPECT_EQ(host_fopen("dangling", "wb"), nullptr);
    // Opening the dangling link for writing must not have created its target either.
    EXPECT_FALSE(dirs.dir.exists("gone"));
    // With its terminator this name takes one byte more than HOST_MAX_PATH.
    std::string too_long(HOST_MAX_PATH, 'a');
    EXPECT_EQ(mapped(too_long.c_str()), "<refused>");
}

TEST(FileView, ShiftJisNamesMapOntoUtf8Names) {
    ViewDirs dirs;
    dirs.dir.write("medium/表/ポ.txt", "x");  // trail bytes 0x5C ('\\') and 0x7C ('|')
    // The first 0x5C is the second byte of 表 and only the next one is a separator. Splitting byte
    // by byte would cut the character in two.
    EXPECT_EQ(mapped("\x95\x5C\\\x83\x7C.TXT"), dirs.medium("表/ポ.txt"));
    HostFindData data;
    HostFindHandle h = host_find_first("\x95\x5C\\*.txt", &data);
    ASSERT_NE(h, nullptr);
    // Found names come back in Shift-JIS, in the case they have on disk.
    EXPECT_STREQ(data.name, "\x83\x7C.txt");
    host_find_close(h);
}

TEST(FileView, LinksThatStayInsideTheDrivesAreFollowed) {
    ViewDirs dirs;
    dirs.dir.write("medium/real/a.txt", "x");
    ASSERT_EQ(symlink(dirs.medium("real").c_str(), dirs.medium("alias").c_str()), 0);
    // The result goes through the link's own name; it is not replaced by the directory it points
    // to.
    EXPECT_EQ(mapped("ALIAS\\A.TXT"), dirs.medium("alias/a.txt"));
}

TEST(FileView, CurrentDirectoryMovesRelativePaths) {
    ViewDirs dirs;
    dirs.dir.write("medium/Sub/f.txt", "x");
    char out[HOST_MAX_PATH];
    EXPECT_EQ(host_get_current_directory(out, sizeof out), 3u);
    EXPECT_STREQ(out, "D:\\");
    EXPECT_TRUE(host_set_current_directory("sub"));
    host_get_current_directory(out, sizeof out);
    // The directory is reported in the spelling it was set with, "sub", while mapping a file in it
    // uses the name on disk, "Sub".
    EXPECT_STREQ(out, "D:\\sub");
    EXPECT_EQ(mapped("F.TXT"), dirs.medium("Sub/f.txt"));
    EXPECT_EQ(mapped("..\\sub\\f.txt"), dirs.medium("Sub/f.txt"));
    EXPECT_FALSE(host_set_current_directory("missing"));
    EXPECT_FALSE(host_set_current_directory("f.txt"));  // not a directory
    EXPECT_TRUE(host_set_current_directory("C:\\WINDOWS"));
    host_get_current_directory(out, sizeof out);
    EXPECT_STREQ(out, "C:\\WINDOWS");
    // A path with a drive and a leading separator does not depend on the current directory, which
    // is on C: by now.
    EXPECT_EQ(mapped("d:\\sub\\f.txt"), dirs.medium("Sub/f.txt"));
}

TEST(FileView, StartInsideDriveCNeedsNoDriveD) {
    TempDir dir;
    dir.make_dir("prefix/drive_c/Games/Novari");
    // The start directory lies inside the prefix's drive_c, so it appears as a path on C: and no
    // drive D: is set up.
    headless_set_directories(dir.path("prefix").c_str(), dir.path("prefix/drive_c/Games/Novari").c_str());
    char out[HOST_MAX_PATH];
    host_get_current_directory(out, sizeof out);
    EXPECT_STREQ(out, "C:\\Games\\Novari");
    EXPECT_EQ(mapped("D:\\x"), "<refused>");
}

TEST(FileView, DirectoriesAndFiles) {
    ViewDirs dirs;
    EXPECT_TRUE(host_create_directory("C:\\Novari"));
    EXPECT_FALSE(host_create_directory("c:\\NOVARI"));  // exists already
    EXPECT_TRUE(host_directory_exists("C:\\novari"));
    EXPECT_FALSE(host_file_exists("C:\\novari"));
    EXPECT_EQ(host_fopen("C:\\novari", "rb"), nullptr);

    const char text[] = "hello";
    EXPECT_TRUE(host_write_file("C:\\Novari\\a.txt", text, 5));
    EXPECT_EQ(dirs.dir.read("prefix/drive_c/Novari/a.txt"), "hello");
    EXPECT_TRUE(host_file_exists("c:\\novari\\A.TXT"));

    EXPECT_TRUE(host_copy_file("C:\\Novari\\a.txt", "D:\\b.txt", true));
    EXPECT_EQ(dirs.dir.read("medium/b.txt"), "hello");
    // With true the copy fails if the target exists, and B.TXT counts as the existing b.txt. With
    // false it overwrites it.
    EXPECT_FALSE(host_copy_file("C:\\Novari\\a.txt", "D:\\B.TXT", true));
    EXPECT_TRUE(host_copy_file("C:\\Novari\\a.txt", "D:\\B.TXT", false));
    EXPECT_FALSE(host_copy_file("D:\\missing", "D:\\c.txt", false));

    // Read-only files are neither overwritten nor deleted until made normal.
    EXPECT_TRUE(host_set_file_attributes("D:\\b.txt", 0x01));
    // The attribute 0x01 set above marks the file read-only, which must stop both the write and
    // the deletion; 0x80 below lifts it again.
    EXPECT_FALSE(host_write_file("D:\\b.txt", "new", 3));
    EXPECT_FALSE(host_delete_file("D:\\b.txt"));
    EXPECT_EQ(dirs.dir.read("medium/b.txt"), "hello");
    EXPECT_TRUE(host_set_file_attributes("D:\\b.txt", 0x80));
    EXPECT_TRUE(host_delete_file("D:\\B.TXT"));
    EXPECT_FALSE(dirs.dir.exists("medium/b.txt"));

    // Removal works only on an empty directory, so the file has to be deleted before the same call
    // can succeed.
    EXPECT_FALSE(host_remove_directory("C:\\Novari"));  // not empty
    EXPECT_FALSE(host_delete_file("C:\\Novari"));       // a directory
    EXPECT_TRUE(host_delete_file("C:\\Novari\\a.txt"));
    EXPECT_TRUE(host_remove_directory("C:\\NOVARI"));
    EXPECT_FALSE(host_remove_directory("D:\\"));
    // Writing a file does not create its missing directory.
    EXPECT_FALSE(host_write_file("C:\\Missing\\a.txt", text, 5));
}

TEST(FileView, SafeWriteLeavesNoTemporaryFileAndIsLogged) {
    ViewDirs dirs;
    // Empties the event log, so that the write below must be its only line.
    headless_reset();
    dirs.dir.write("medium/save.dat", "old");
    EXPECT_TRUE(host_write_file("SAVE.DAT", "new", 3));
    EXPECT_EQ(dirs.dir.read("medium/save.dat"), "new");
    // The log names the file as the caller spelled it, not as it is on disk.
    EXPECT_EQ(event_log_lines(), std::vector<std::string>{"write SAVE.DAT"});
    // Listing the whole drive must give save.dat and nothing else, which shows that no temporary
    // file stayed behind.
    HostFindData data;
    HostFindHandle h = host_find_first("*", &data);
    ASSERT_NE(h, nullptr);
    EXPECT_STREQ(data.name, "save.dat");
    EXPECT_FALSE(host_find_next(h, &data));
    host_find_close(h);
}

// Gives one text per entry: the name, "/" for a directory and "=" with the size if it is not 0.
// DATA1.SAV with two bytes becomes "DATA1.SAV=2", an empty file just its name.
std::vector<std::string> find_all(const char* pattern) {
    std::vector<std::string> names;
    HostFindData data;
    HostFindHandle h = host_find_first(pattern, &data);
    // No match gives a null handle and an empty list. Otherwise data already holds the first
    // entry, so the loop must store it before asking for the next.
    if (!h) return names;
    do {
        names.push_back(std::string(data.name) + (data.is_directory ? "/" : "") +
                        (data.size ? "=" + std::to_string(data.size) : ""));
    } while (host_find_next(h, &data));
    host_find_close(h);
    return names;
}

TEST(FileView, FindListsMatchingEntries) {
    ViewDirs dirs;
    dirs.dir.write("medium/DATA1.SAV", "12");
    dirs.dir.write("medium/data2.sav", "");
    dirs.dir.write("medium/readme", "abc");
    dirs.dir.write("medium/Sub/x.sav", "");
    using Names = std::vector<std::string>;
    EXPECT_EQ(find_all("*.sav"), (Names{"DATA1.SAV=2", "data2.sav"}));
    EXPECT_EQ(find_all("D:\\DATA?.SAV"), (Names{"DATA1.SAV=2", "data2.sav"}));
    // "*.*" also matches names without a dot. The order is that of the bytes, so capitals come
    // before small letters.
    EXPECT_EQ(find_all("*.*"), (Names{"DATA1.SAV=2", "Sub/", "data2.sav", "readme=3"}));
    EXPECT_EQ(find_all("sub\\*"), (Names{"./", "../", "x.sav"}));  // as Windows lists them
    EXPECT_EQ(find_all("nothing*"), Names{});
    // A pattern that leads out of the drive finds nothing, the same as one in a missing directory.
    EXPECT_EQ(find_all("..\\*"), Names{});
    EXPECT_EQ(find_all("missing\\*"), Names{});
}

TEST(FileView, FindCountsDoubleByteCharactersAsOne) {
    ViewDirs dirs;
    dirs.dir.write("medium/表.sav", "");
    dirs.dir.write("medium/ア.txt", "");
    using Names = std::vector<std::string>;
    struct Case {
        const char* pattern;
        Names names;
    } cases[] = {
        {"?.sav", {"\x95\x5C.sav"}},
        {"\x83\x41.TXT", {"\x83\x41.txt"}},
        {"\x83\x61.txt", {}},  // ヂ is not ア: trail bytes are not folded
    };
    for (const Case& c : cases) EXPECT_EQ(find_all(c.pattern), c.names) << c.pattern;
}

}  // namespace
