// novari-kit ini: the profile functions on a host file, as Windows gives them.
// Names and values are typed and printed in UTF-8; the file holds them in
// Shift-JIS, as the game reads and writes them.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/common/profile.h"
#include "host/common/safe_write.h"
#include "host/host.h"
#include "tools/kit.h"

namespace {

// An argument in Shift-JIS; false (with the error printed) when it has no
// Shift-JIS form.
bool to_sjis(const char* utf8, std::string* out) {
    if (std::strpbrk(utf8, "\r\n")) {
        kit_fail("ini: a name or value cannot hold a line end");
        return false;
    }
    std::string buffer(std::strlen(utf8) * 2 + 4, '\0');
    if (!host_utf8_to_sjis(utf8, buffer.data(), buffer.size())) {
        kit_fail("ini: '%s' has no Shift-JIS form", utf8);
        return false;
    }
    *out = buffer.c_str();
    return true;
}

// Section, key and the optional third text (default or value) in Shift-JIS.
struct Args {
    std::string section, key, text;
};

bool convert(int count, char** words, Args* a) {
    std::string* fields[] = {&a->section, &a->key, &a->text};
    for (int i = 0; i < count; ++i)
        if (!to_sjis(words[i], fields[i])) return false;
    return true;
}

int ini_get(char** argv, int argc) {
    Args a;
    if (!convert(argc - 3, argv + 3, &a)) return 1;
    char value[65536];
    profile_get_string(argv[2], a.section.c_str(), a.key.c_str(), a.text.c_str(), value, sizeof value);
    std::string utf8(sizeof value * 3, '\0');
    host_sjis_to_utf8(value, utf8.data(), utf8.size());
    std::printf("%s\n", utf8.c_str());
    return 0;
}

int ini_getint(char** argv) {
    Args a;
    if (!convert(2, argv + 3, &a)) return 1;
    char* end;
    long fallback = std::strtol(argv[5], &end, 10);
    if (end == argv[5] || *end || fallback < INT32_MIN || fallback > INT32_MAX)
        return kit_fail("ini getint: DEFAULT must be a 32-bit integer, not '%s'", argv[5]);
    uint32_t n = profile_get_int(argv[2], a.section.c_str(), a.key.c_str(), static_cast<int32_t>(fallback));
    // The 32 bits read as a signed number, as the game's callers take them.
    std::printf("%d\n", static_cast<int32_t>(n));
    return 0;
}

// count texts after FILE: section, then key and value as far as given.
int ini_write(char** argv, int count) {
    Args a;
    if (!convert(count, argv + 3, &a)) return 1;
    const char* path = argv[2];
    errno = 0;  // a file too large to edit fails with none
    if (profile_write_string(path, a.section.c_str(), count > 1 ? a.key.c_str() : nullptr,
                             count > 2 ? a.text.c_str() : nullptr))
        return 0;
    if (errno == 0) return kit_fail("cannot write %s (unchanged)", path);
    return kit_fail("cannot write %s: %s (unchanged)", path, safe_write_reason(path, errno).c_str());
}

}  // namespace

int kit_ini(int argc, char** argv) {
    const char* op = argc > 1 ? argv[1] : "";
    if (!std::strcmp(op, "get") && (argc == 5 || argc == 6)) return ini_get(argv, argc);
    if (!std::strcmp(op, "getint") && argc == 6) return ini_getint(argv);
    if (!std::strcmp(op, "set") && argc == 6) return ini_write(argv, 3);
    if (!std::strcmp(op, "delete-key") && argc == 5) return ini_write(argv, 2);
    if (!std::strcmp(op, "delete-section") && argc == 4) return ini_write(argv, 1);
    return kit_fail(
        "usage: ini get FILE SECTION KEY [DEFAULT] | ini getint FILE SECTION KEY DEFAULT | "
        "ini set FILE SECTION KEY VALUE | ini delete-key FILE SECTION KEY | "
        "ini delete-section FILE SECTION");
}
