// The headless script reader: any bytes either parse or give an error with a
// line number.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "host/headless/headless.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    if (text.find('\0') != std::string::npos) return 0;  // files with NUL are refused before parsing
    headless_reset();
    if (!headless_set_script(text.c_str(), "fuzz")) {
        std::string error = headless_script_error();
        if (error.rfind("fuzz:", 0) != 0) std::abort();
    }
    return 0;
}
