// The scenario decompiler on random byte code. Every well-formed file (its
// label table inside the data, no more than the game reads) must come back
// as source that compiles to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "resources/block_codec.h"
#include "resources/little_endian.h"
#include "tools/lib/hgo_compiler.h"
#include "tools/lib/hgo_decompiler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string source, error;
    bool ok = hgo_decompile(data, size, &source, &error);
    bool plain = block_kind(data, size) == BLOCK_NONE;
    bool well_formed =
        plain && size >= 2 && size <= HGO_FILE_MAX && 2 + 12 * static_cast<size_t>(get_u16(data)) <= size;
    if (well_formed && !ok) std::abort();
    if (!ok || !plain) return 0;
    std::vector<uint8_t> file;
    std::vector<std::string> errors;
    if (!hgo_compile("decompiled.src", source.data(), source.size(), &file, &errors)) std::abort();
    if (file != std::vector<uint8_t>(data, data + size)) std::abort();
    return 0;
}
