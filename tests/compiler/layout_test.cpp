// The shapes the compiler gives menus, blocks, switches and labels in the
// label table: the game finds menus and blocks by name, walks the items
// after a menu's entry and scans case entries between scope entries.
#include <gtest/gtest.h>

#include <string>

#include "tests/compiler/compiler_helpers.h"

namespace {

std::string table_of(const std::vector<uint8_t>& file) {
    auto word = [&](size_t at) { return file[at] | (file[at + 1] << 8); };
    size_t n = word(0), code = 2 + 12 * n;
    auto text = [&](int offset) {
        return offset ? "\"" + std::string(reinterpret_cast<const char*>(file.data() + code + offset)) + "\""
                      : std::string("-");
    };
    std::string out;
    for (size_t i = 0; i < n; ++i) {
        size_t e = 2 + 12 * i;
        char row[128];
        std::snprintf(row, sizeof row, "%c %04X %04X %5d %s %04X\n", word(e), word(e + 2), word(e + 4),
                      word(e + 6), text(word(e + 8)).c_str(), word(e + 10));
        out += row;
    }
    return out;
}

std::string code_of(const std::vector<uint8_t>& file) {
    size_t code = 2 + 12 * (file[0] | (file[1] << 8));
    std::string out;
    char hex[4];
    for (size_t i = code; i < file.size(); ++i) {
        std::snprintf(hex, sizeof hex, "%02X ", file[i]);
        out += hex;
    }
    return out;
}

TEST(Layout, MenusItemsAndBlocksCarryTheirNamesInTheCode) {
    std::vector<uint8_t> file = compile_ok(
        "menu CH\n"
        "  item \"a\" if @A\n    again\n  end\n"
        "  item \"b\"\n    @B = 1\n  end\n"
        "end\n"
        "block BL\nend\n");
    EXPECT_EQ(table_of(file),
              "M 0000 0000     0 \"CH\" 0000\n"
              "I 0005 000F     0 \"a\" 000A\n"
              "I 0011 0015     0 \"b\" 0000\n"
              "B 0021 0021     0 \"BL\" 0000\n");
    EXPECT_EQ(code_of(file),
              "0C 4D 43 48 00 "                                   // 12 'M' "CH"
              "0C 49 61 00 00 01 40 41 00 05 0D 52 "              // 12 'I' "a", 0 @A 5, 13 'R'
              "0C 49 62 00 00 01 6E 01 00 05 03 40 42 00 0B 1A "  // body, and the return it lacks
              "0C 42 42 4C 00 0B 1A ");                           // 12 'B' "BL", return
}

TEST(Layout, SwitchesAreScopedAndCasesEndTheCaseAbove) {
    // The switch steps over every 13 'S' at the start of a case: an empty
    // case gets opcode 14 first, so it ends instead of running on.
    std::vector<uint8_t> file = compile_ok("switch 1\ncase 1, 2\ndefault\nend\n");
    EXPECT_EQ(table_of(file),
              "{ 0006 0006     0 - 0000\n"
              "S 0009 0009     1 - 0000\n"
              "S 0009 0009     2 - 0000\n"
              "S 000C 000C 32768 - 0000\n"
              "} 000F 000F     0 - 0000\n");
    EXPECT_EQ(code_of(file), "00 01 6E 01 00 05 06 11 00 0D 53 0E 0D 53 0E 0D 53 ");
    EXPECT_EQ(code_of(compile_ok("switch 1\ncase 1\n  break\n  @A = 1\nend\n")).substr(27, 15),
              "0D 53 0E 0D 53 ");
    EXPECT_EQ(code_of(compile_ok("switch 1\n  @A = 1\ncase 1\n  @A = 2\nend\n")).find("0E"),
              std::string::npos);
}

TEST(Layout, ConditionalsRestoreTheResultForTheirElse) {
    // if: 8 over the then part and its 7; else: 9 over the else part and its 7.
    EXPECT_EQ(code_of(compile_ok("if\nelse\nend\nunless\nend\n")), "08 04 00 07 09 08 00 07 09 0C 00 07 ");
}

TEST(Layout, MenuOperandsAndStatementsNameTheMenu) {
    std::vector<uint8_t> file = compile_ok("*M\nchoose M\n@R = choose M\ncall M\n");
    EXPECT_EQ(code_of(file), "0C 5B 4D 00 0B 1C 4D 00 00 01 24 4D 00 05 03 40 52 00 0B 1E 4D 00 ");
}

}  // namespace
