// Uninstallation.
#include "setup/uninstall.h"

#include <cstring>
#include <string>

#include "host/host.h"
#include "resources/program.h"
#include "setup/install.h"
#include "setup/setup_menus.h"

namespace {

// Uninstalls the game: asks, erases the settings section, then empties and removes the directory
// that SaveDir named. uninstall_game lets refused_directory_reason veto the directory before
// delete_directory_files walks it with find_first_file and find_next_file. These share the one
// search below, so just one search can be open at a time and starting another closes it.
struct FileSearch {
    HostFindHandle handle = nullptr;
    bool first_pending = false;
    HostFindData found{};
};

FileSearch search;

void close_search() {
    if (search.handle) host_find_close(search.handle);
    search = FileSearch{};
}

// The host path of a Windows path, or empty when the view refuses it.
std::string mapped(const char* path) {
    char host[4096];
    return host_map_path(path, host, sizeof host) ? std::string(host) : std::string();
}

// Compares host paths, so different Windows spellings that map to one place count as equal. A path
// that cannot be mapped equals nothing.
bool same_directory(const std::string& host, const char* windows_path) {
    std::string other = mapped(windows_path);
    return !other.empty() && other == host;
}

}  // namespace

const char* refused_directory_reason(const char* directory) {
    // Holds the returned message, which the next refusal overwrites.
    static char text[HOST_MAX_PATH + 128];
    std::string host = mapped(directory);
    std::string drive_c = mapped("C:\\");
    char root[] = "?:\\";
    root[0] = directory[0] && directory[1] == ':' ? directory[0] : '?';
    char windows[HOST_MAX_PATH], system[HOST_MAX_PATH];
    host_get_windows_directory(windows, sizeof windows);
    host_get_system_directory(system, sizeof system);
    const char* reason = nullptr;
    if (!host.empty() && (same_directory(host, root) || same_directory(host, "\\"))) {
        reason = SJ("ﾃﾞｨﾚｸﾄﾘ[%s]はドライブのルートなので削除できません");
    } else if (host.empty() || drive_c.empty() || host.compare(0, drive_c.size() + 1, drive_c + "/") != 0) {
        reason = SJ("ﾃﾞｨﾚｸﾄﾘ[%s]はドライブC:の外にあるので削除できません");
    } else if (same_directory(host, windows) || same_directory(host, system)) {
        reason = SJ("ﾃﾞｨﾚｸﾄﾘ[%s]はWindowsのディレクトリなので削除できません");
    }
    if (!reason) return nullptr;
    fill_in(text, sizeof text, reason, directory);
    return text;
}

int find_first_file(const char* pattern) {
    close_search();
    search.handle = host_find_first(pattern, &search.found);
    if (!search.handle) return 1;
    // host_find_first has already fetched an entry; the flag makes find_next_file deliver it
    // before advancing.
    search.first_pending = true;
    return 0;
}

// The name points into search.found, so it holds only until the next call. At the end the search
// is closed, and further calls give null again.
const char* find_next_file() {
    while (search.handle) {
        if (search.first_pending) {
            search.first_pending = false;
        } else if (!host_find_next(search.handle, &search.found)) {
            close_search();
            return nullptr;
        }
        if (!search.found.is_directory) return search.found.name;
    }
    return nullptr;
}

void reset_file_search() { close_search(); }

void delete_directory_files(const char* directory, const char* pattern) {
    if (find_first_file(pattern) != 0) return;
    char remembered[HOST_MAX_PATH];
    host_get_current_directory(remembered, sizeof remembered);
    // Names are relative to the directory: if it cannot be entered, nothing
    // is deleted in whatever directory is current.
    if (host_set_current_directory(directory)) {
        while (const char* name = find_next_file()) host_delete_file(name);
    }
    close_search();
    // Relative paths depend on the medium being current. This also leaves the directory before
    // uninstall_game removes it, as Windows refuses to remove a current directory.
    host_set_current_directory(remembered);
}

int uninstall_game() {
    if (!ask_ok_cancel(SJ("アンインストールを開始します"))) {
        show_error(SJ("アンインストールを中止しました"));
        return 1;
    }
    char dir[HOST_MAX_PATH];
    host_get_profile_string(SETTINGS_SECTION, "SaveDir", "(null)", dir, sizeof dir, SETTINGS_FILE);
    // A null key erases the whole section, Installed included, so SaveDir has to be read first.
    // The erasure stands even if the steps below refuse or the player cancels.
    host_write_profile_string(SETTINGS_SECTION, nullptr, nullptr, SETTINGS_FILE);
    if (std::strcmp(dir, "(null)") == 0) {
        show_error(SJ("セーブデータの場所が特定できませんでした"));
        return 1;
    }
    // Deleting every file of a drive's root or of Windows' own directories
    // is never what a player meant; a directory outside drive C: is not the
    // port's to empty either.
    if (const char* refused = refused_directory_reason(dir)) {
        show_error(refused);
        return 1;
    }
    char text[HOST_MAX_PATH + 96];
    fill_in(text, sizeof text, SJ("ﾃﾞｨﾚｸﾄﾘ[%s]の内容を全て削除してよろしいですか?"), dir);
    if (ask_ok_cancel(text)) {
        char pattern[HOST_MAX_PATH + 8];
        // C:\GAME gives C:\GAME\*.*, the pattern for every entry.
        fill_in(pattern, sizeof pattern, "%s\\*.*", dir);
        delete_directory_files(dir, pattern);
        // Windows removes only empty directories. Since find_next_file skips subdirectories, one
        // left inside leads to this error.
        if (!host_remove_directory(dir)) {
            show_error(SJ("セーブディレクトリの削除に失敗しました"));
            return 1;
        }
    }
    show_info(SJ("アンインストールが終了しました"));
    return 0;
}
