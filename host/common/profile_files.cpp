// The profile functions of the host seam: Windows file names through the
// file-system view onto the host-path profile module.
#include <cstring>
#include <string>

#include "host/common/file_view.h"
#include "host/common/profile.h"
#include "host/host.h"

namespace {

// The Windows path of a settings file: a bare file name lives in the
// Windows directory, as on Windows.
std::string profile_windows_path(const char* file) {
    std::string windows = file;
    if (windows_name_start(file) == 0) windows = "C:\\WINDOWS\\" + windows;
    return windows;
}

bool profile_host_path(const char* file, std::string* host) {
    return file && file_view_map(profile_windows_path(file).c_str(), host);
}

}  // namespace

uint32_t host_get_profile_string(const char* section, const char* key, const char* fallback, char* out,
                                 uint32_t out_size, const char* file) {
    std::string host;
    if (!profile_host_path(file, &host)) host.clear();  // refused: reads as a missing file
    return profile_get_string(host.c_str(), section, key, fallback, out, out_size);
}

uint32_t host_get_profile_int(const char* section, const char* key, int32_t fallback, const char* file) {
    std::string host;
    if (!profile_host_path(file, &host)) return static_cast<uint32_t>(fallback);
    return profile_get_int(host.c_str(), section, key, fallback);
}

bool host_write_profile_string(const char* section, const char* key, const char* value, const char* file) {
    std::string host;
    bool written;
    if (!profile_host_path(file, &host) || !profile_write_string(host.c_str(), section, key, value, &written))
        return false;
    // The event log names every file written.
    if (written) {
        char utf8[HOST_MAX_PATH * 3];
        host_sjis_to_utf8(profile_windows_path(file).c_str(), utf8, sizeof utf8);
        host_log("write %s", utf8);
    }
    return true;
}
