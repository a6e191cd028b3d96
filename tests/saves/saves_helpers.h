// A clean headless machine for saved-game tests: prefix and medium in a
// temporary directory (no settings file, so the save directory is C:\),
// the local time fixed, the snapshot and the system data record fresh.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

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
    // The notices shown so far (UTF-8), oldest first.
    std::vector<std::string> notices() const;

    ViewDirs dirs;
};

// The save signature and the system data tag, byte by byte.
extern const std::string SIGNATURE_BYTES;
extern const std::string TAG_BYTES;

// A variable entry as a file holds it: 14 name bytes (NUL-padded), the
// value little-endian.
std::string entry_bytes(const std::string& name, uint16_t value);
std::string u16_bytes(uint16_t value);
