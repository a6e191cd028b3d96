// A clean headless machine for saved-game tests: prefix and medium in a
// temporary directory (no settings file, so the save directory is C:\),
// the local time fixed, the snapshot and the system data record fresh.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/bytecode_builder.h"
#include "tests/support/temp_dir.h"

// 2026-12-18 15:04:05: "26/12/18" and "15:04:05" in a slot file.
constexpr const char* FIXED_DATE = "26/12/18";
constexpr const char* FIXED_TIME = "15:04:05";

struct SavesTest : testing::Test {
    SavesTest();
    ~SavesTest() override;

    // Host files of drive C:.
    std::string c_file(const std::string& name) const { return dirs.drive_c(name); }
    std::string read_c(const std::string& name) const { return dirs.dir.read("prefix/drive_c/" + name); }
    void write_c(const std::string& name, const std::string& bytes) const {
        dirs.dir.write("prefix/drive_c/" + name, bytes);
    }
    // Writes b to the medium as TEST.HGO and starts it as "@b:test.hgo".
    void run(const ScenarioBuilder& b) const;
    // A script that answers the next count notices with a key press each.
    void answer_notices(int count) const;
    // The notices and prompts shown so far (UTF-8), oldest first.
    std::vector<std::string> notices() const;

    ViewDirs dirs;
};

// A record written byte by byte from the table of the file format: the
// given stamps, message window words, one global and one local variable,
// pc, scenario and mark.
struct HandMadeRecord {
    std::string date = FIXED_DATE, time = FIXED_TIME;
    int16_t window[8] = {12, 311, 56, 80, -1, 39, 15, 1};
    int global_index = 0;
    std::string global_name;  // empty: no global
    uint16_t global_value = 0;
    std::string local_name;  // at index 63; empty: no local
    uint16_t local_value = 0;
    uint16_t pc = 0;
    std::string scenario;
    uint16_t mark = 0;
    std::string bytes() const;
};

// The record most tests use: menu words 7, 8, 2; "@FLAG" = 0x1234 at index
// 1; "_L" = 5.
HandMadeRecord sample_record(uint16_t pc, const std::string& scenario, uint16_t mark);

// The save signature and the system data tag, byte by byte.
extern const std::string SIGNATURE_BYTES;
extern const std::string TAG_BYTES;

// A variable entry as a file holds it: 14 name bytes (NUL-padded), the
// value little-endian.
std::string entry_bytes(const std::string& name, uint16_t value);
std::string u16_bytes(uint16_t value);
