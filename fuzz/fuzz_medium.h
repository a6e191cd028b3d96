// A medium directory for fuzz targets that feed their input to the game as a
// file: made once per process, the input written into it before each run.
#pragma once

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/headless/headless.h"

// Makes a fresh prefix and medium under /tmp and points the file-system view
// at them; gives the medium's host path.
inline std::string fuzz_make_medium() {
    char pattern[] = "/tmp/novari-fuzz-XXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    std::string root = pattern;
    std::string medium = root + "/medium";
    if (mkdir(medium.c_str(), 0700) != 0) std::abort();
    headless_set_directories((root + "/prefix").c_str(), medium.c_str());
    return medium;
}

// Writes the input as the medium's file NAME.
inline void fuzz_write_medium_file(const std::string& medium, const char* name, const uint8_t* data,
                                   size_t size) {
    FILE* f = std::fopen((medium + "/" + name).c_str(), "wb");
    if (!f) std::abort();
    if (std::fwrite(data, 1, size, f) != size || std::fclose(f) != 0) std::abort();
}
