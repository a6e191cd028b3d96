// The window's text out: the file or FIFO, and, when the port's settings
// ask, the clipboard and speech through speech-dispatcher's client spd-say
// (started without a shell; Japanese voice, which the dispatcher falls back
// from when it has none).
#include <SDL.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "host/common/processes.h"
#include "host/common/text_out.h"
#include "host/host.h"

namespace {

struct Speech {
    bool unavailable = false;  // spd-say could not start: no more tries
    int cancel_pid = 0;        // a cancel still on its way
};

Speech& speech() {
    static Speech s;
    return s;
}

bool setting_on(const char* key) {
    return host_get_profile_int(TEXT_OUT_SETTINGS_SECTION, key, 0, TEXT_OUT_SETTINGS_FILE) == 1;
}

// A cancel sent when the player moved on must reach the dispatcher before
// the next message does, or it would silence that one.
void let_cancel_arrive() {
    Speech& s = speech();
    if (s.cancel_pid <= 0) return;
    for (int i = 0; i < 50; ++i) {
        pid_t done = waitpid(s.cancel_pid, nullptr, WNOHANG);
        if (done != 0) break;  // finished, or already reaped
        SDL_Delay(4);
    }
    s.cancel_pid = 0;
}

void speak(const std::string& line) {
    Speech& s = speech();
    if (s.unavailable) return;
    let_cancel_arrive();
    // -C: whatever is still being said of the last message stops first.
    if (spawn_desktop_program({"spd-say", "-C", "-l", "ja", "--", line}) < 0) {
        s.unavailable = true;
        host_log("text out: no speech (spd-say cannot start)");
    }
}

}  // namespace

void host_text_out(const char* sjis) {
    text_out_write(sjis);
    bool copy = setting_on(TEXT_OUT_COPY_KEY), say = setting_on(TEXT_OUT_SPEAK_KEY);
    if (!copy && !say) return;
    std::string line = text_out_line(sjis, 1u << 16);
    line.pop_back();  // the line feed
    if (line.empty()) return;
    if (copy) SDL_SetClipboardText(line.c_str());
    if (say) speak(line);
}

void host_text_out_moved_on() {
    Speech& s = speech();
    if (s.unavailable || !setting_on(TEXT_OUT_SPEAK_KEY)) return;
    let_cancel_arrive();
    int pid = spawn_desktop_program({"spd-say", "-C"});
    if (pid < 0) s.unavailable = true;
    s.cancel_pid = pid;
}
