/*
 * Checks the conversions between UTF-8 and Shift-JIS (code page 932) in both directions, including
 * text that has no counterpart on the other side.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "host/host.h"

TEST(Encoding, SystemTextsBecomeShiftJis) {
    // "ファイル" in code page 932.
    EXPECT_STREQ(SJ("ファイル"), "\x83\x74\x83\x40\x83\x43\x83\x8B");
    // Compares the pointers, not the characters: equal texts must yield the same stored string.
    EXPECT_EQ(SJ("ファイル"), SJ("ファイル"));  // interned once
}

TEST(Encoding, ShiftJisToUtf8ReplacesWhatDoesNotDecode) {
    char out[64];
    host_sjis_to_utf8(
        "\x83\x74"
        "A",
        out, sizeof out);
    EXPECT_STREQ(out, "フA");
    host_sjis_to_utf8(
        "A\x85"
        "B",
        out, sizeof out);  // 0x85 0x42 has no character
    EXPECT_NE(std::strstr(out, "\xEF\xBF\xBD"), nullptr);
}

TEST(Encoding, Utf8WithoutCodePage932FormIsRefused) {
    char out[16];
    EXPECT_TRUE(host_utf8_to_sjis("あ", out, sizeof out));
    // The buffer has room to spare, so the refusal is due to the character alone.
    EXPECT_FALSE(host_utf8_to_sjis("😀", out, sizeof out));
}
