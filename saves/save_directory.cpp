#include "saves/save_directory.h"

#include <cstring>

#include "host/host.h"
#include "platform/text.h"

namespace {

constexpr uint32_t SAVE_DIR_SIZE = 260;

// The last character of a Shift-JIS text is a backslash (the trail byte of a
// double-byte character never counts).
bool ends_in_backslash(const char* text) {
    const char* last = nullptr;
    for (const char* p = text; *p; ++p) {
        last = p;
        if (is_sjis_lead_byte(static_cast<unsigned char>(*p)) && p[1]) ++p;
    }
    return last && last[0] == '\\' && last[1] == '\0';
}

}  // namespace

std::string save_path(const char* name) {
    char dir[SAVE_DIR_SIZE];
    host_get_profile_string("NOVARIKETO", "SaveDir", "(null)", dir, sizeof dir, "RIVOVORO.INI");
    std::string path;
    if (std::memcmp(dir, "(null)", 7) == 0) {
        // The root of the drive that holds Windows: the Windows directory up
        // to and with its first backslash (nothing when it has none).
        char windows[SAVE_DIR_SIZE] = "";
        host_get_windows_directory(windows, sizeof windows);
        const char* cut = std::strchr(windows, '\\');
        if (cut) path.assign(windows, static_cast<size_t>(cut - windows) + 1);
    } else {
        path = dir;
        if (!ends_in_backslash(dir)) path += '\\';
    }
    return path + name;
}
