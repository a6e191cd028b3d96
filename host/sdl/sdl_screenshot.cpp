// F12: the shown picture as a PNG file in the desktop's pictures directory
// (xdg-user-dir PICTURES, else ~/Pictures) under novari/, 640 x 400, or with
// Shift at the size the window shows it. A note in the corner says where it
// went for two seconds; it is drawn over the picture by ImGui, never into
// the frame buffer, so no shot and no game sees it.
#include <imgui.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "host/common/language.h"
#include "host/common/picture_convert.h"
#include "host/common/png_io.h"
#include "host/common/processes.h"
#include "host/sdl/sdl_window.h"

namespace {

constexpr uint32_t NOTE_MS = 2000;

struct Screenshots {
    bool kept = false;
    uint8_t pixels[HOST_PICTURE_WIDTH * HOST_PICTURE_HEIGHT];  // bottom row first
    uint32_t colours[256];
    std::string directory;  // found once
    std::string note;
    uint32_t note_until = 0;
    std::string last_name;
};

Screenshots& shots() {
    static Screenshots* s = new Screenshots;
    return *s;
}

// What xdg-user-dir says, unless it names the home directory itself (its
// answer when no pictures directory is configured).
std::string pictures_directory() {
    const char* home = std::getenv("HOME");
    std::string fallback = std::string(home ? home : ".") + "/Pictures";
    std::string answer;
    if (!desktop_program_output({"xdg-user-dir", "PICTURES"}, &answer)) return fallback;
    while (!answer.empty() && (answer.back() == '\n' || answer.back() == '/')) answer.pop_back();
    if (answer.empty() || answer[0] != '/' || (home && answer == home)) return fallback;
    return answer;
}

bool make_directories(const std::string& path) {
    for (size_t at = 1; at <= path.size(); ++at) {
        if (at < path.size() && path[at] != '/') continue;
        std::string part = path.substr(0, at);
        if (mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) return false;
    }
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// novari-YYYYMMDD-HHMMSS.png, with -2, -3 … for more shots in one second.
std::string new_file_name(const std::string& directory) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "novari-%Y%m%d-%H%M%S", &local);
    std::string name = std::string(stamp) + ".png";
    struct stat st {};
    for (int n = 2; stat((directory + "/" + name).c_str(), &st) == 0; ++n)
        name = std::string(stamp) + "-" + std::to_string(n) + ".png";
    return name;
}

// The kept picture, scaled nearest-neighbour to width x height, as RGB.
std::vector<uint8_t> picture_rgb(int width, int height) {
    const Screenshots& s = shots();
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        int py = y * HOST_PICTURE_HEIGHT / height;
        const uint8_t* row = s.pixels + (HOST_PICTURE_HEIGHT - 1 - py) * HOST_PICTURE_WIDTH;
        uint8_t* out = rgb.data() + static_cast<size_t>(y) * width * 3;
        for (int x = 0; x < width; ++x) {
            uint32_t word = s.colours[row[x * HOST_PICTURE_WIDTH / width]];
            out[3 * x] = static_cast<uint8_t>(word >> 16);
            out[3 * x + 1] = static_cast<uint8_t>(word >> 8);
            out[3 * x + 2] = static_cast<uint8_t>(word);
        }
    }
    return rgb;
}

void show_note(const std::string& text) {
    Screenshots& s = shots();
    s.note = text;
    s.note_until = SDL_GetTicks() + NOTE_MS;
    sdl_want_frames(2);
}

}  // namespace

void sdl_screenshot_keep(const HostPicture* picture) {
    Screenshots& s = shots();
    picture_colour_words(picture, s.colours);
    std::memcpy(s.pixels, picture->pixels, sizeof s.pixels);
    s.kept = true;
}

bool sdl_screenshot(int width, int height, std::string* name) {
    Screenshots& s = shots();
    if (!s.kept) return false;
    if (s.directory.empty()) s.directory = pictures_directory() + "/novari";
    std::string error = "cannot make the directory";
    bool saved = false;
    std::string file;
    if (make_directories(s.directory)) {
        *name = new_file_name(s.directory);
        file = s.directory + "/" + *name;
        std::vector<uint8_t> rgb = picture_rgb(width, height);
        saved =
            png_write_rgb(file.c_str(), width, height, rgb.data(), static_cast<size_t>(width) * 3, &error);
    }
    if (saved) {
        host_log("screenshot %s (%dx%d)", file.c_str(), width, height);
        show_note((desktop_language_is_japanese() ? "画面を保存しました: " : "Screenshot saved: ") + *name);
    } else {
        host_log("screenshot in %s failed: %s", s.directory.c_str(), error.c_str());
        show_note(
            (desktop_language_is_japanese() ? "画面を保存できません: " : "Cannot save the screenshot: ") +
            s.directory + " (" + error + ")");
    }
    return saved;
}

bool sdl_note_active() {
    Screenshots& s = shots();
    if (s.note.empty()) return false;
    if (static_cast<int32_t>(SDL_GetTicks() - s.note_until) < 0) return true;
    s.note.clear();
    sdl_want_frames(1);  // the frame without it
    return false;
}

void sdl_note_draw(int top) {
    if (!sdl_note_active()) return;
    ImGui::SetNextWindowPos(ImVec2(6, static_cast<float>(top) + 6));
    ImGui::SetNextWindowBgAlpha(0.75f);
    ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                             ImGuiWindowFlags_NoInputs | ImGuiWindowFlags_NoNav |
                             ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoSavedSettings;
    ImGui::Begin("##screenshot note", nullptr, flags);
    ImGui::TextUnformatted(shots().note.c_str());
    ImGui::End();
}
