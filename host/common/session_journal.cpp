/*
 * Writes player input to a text file, one script line per event, and converts the date and time of
 * "time" lines to and from text. One Journal object holds the open file, the tick of the last wait
 * and the last pointer position. Event functions go through at(), which refuses the event when no
 * file is open and otherwise writes the wait that leads up to it, so the event's own line has to
 * follow that call. The time and seed lines carry no wait.
 */
#include "host/common/session_journal.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "host/common/message_box.h"
#include "host/common/script_words.h"

namespace {

struct Journal {
    FILE* file = nullptr;
    uint32_t tick = 0;   // of the last line written
    // No clamped position equals -1, so the first move is written even when it goes to 0, 0.
    int x = -1, y = -1;  // the pointer as the last line left it
};

Journal& journal() {
    static Journal j;
    return j;
}

void line(const char* format, ...) __attribute__((format(__printf__, 1, 2)));
// Needs an open file; callers check through at() or journal_active(), or have just opened it.
void line(const char* format, ...) {
    FILE* f = journal().file;
    va_list args;
    va_start(args, format);
    std::vfprintf(f, format, args);
    va_end(args);
    std::fputc('\n', f);
    std::fflush(f);
}

// The wait up to the event's tick.
bool at(uint32_t tick) {
    Journal& j = journal();
    if (!j.file) return false;
    // With the last tick at 100, an event at 130 writes "wait 30" and a second one at 130 writes
    // no wait. A tick below the last one writes none either, since the unsigned difference would
    // wrap.
    if (tick > j.tick) {
        line("wait %u", tick - j.tick);
        j.tick = tick;
    }
    return true;
}

int clamp(int v, int high) { return v < 0 ? 0 : (v > high ? high : v); }

}  // namespace

bool journal_open(const char* host_path, std::string* error) {
    journal_close();
    FILE* f = std::fopen(host_path, "w");
    if (!f) {
        *error = std::string(host_path) + ": " + std::strerror(errno);
        return false;
    }
    journal().file = f;
    line("# A session of the game, written by wnovari --record; replay it with");
    line("# novari-kit game MEDIUM --script FILE.");
    return true;
}

bool journal_active() { return journal().file != nullptr; }

void journal_close() {
    Journal& j = journal();
    if (j.file) std::fclose(j.file);
    // Clears the tick and pointer along with the file, so the next journal counts its first wait
    // from tick 0.
    j = Journal{};
}

void journal_key(uint32_t tick, int vk, bool down) {
    const char* name = script_key_name(vk);
    if (!at(tick)) return;
    if (!name) {
        // The wait is already written by now, so the time before a nameless key still counts; its
        // line starts with # like the two heading lines.
        line("# key 0x%02X %s: it has no name in the script", static_cast<unsigned>(vk),
             down ? "pressed" : "released");
        return;
    }
    line("%s %s", down ? "press" : "release", name);
}

void journal_move(uint32_t tick, int x, int y) {
    Journal& j = journal();
    x = clamp(x, 639);
    y = clamp(y, 399);
    // An unchanged position returns before at(), so its time passes into the wait of the next
    // event written. Clamping comes first, so moves beyond an edge count as unchanged once the
    // pointer is there.
    if (x == j.x && y == j.y) return;
    if (!at(tick)) return;
    line("move %d %d", x, y);
    j.x = x;
    j.y = y;
}

void journal_button(uint32_t tick, uintptr_t button, bool down, int x, int y) {
    const char* name = script_button_name(button);
    if (!name || !at(tick)) return;
    Journal& j = journal();
    j.x = clamp(x, 639);
    j.y = clamp(y, 399);
    line("%s %s %d %d", down ? "down" : "up", name, j.x, j.y);
}

void journal_wheel(uint32_t tick, int notches) {
    if (notches == 0 || !at(tick)) return;
    line("wheel %s %d", notches > 0 ? "up" : "down", notches > 0 ? notches : -notches);
}

void journal_menu(uint32_t tick, unsigned id) {
    if (at(tick)) line("menu %u", id);
}

void journal_answer(uint32_t tick, int answer) {
    if (answer != IDOK && answer != IDCANCEL && answer != IDYES && answer != IDNO) return;
    if (at(tick)) line("answer %s", box_answer_name(answer));
}

void journal_options(uint32_t tick, const HostPortOptions& before, const HostPortOptions& after, bool taken) {
    if (!at(tick)) return;
    if (taken) {
        static const char* const scalings[] = {"fit", "whole", "stretch"};
        if (after.music_volume != before.music_volume) line("option volume %d", after.music_volume);
        if (after.music_muted != before.music_muted) line("option mute %s", after.music_muted ? "on" : "off");
        if (after.scaling != before.scaling && after.scaling <= HOST_SCALING_STRETCH)
            line("option scaling %s", scalings[after.scaling]);
        if (after.instant_text != before.instant_text)
            line("option text %s", after.instant_text ? "instant" : "scenario");
        if (after.auto_mode != before.auto_mode) line("option auto %s", after.auto_mode ? "on" : "off");
        if (after.size != before.size && after.size >= 0 && after.size < HOST_OPTION_SIZES)
            line("option size %dx%d", after.sizes[after.size].width, after.sizes[after.size].height);
        // A line break in the path would split the entry into two script lines, so such a path is
        // left out.
        if (std::strcmp(after.soundfont, before.soundfont) != 0 && !std::strpbrk(after.soundfont, "\r\n"))
            line("option soundfont %s", after.soundfont);
    }
    line("answer %s", box_answer_name(taken ? IDOK : IDCANCEL));
}

void journal_close_request(uint32_t tick) {
    if (at(tick)) line("close");
}

void journal_save(uint32_t tick, const char* name) {
    if (at(tick)) line("save %s", name);
}

void journal_time(const HostDateTime& reading) {
    if (journal_active()) line("time %s", journal_time_text(reading).c_str());
}

void journal_seed(uint32_t seed) {
    if (journal_active()) line("seed %u", seed);
}

std::string journal_time_text(const HostDateTime& t) {
    char text[40];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u.%03u", t.year % 10000u, t.month % 100u,
                  t.day % 100u, t.hour % 100u, t.minute % 100u, t.second % 100u, t.milliseconds % 1000u);
    return text;
}

bool journal_parse_time(const char* text, HostDateTime* out) {
    unsigned year, month, day, hour, minute, second, ms = 0;
    int used = 0;
    int n =
        std::sscanf(text, "%4u-%2u-%2u %2u:%2u:%2u%n", &year, &month, &day, &hour, &minute, &second, &used);
    // %n stores the length read but does not count as a field, so a full match returns 6.
    if (n != 6) return false;
    const char* rest = text + used;
    if (*rest == '.') {
        int more = 0;
        if (std::sscanf(rest, ".%3u%n", &ms, &more) != 1) return false;
        rest += more;
    }
    if (*rest != '\0' || year < 1 || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 ||
        minute > 59 || second > 59)
        return false;
    // The day of the week, by Zeller's congruence (0 = Sunday, as Windows counts).
    unsigned m = month < 3 ? month + 12 : month, y = month < 3 ? year - 1 : year;
    // January and February count as months 13 and 14 of the year before. For 2024-03-01 the sum is
    // 1 + 10 + 2024 + 506 - 20 + 5 = 2526, and 2526 % 7 = 6, Friday; (6 + 6) % 7 then stores 5,
    // Friday counted from Sunday.
    unsigned h = (day + 13 * (m + 1) / 5 + y + y / 4 - y / 100 + y / 400) % 7;  // 0 = Saturday
    *out = HostDateTime{static_cast<uint16_t>(year),        static_cast<uint16_t>(month),
                        static_cast<uint16_t>((h + 6) % 7), static_cast<uint16_t>(day),
                        static_cast<uint16_t>(hour),        static_cast<uint16_t>(minute),
                        static_cast<uint16_t>(second),      static_cast<uint16_t>(ms)};
    return true;
}
