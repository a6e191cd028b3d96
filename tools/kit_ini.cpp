// novari-kit ini: the profile functions on a host file, as Windows gives them.
#include <cstdlib>
#include <cstring>

#include "host/common/profile.h"
#include "tools/kit.h"

namespace {

int ini_get(char** argv, int argc) {
    char value[65536];
    profile_get_string(argv[2], argv[3], argv[4], argc > 5 ? argv[5] : "", value, sizeof value);
    std::printf("%s\n", value);
    return 0;
}

int ini_getint(char** argv) {
    char* end;
    long fallback = std::strtol(argv[5], &end, 10);
    if (*end || fallback < INT32_MIN || fallback > INT32_MAX)
        return kit_fail("ini getint: DEFAULT must be a 32-bit integer, not '%s'", argv[5]);
    uint32_t n = profile_get_int(argv[2], argv[3], argv[4], static_cast<int32_t>(fallback));
    // The 32 bits read as a signed number, as the game's callers take them.
    std::printf("%d\n", static_cast<int32_t>(n));
    return 0;
}

int ini_write(const char* path, const char* section, const char* key, const char* value) {
    if (profile_write_string(path, section, key, value)) return 0;
    return kit_fail("cannot write %s (unchanged)", path);
}

}  // namespace

int kit_ini(int argc, char** argv) {
    const char* op = argc > 1 ? argv[1] : "";
    if (!std::strcmp(op, "get") && (argc == 5 || argc == 6)) return ini_get(argv, argc);
    if (!std::strcmp(op, "getint") && argc == 6) return ini_getint(argv);
    if (!std::strcmp(op, "set") && argc == 6) return ini_write(argv[2], argv[3], argv[4], argv[5]);
    if (!std::strcmp(op, "delete-key") && argc == 5)
        return ini_write(argv[2], argv[3], argv[4], nullptr);
    if (!std::strcmp(op, "delete-section") && argc == 4)
        return ini_write(argv[2], argv[3], nullptr, nullptr);
    return kit_fail("usage: ini get FILE SECTION KEY [DEFAULT] | getint FILE SECTION KEY DEFAULT | "
                    "set FILE SECTION KEY VALUE | delete-key FILE SECTION KEY | "
                    "delete-section FILE SECTION");
}
