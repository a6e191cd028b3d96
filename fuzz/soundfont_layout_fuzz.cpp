// A soundfont is a file the player names: its layout reader, on any bytes,
// stays inside the file and gives ranges inside the sample data.
#include <unistd.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/common/soundfont_subset.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::string path = [] {
        char name[] = "/tmp/soundfont_layout_fuzz-XXXXXX";
        int fd = mkstemp(name);
        if (fd >= 0) close(fd);
        return std::string(name);
    }();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    SoundfontLayout layout;
    if (soundfont_read_layout(path.c_str(), &layout)) {
        for (const SoundfontRange& r : soundfont_ranges_for(layout, layout.presets)) {
            if (r.begin < layout.samples_begin || r.end > layout.samples_end || r.begin >= r.end) abort();
        }
    }
    return 0;
}
