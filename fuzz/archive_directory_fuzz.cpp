// The archive directory reader and the lookups over what it read: the input
// is the whole EDOFILE.PAK.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_medium.h"
#include "host/headless/headless.h"
#include "resources/resource.h"
#include "resources/system_reset.h"

namespace {

std::string medium;

// A name that the entry's key stands for: the key's base and extension
// without their blanks.
std::string name_of(const char key[]) {
    std::string base(key, 8), ext(key + 8, 3);
    while (!base.empty() && base.back() == ' ') base.pop_back();
    while (!ext.empty() && ext.back() == ' ') ext.pop_back();
    return ext.empty() ? base : base + "." + ext;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    medium = fuzz_make_medium();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_write_medium_file(medium, "EDOFILE.PAK", data, size);

    system_reset();
    load_archive_directory("EDOFILE.PAK");
    int count = archive_entry_count();
    if (count < 0 || (count > 0 && 2 + static_cast<size_t>(count) * ARCHIVE_ENTRY_SIZE > size))
        __builtin_trap();  // entries the file does not hold
    for (int i = 0; i < count && i < 64; ++i) {
        char key[ARCHIVE_KEY_LENGTH + 2];
        uint32_t offset;
        if (!archive_entry(i, key, &offset)) __builtin_trap();
        std::string name = "@a:" + name_of(key);
        if (std::string(find_archive_entry(resolve_virtual_path(name.c_str()))) != "EDOFILE.PAK")
            continue;  // a key that no name produces
        FILE* stream = open_resource(name.c_str(), "rb");
        unsigned char buffer[16];
        std::fread(buffer, 1, sizeof buffer, stream);
        close_resource(stream);
    }
    return 0;
}
