// The settings-file reader and writer: the input gives a section, a key and
// a value, and the rest is the file's text.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "host/common/profile.h"

namespace {

bool plain(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s) {
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    std::string section = input.ConsumeRandomLengthString(16);
    std::string key = input.ConsumeRandomLengthString(16);
    std::string value = input.ConsumeRandomLengthString(32);
    int operation = input.ConsumeIntegralInRange(0, 2);
    std::string text = input.ConsumeRemainingBytesAsString();

    std::string found;
    if (profile_find_value(text.data(), text.size(), section.c_str(), key.c_str(), &found))
        profile_parse_int(found);

    bool changed;
    std::string edited = text;
    const char* k = operation == 2 ? nullptr : key.c_str();
    const char* v = operation == 0 ? value.c_str() : nullptr;
    if (!profile_edit(&edited, section.c_str(), k, v, &changed)) return 0;
    // What was written is what is read back, and the file ends with a line end.
    if (changed && !edited.empty() && edited.back() != '\n') __builtin_trap();
    if (operation == 0 && plain(section) && plain(key) && plain(value)) {
        if (!profile_find_value(edited.data(), edited.size(), section.c_str(), key.c_str(), &found) ||
            found != value)
            __builtin_trap();
    }
    std::string before;
    if (operation == 1 && plain(section) && plain(key) &&
        profile_find_value(text.data(), text.size(), section.c_str(), key.c_str(), &before) && !changed)
        __builtin_trap();  // a key that was there must go
    return 0;
}
