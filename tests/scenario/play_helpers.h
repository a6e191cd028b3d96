// Scenarios in the scenario language played in this process on the headless
// backend, on a medium with a frame bank and a few pictures, with a script
// of the player's input: tests look at the event log, the variables and the
// frame buffers afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

// The medium's pictures (made by PlayTest).
//   @a:room   640 × 400, colours 1..15 in bands
//   @a:girl   480 × 300 (60 columns)
//   @a:small  64 × 40
//   @a:wide   640 × 200, 80 columns but not full height
//   @a:waku   640 × 400, the base picture of a loaded game
struct PlayTest : testing::Test {
    PlayTest();
    ~PlayTest() override;

    // Compiles source as @b:start.hgo and plays it with the script; false
    // when the scenario stopped on a fault. A run whose script runs out
    // while the game waits ends the test program with status 3.
    bool play(const std::string& source, const std::string& script = "");

    std::vector<std::string> log_lines_with(const std::string& text) const;
    // The log lines that start with one of the prefixes, in order.
    std::vector<std::string> log_of(std::initializer_list<const char*> prefixes) const;
    uint16_t global(const char* name) const;
    // FNV-1a of a rectangle of a frame buffer (x, width in pixels).
    uint64_t area_hash(int buffer, int x, int y, int width, int height) const;
    uint8_t pixel(int buffer, int x, int y) const;
    // Pixels of a rectangle that are not colour.
    int pixels_not(int buffer, int x, int y, int width, int height, int colour) const;
    void put_file(const std::string& name, const std::vector<uint8_t>& bytes) const;
    // A picture of bands of colours 1..15.
    void put_picture(const std::string& name, int width, int height, int first_colour = 0) const;
    // The whole system back to its start, the stage opened again, the
    // medium kept.
    void restart();

    ViewDirs dirs;
};

// A saved screenshot (indexed) of the medium's temporary directory.
struct Shot {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
    uint8_t at(int x, int y) const { return pixels[size_t(y) * width + x]; }
    // Whether the 16 × 20 cell of a text line holds any pixel other than 0.
    bool inked(int x, int y, int width_px, int height_px) const;
    // The colours other than 0 in a rectangle, as a bit set.
    unsigned colours(int x, int y, int width_px, int height_px) const;
};
Shot read_shot(const std::string& host_path);
