/*
 * Checks the reading and writing of INI files at three levels. The lowest finds, parses and edits
 * text in memory, the next reads files by host path, and the top takes Windows paths and maps them
 * into the directories that ViewDirs sets up. The first two reading tests share windows_file, and
 * the editing tests go through the edited helper. Writes at the top level also show up in the
 * event log, which the tests must clear themselves because it outlives a test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/common/event_log.h"
#include "host/common/profile.h"
#include "host/headless/headless.h"
#include "host/host.h"
#include "tests/support/temp_dir.h"

namespace {

// A file as Windows' editors and profile functions leave it.
const char windows_file[] =
    "; settings\r\n"
    "top=outside any section\r\n"
    "[NOVARIKETO]\r\n"
    "  WinShow = 1  \r\n"
    "Font=\"  MS Gothic  \"\r\n"
    "Quote='single'\r\n"
    "Odd=\"unmatched\r\n"
    "Empty=\r\n"
    ";Installed=1\r\n"
    "no equals sign\r\n"
    "WinShow=2\r\n"
    "Path=C:\\a=b\r\n"
    "\r\n"
    "[ Other ]\r\n"
    "Key=other\r\n"
    "[novariketo]\r\n"
    "Installed=1\r\n"
    "Later=dup\r\n"
    "[\x83\x81\x83\x5E]\r\n"  // a section named in Shift-JIS
    "Sjis=yes\r\n"
    "[\x83\x5D]\r\n"  // its trail byte is ']'
    "Zo=1\r\n"
    "[Last]\r\n"
    "Tail=no line end";

// The lookup stops at the first section of the name and the first key in it. So WinShow is 1
// although a 2 follows, and Installed is not found although a later section of the same name has
// it. One matching pair of quotes is taken off and keeps the blanks inside; a quote without its
// partner stays.
TEST(Profile, ReadsAsTheWindowsFunctions) {
    struct Case {
        const char* section;
        const char* key;
        const char* fallback;
        const char* expected;
    } cases[] = {
        {"NOVARIKETO", "WinShow", "x", "1"},  // blanks dropped, first key wins
        {"novariketo", "WINSHOW", "x", "1"},  // names without regard to case
        {"NOVARIKETO", "Font", "x", "  MS Gothic  "},
        {"NOVARIKETO", "Quote", "x", "single"},
        {"NOVARIKETO", "Odd", "x", "\"unmatched"},
        {"NOVARIKETO", "Empty", "x", ""},  // empty, not the default
        {"NOVARIKETO", ";Installed", "x", "x"},
        {"NOVARIKETO", "Installed", "x", "x"},  // only in the second, duplicate section
        {"NOVARIKETO", "no equals sign", "x", "x"},
        {"NOVARIKETO", "Path", "x", "C:\\a=b"},
        {"NOVARIKETO", "top", "x", "x"},
        {"Other", "key", "x", "other"},
        {"\x83\x81\x83\x5E", "Sjis", "x", "yes"},
        {"\x83\x81\x83\x7E", "Sjis", "x", "x"},  // trail bytes are not folded
        {"\x83\x5D", "Zo", "x", "1"},
        {"Last", "Tail", "x", "no line end"},
        {"Missing", "Key", "x", "x"},
    };
    for (const Case& c : cases) {
        std::string value;
        // The length leaves out the terminating null, so the last value ends with the text itself.
        // The fallback is put in here, by the test, which keeps a key found empty apart from a key
        // not found.
        if (!profile_find_value(windows_file, sizeof windows_file - 1, c.section, c.key, &value))
            value = c.fallback;
        EXPECT_EQ(value, c.expected) << c.section << " / " << c.key;
    }
}

TEST(Profile, StringAndIntOnAHostFile) {
    TempDir dir;
    dir.write("a.ini", windows_file);
    std::string path = dir.path("a.ini");
    char out[8];
    // Eight bytes hold seven characters and the null. The result counts the characters copied, not
    // the thirteen of the whole value.
    EXPECT_EQ(profile_get_string(path.c_str(), "NOVARIKETO", "Font", "", out, sizeof out), 7u);
    EXPECT_STREQ(out, "  MS Go");  // cut to the buffer
    // Trailing blanks are dropped from the default as well, so four characters remain.
    EXPECT_EQ(profile_get_string(path.c_str(), "X", "Y", "dflt \t", out, sizeof out), 4u);
    EXPECT_STREQ(out, "dflt");
    // A file that does not exist reads like one without the key.
    EXPECT_EQ(profile_get_string(dir.path("none.ini").c_str(), "A", "B", "d", out, sizeof out), 1u);
    // With a size of 0 there is no room even for the null, so nothing may be written.
    EXPECT_EQ(profile_get_string(path.c_str(), "NOVARIKETO", "Font", "", out, 0), 0u);

    EXPECT_EQ(profile_get_int(path.c_str(), "NOVARIKETO", "WinShow", 9), 1u);
    // The key exists, so its empty value is parsed and gives 0; the 9 is for missing keys.
    EXPECT_EQ(profile_get_int(path.c_str(), "NOVARIKETO", "Empty", 9), 0u);
    // The default comes back as an unsigned number: -3 becomes 4294967293.
    EXPECT_EQ(profile_get_int(path.c_str(), "NOVARIKETO", "Missing", -3), static_cast<uint32_t>(-3));
}

// Parsing skips leading blanks, takes one sign and stops at the first character that is no digit,
// so "0x10" gives 0. Too large a number wraps at 32 bits: 4294967297 is 2^32 + 1 and gives 1.
TEST(Profile, IntegersAsGetPrivateProfileInt) {
    struct Case {
        const char* value;
        uint32_t expected;
    } cases[] = {
        {"42", 42}, {"  7", 7}, {"+5", 5},         {"-1", 0xFFFFFFFFu}, {"12abc", 12}, {"abc", 0},
        {"", 0},    {"-", 0},   {"4294967297", 1}, {"0x10", 0},         {"1 2", 1},
    };
    for (const Case& c : cases) EXPECT_EQ(profile_parse_int(c.value), c.expected) << c.value;
}

// Edits a copy and returns it, so the caller's text stays for comparison. Success is expected even
// when there is nothing to remove, since that is no error.
std::string edited(std::string text, const char* section, const char* key, const char* value) {
    bool changed;
    EXPECT_TRUE(profile_edit(&text, section, key, value, &changed));
    return text;
}

// A null value removes the key, and a null key removes the section with its blank lines up to the
// next header. A new key goes after the last line of its section that is not blank, so the gap
// before [T] stays. Lines written end in CR LF even where the rest of the file uses LF alone.
TEST(Profile, WritesAsTheWindowsFunctions) {
    struct Case {
        const char* before;
        const char* section;
        const char* key;
        const char* value;
        const char* after;
    } cases[] = {
        {"", "S", "K", "v", "[S]\r\nK=v\r\n"},
        {"[S]\r\nK=old\r\nJ=1\r\n", "s", "k", "new", "[S]\r\nK=new\r\nJ=1\r\n"},
        {"[S]\nA = 1\nK=2\n", "S", "a", "3", "[S]\nA=3\r\nK=2\n"},  // other lines kept byte for byte
        {"[S]\r\nA=1\r\n\r\n[T]\r\n", "S", "B", "2", "[S]\r\nA=1\r\nB=2\r\n\r\n[T]\r\n"},
        {"[S]\r\n[T]\r\n", "S", "B", "2", "[S]\r\nB=2\r\n[T]\r\n"},
        {"[S]\r\nA=1", "S", "B", "2", "[S]\r\nA=1\r\nB=2\r\n"},  // missing final line end
        {"[S]\r\nA=1", "S", "A", "2", "[S]\r\nA=2\r\n"},
        {"[S]\r\nA=1", "T", "B", "2", "[S]\r\nA=1\r\n[T]\r\nB=2\r\n"},
        {"[S]\r\nA=1\r\n[S]\r\nA=9\r\n", "S", "A", "2", "[S]\r\nA=2\r\n[S]\r\nA=9\r\n"},
        {"[S]\r\n;A=1\r\nA=1\r\n", "S", "A", nullptr, "[S]\r\n;A=1\r\n"},
        {"[S]\r\nA=1\r\n", "S", "A", nullptr, "[S]\r\n"},  // the header stays
        {"[S]\r\nA=1\r\n", "S", "B", nullptr, "[S]\r\nA=1\r\n"},
        {"x\r\n[S]\r\nA=1\r\n\r\n[T]\r\nB=2\r\n", "s", nullptr, nullptr, "x\r\n[T]\r\nB=2\r\n"},
        {"[T]\r\nB=2\r\n[S]\r\nA=1", "S", nullptr, nullptr, "[T]\r\nB=2\r\n"},
        {"[T]\r\n", "S", nullptr, nullptr, "[T]\r\n"},
        // Shift-JIS names: a trail byte ']' and a lone lead byte at the end.
        {"[\x83\x5D]\r\nA=1\r\n", "\x83\x5D", "A", "2", "[\x83\x5D]\r\nA=2\r\n"},
        {"[S]\r\nK\x83=1\r\n", "S", "K\x83", "2", "[S]\r\nK\x83=2\r\n"},
    };
    for (const Case& c : cases) {
        // Streaming a null char pointer is undefined, so null arguments are spelled out.
        EXPECT_EQ(edited(c.before, c.section, c.key, c.value), c.after)
            << c.before << " | " << c.section << " " << (c.key ? c.key : "(null)") << " "
            << (c.value ? c.value : "(null)");
    }
}

// A line feed inside a value would let it start a section of its own, here [T]. A refused edit
// leaves the text untouched.
TEST(Profile, RefusesWritesThatWouldAddLines) {
    std::string text = "[S]\r\n";
    bool changed;
    EXPECT_FALSE(profile_edit(&text, "S", "K", "a\r\n[T]", &changed));
    EXPECT_FALSE(profile_edit(&text, "S\n", "K", "v", &changed));
    EXPECT_FALSE(profile_edit(&text, nullptr, "K", "v", &changed));
    EXPECT_EQ(text, "[S]\r\n");
}

TEST(Profile, GarbageReadsAsTheDefault) {
    const char garbage[] = "\xff\x00[\x81]\x00=\n\x83\r\r\n[S\x00]=\xfe";
    std::string value;
    EXPECT_FALSE(profile_find_value(garbage, sizeof garbage - 1, "S", "K", &value));
    // The bytes contain nulls, so the length must be given; without it the string would end after
    // the first byte.
    std::string text(garbage, sizeof garbage - 1);
    // The old bytes must still stand in front, unchanged, with the new lines after them.
    EXPECT_EQ(edited(text, "S", "K", "v").substr(0, text.size()), text);
}

TEST(Profile, BareNamesLiveInTheWindowsDirectory) {
    ViewDirs dirs;
    EXPECT_TRUE(host_write_profile_string("NOVARIKETO", "Installed", "1", "RIVOVORO.INI"));
    EXPECT_EQ(dirs.dir.read("prefix/drive_c/WINDOWS/RIVOVORO.INI"), "[NOVARIKETO]\r\nInstalled=1\r\n");
    // File name, section and key are found whatever their case, here all three in small letters.
    EXPECT_EQ(host_get_profile_int("novariketo", "installed", 0, "rivovoro.ini"), 1u);
    EXPECT_EQ(host_get_profile_int("NOVARIKETO", "Installed", 0, "C:\\windows\\RIVOVORO.ini"), 1u);
    char out[16];
    // The same name on another drive is another file, so the empty default comes back.
    EXPECT_EQ(host_get_profile_string("NOVARIKETO", "Installed", "", out, sizeof out, "D:\\RIVOVORO.INI"),
              0u);
    EXPECT_TRUE(host_write_profile_string("NOVARIKETO", nullptr, nullptr, "RIVOVORO.INI"));
    EXPECT_EQ(dirs.dir.read("prefix/drive_c/WINDOWS/RIVOVORO.INI"), "");
    // The second byte of this Shift-JIS character is 0x5C, the code of a backslash. A search byte
    // by byte would take it for a path separator and the name for a path.
    EXPECT_TRUE(host_write_profile_string("S", "K", "v", "\x95\x5C.ini"));  // a bare name
    EXPECT_TRUE(dirs.dir.exists("prefix/drive_c/WINDOWS/表.ini"));
    // A path leading up out of its directory is refused for writing, and reading it gives the
    // default.
    EXPECT_FALSE(host_write_profile_string("S", "K", "v", "..\\escape.ini"));
    EXPECT_EQ(host_get_profile_int("S", "K", 5, "..\\escape.ini"), 5u);
}

// Just the writes that changed a file are logged, under their full Windows names. Removing a key
// that is not there succeeds without a line, and a failed write leaves none either.
TEST(Profile, FilesWrittenAreNamedInTheEventLog) {
    ViewDirs dirs;
    headless_reset();
    EXPECT_TRUE(host_write_profile_string("S", "K", "v", "RIVOVORO.INI"));
    EXPECT_TRUE(host_write_profile_string("S", "X", nullptr, "RIVOVORO.INI"));  // nothing to remove
    EXPECT_FALSE(host_write_profile_string("S", "K", "v", "D:\\missing\\a.ini"));
    EXPECT_TRUE(host_write_profile_string("T", "K", "v", "D:\\A.INI"));
    std::vector<std::string> expected = {"write C:\\WINDOWS\\RIVOVORO.INI", "write D:\\A.INI"};
    EXPECT_EQ(event_log_lines(), expected);
    headless_reset();
}

// Once the attribute is set the write must fail with the old content whole. A missing directory is
// not created for the file.
TEST(Profile, AFailedWriteLeavesTheFileAsItWas) {
    ViewDirs dirs;
    dirs.dir.write("medium/ro.ini", "[S]\r\nK=1\r\n");
    ASSERT_TRUE(host_set_file_attributes("D:\\ro.ini", 0x01));
    EXPECT_FALSE(host_write_profile_string("S", "K", "2", "D:\\ro.ini"));
    EXPECT_EQ(dirs.dir.read("medium/ro.ini"), "[S]\r\nK=1\r\n");
    EXPECT_FALSE(host_write_profile_string("S", "K", "2", "D:\\nodir\\x.ini"));
}

}  // namespace
