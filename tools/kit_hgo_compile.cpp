// novari-kit hgo compile and hgo decompile: scenario source to scenario
// files and back.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "resources/block_codec.h"
#include "tools/kit.h"
#include "tools/lib/hgo_compiler.h"
#include "tools/lib/hgo_decompiler.h"

int kit_hgo_compile(int argc, char** argv) {
    const char* paths[2] = {nullptr, nullptr};
    int count = 0;
    bool compress = false;
    for (int i = 2; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--compress")) compress = true;
        else if ((argv[i][0] == '-' && argv[i][1]) || count == 2) return kit_fail("usage: hgo compile SRC OUT [--compress]");
        else paths[count++] = argv[i];
    }
    if (count != 2) return kit_fail("usage: hgo compile SRC OUT [--compress]");
    if (!kit_check_output(paths[1])) return 1;
    unsigned char* source = nullptr;
    size_t size = 0;
    if (!kit_read_file(paths[0], &source, &size, KIT_MAX_TEXT)) return kit_fail("cannot read %s", paths[0]);
    if (!kit_check_size(paths[0], size, KIT_MAX_TEXT, "a scenario source")) return std::free(source), 1;
    std::vector<uint8_t> file;
    std::vector<std::string> errors;
    bool ok = hgo_compile(paths[0], reinterpret_cast<const char*>(source), size, &file, &errors);
    std::free(source);
    if (!ok) {
        for (const std::string& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
        return 1;
    }
    if (compress) {
        std::vector<uint8_t> block(block_encode_bound(file.size()));
        size_t n = encode_block(block.data(), block.size(), file.data(), file.size(), BLOCK_LONG,
                                BLOCK_COMPRESSED);
        if (n == 0) return kit_fail("%s: cannot compress %zu bytes", paths[0], file.size());
        block.resize(n);
        file.swap(block);
    }
    return kit_write_file(paths[1], file.data(), file.size()) ? 0 : kit_fail("cannot write %s", paths[1]);
}

int kit_hgo_decompile(int argc, char** argv) {
    if (argc != 4) return kit_fail("usage: hgo decompile IN OUT.src");
    if (!kit_check_output(argv[3])) return 1;
    unsigned char* data = nullptr;
    size_t size = 0;
    if (!kit_read_file(argv[2], &data, &size, KIT_MAX_BLOCK)) return kit_fail("cannot read %s", argv[2]);
    if (!kit_check_size(argv[2], size, KIT_MAX_BLOCK, "a scenario file")) return std::free(data), 1;
    std::string source, error;
    bool ok = hgo_decompile(data, size, &source, &error);
    std::free(data);
    if (!ok) return kit_fail("%s: %s", argv[2], error.c_str());
    return kit_write_file(argv[3], source.data(), source.size()) ? 0 : kit_fail("cannot write %s", argv[3]);
}
