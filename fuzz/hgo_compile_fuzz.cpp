// The scenario compiler on random source text. What compiles must decompile
// and compile again to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/lib/hgo_compiler.h"
#include "tools/lib/hgo_decompiler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> file;
    std::vector<std::string> errors;
    if (!hgo_compile("fuzz.src", reinterpret_cast<const char*>(data), size, &file, &errors)) {
        if (errors.empty() || !file.empty()) std::abort();
        return 0;
    }
    if (file.size() > HGO_FILE_MAX) std::abort();
    std::string source, error;
    if (!hgo_decompile(file.data(), file.size(), &source, &error)) std::abort();
    std::vector<uint8_t> again;
    if (!hgo_compile("decompiled.src", source.data(), source.size(), &again, &errors) || again != file) {
        std::abort();
    }
    return 0;
}
