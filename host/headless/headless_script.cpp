// The headless script: one command a line, run against virtual time.
//
//   wait N            let N ticks pass
//   idle              go on once the game waits for the player
//   press KEY         hold a key down (names below: Enter, Space, Escape, Tab,
//   release KEY       Shift, Up, A…Z, 0…9, F1…F12, Numpad0…9, …)
//   move X Y          the pointer to picture position X, Y
//   click BUTTON X Y  left, right or middle: moves, presses, holds two ticks, releases
//   wheel up|down [N] turns the wheel N notches (default 1) where the pointer is
//   pad press BUTTON  a game pad's button (a, b, start, up, down, left, right)
//   pad release BUTTON  goes down or up, as the keys it stands for
//   pad unplug        the pad goes away, letting go of what it held
//   down BUTTON X Y   presses the button at X, Y (no move) and holds it
//   up BUTTON X Y     lets it go at X, Y
//   menu ID           chooses the window menu's command ID
//   answer ANSWER     ok, cancel, yes or no for the next message box or dialog
//                     (in a dialog: ok presses its first push button, cancel is Escape)
//   type TEXT         the rest of the line (UTF-8) into the dialog's edit box
//   until TEXT        answer every wait for the player with Enter until the log
//                     has a line holding TEXT (UTF-8, the rest of the line)
//                     after the one where the previous until stopped
//   save FILE.png     the shown picture as a PNG file
//   end               asks the program to end (the quit message, code 0)
//   close             the window's close request, as its close button sends
//   option NAME VALUE one setting in the port's options window: volume 0..100,
//                     mute on|off, scaling fit|whole|stretch, text
//                     scenario|instant, auto on|off, size WxH, soundfont PATH (the rest of
//                     the line; nothing for the system's); waits for the window
//   time Y-M-D H:M:S[.mmm]  a reading of the local clock (a save's date)
//   seed N            a seed the machine gave the random numbers
//
// "time" and "seed" stand for the machine's readings, as a recorded session
// wrote them down: each reading the game takes gets the next one given,
// wherever it stands in the script; past the last, the machine's own.
//
// While a dialog is up, press, click and answer go to it (keys on their
// press), and type waits for one. While the options window is up, answer
// (ok or cancel) closes it, and keys go to it (none reaches the game).
//
// Blank lines and lines starting with '#' are skipped.
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "host/common/accelerators.h"
#include "host/common/dialog.h"
#include "host/common/event_log.h"
#include "host/common/gamepad.h"
#include "host/common/message_box.h"
#include "host/common/script_words.h"
#include "host/common/session_journal.h"
#include "host/common/window_state.h"
#include "host/headless/headless.h"
#include "host/headless/headless_internal.h"
#include "host/host.h"

namespace {

enum class Op {
    wait,
    idle,
    press,
    release,
    move,
    click,
    down,
    up,
    menu,
    wheel,
    pad,
    unplug,
    answer,
    save,
    end,
    type,
    close,
    until,
    option,
};

struct Command {
    Op op;
    int line;
    int a = 0, b = 0, c = 0;  // ticks; key; x, y; button, x, y; notches; control, down; answer
    std::string path;         // save: the file; type: the text (Shift-JIS); until: the text (UTF-8)
};

constexpr int CLICK_HOLD_TICKS = 2;
constexpr uint32_t DEFAULT_TICK_BUDGET = 30000;  // ten minutes of 20 ms ticks

struct Script {
    bool loaded = false;
    std::string name;
    std::vector<Command> commands;
    size_t next = 0;
    // The machine's readings, in order.
    std::vector<HostDateTime> times;
    size_t next_time = 0;
    std::vector<uint32_t> seeds;
    size_t next_seed = 0;
    bool ended = false;
    // The command in progress.
    bool started = false;
    uint64_t due = 0;
    bool click_down = false;
    uint32_t awaited_at_start = 0;
    uint64_t log_seen = 0;    // until: the log lines looked at by the untils so far
    bool enter_held = false;  // until: its Enter is down
    // What the game has shown.
    uint32_t awaited_count = 0;
    bool awaited_since_idle = false;
    // The devices as the script holds them.
    bool keys[256] = {};
    // The keys as the messages taken from the queue so far leave them: what
    // the key state gives while a message is handled.
    bool keys_taken[256] = {};
    uintptr_t buttons = 0;
    int x = 320, y = 200;
    uint32_t ticks_past_end = 0;
    uint64_t commands_run = 0;
    bool running = false;  // script_run_due is on the stack
    uint32_t ticks_in_idle = 0;
    uint32_t tick_budget = DEFAULT_TICK_BUDGET;
    std::string error;
};

Script script;

bool same_word(const char* a, const char* b) { return strcasecmp(a, b) == 0; }

int parse_key(const char* name) { return script_key_code(name); }

bool parse_number(const char* text, int low, int high, int* out) {
    if (!text) return false;
    char* end = nullptr;
    errno = 0;
    long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || errno != 0 || value < low || value > high) return false;
    *out = static_cast<int>(value);
    return true;
}

int parse_button(const char* name) { return script_button_flag(name); }

// An answer by the name the event log gives it, in any case.
int parse_answer(const char* name) {
    if (!name) return 0;
    for (int answer : {IDOK, IDCANCEL, IDYES, IDNO}) {
        if (same_word(name, box_answer_name(answer))) return answer;
    }
    return 0;
}

bool fail(int line, const std::string& message) {
    script.error = script.name + ":" + std::to_string(line) + ": " + message;
    return false;
}

// The text after a leading command word that takes the rest of its line,
// without the blanks around it; false when the line has another command.
bool rest_of_line(const char* text, const char* word, std::string* value) {
    const char* rest = text;
    while (*rest == ' ' || *rest == '\t') ++rest;
    size_t n = std::strlen(word);
    if (strncasecmp(rest, word, n) != 0 || (rest[n] != ' ' && rest[n] != '\t')) return false;
    rest += n + 1;
    while (*rest == ' ' || *rest == '\t') ++rest;
    *value = rest;
    while (!value->empty() && (value->back() == '\r' || value->back() == ' ' || value->back() == '\t'))
        value->pop_back();
    return true;
}

bool parse_until(const std::string& value, int line, std::vector<Command>* out) {
    if (value.empty()) return fail(line, "until: give the text to wait for");
    Command c{Op::until, line};
    c.path = value;
    out->push_back(c);
    return true;
}

bool parse_type(const std::string& value, int line, std::vector<Command>* out) {
    Command c{Op::type, line};
    char sjis[HOST_MAX_PATH];
    if (value.size() >= sizeof sjis / 2 || !host_utf8_to_sjis(value.c_str(), sjis, sizeof sjis)) {
        return fail(line, "type: the text is too long or has a character without a Shift-JIS form");
    }
    c.path = sjis;
    out->push_back(c);
    return true;
}

// The options and the values each takes (null: any text, checked below).
struct OptionWords {
    const char* name;
    const char* values[4];
};
const OptionWords option_words[] = {
    {"volume", {}},
    {"mute", {"on", "off"}},
    {"scaling", {"fit", "whole", "stretch"}},
    {"text", {"scenario", "instant"}},
    {"auto", {"on", "off"}},
    {"size", {}},
    {"soundfont", {}},
};

bool option_value_ok(const OptionWords& o, const std::string& value) {
    // Compared as views: GCC's string-compare check, seeing the table's
    // shorter names after inlining, warned on strcmp here.
    const std::string_view name = o.name;
    if (name == "soundfont") return true;
    if (name == "volume") {
        int volume = 0;
        return parse_number(value.c_str(), 0, 100, &volume);
    }
    if (name == "size") {
        int width = 0, height = 0;
        char rest = 0;
        return std::sscanf(value.c_str(), "%dx%d%c", &width, &height, &rest) == 2;
    }
    for (const char* v : o.values)
        if (v && value == v) return true;
    return false;
}

// "option NAME VALUE": the value is the rest of the line, so that a
// soundfont's path may hold blanks.
bool parse_option(const std::string& words, int line, std::vector<Command>* out) {
    size_t blank = words.find_first_of(" \t");
    std::string name = words.substr(0, blank);
    std::string value = blank == std::string::npos ? "" : words.substr(words.find_first_not_of(" \t", blank));
    for (size_t i = 0; i < sizeof option_words / sizeof option_words[0]; ++i) {
        if (!same_word(option_words[i].name, name.c_str())) continue;
        if (std::strcmp(option_words[i].name, "soundfont"))
            for (char& ch : value) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        if (!option_value_ok(option_words[i], value) || value.size() >= HOST_SOUNDFONT_PATH) {
            return fail(line, "option " + name + ": bad value '" + value + "'");
        }
        Command c{Op::option, line};
        c.a = static_cast<int>(i);
        c.path = value;
        out->push_back(c);
        return true;
    }
    return fail(line, "option: unknown option '" + name + "'");
}

// One line into a command; false with the error recorded.
bool parse_line(char* text, int line, std::vector<Command>* out) {
    // A comment may hold any words.
    if (text[std::strspn(text, " \t")] == '#') return true;
    std::string rest;
    if (rest_of_line(text, "type", &rest)) return parse_type(rest, line, out);
    if (rest_of_line(text, "until", &rest)) return parse_until(rest, line, out);
    if (rest_of_line(text, "option", &rest)) return parse_option(rest, line, out);
    char* words[5] = {};
    int count = 0;
    for (char* w = std::strtok(text, " \t\r"); w; w = std::strtok(nullptr, " \t\r")) {
        if (count == 5) return fail(line, "too many words");
        words[count++] = w;
    }
    if (count == 0 || words[0][0] == '#') return true;
    const char* name = words[0];
    Command c{Op::end, line};
    auto want = [&](int n) { return count == n + 1; };
    if (same_word(name, "wait") && want(1)) {
        c.op = Op::wait;
        if (!parse_number(words[1], 0, 10000000, &c.a)) return fail(line, "wait: bad tick count");
    } else if (same_word(name, "idle") && want(0)) {
        c.op = Op::idle;
    } else if ((same_word(name, "press") || same_word(name, "release")) && want(1)) {
        c.op = same_word(name, "press") ? Op::press : Op::release;
        c.a = parse_key(words[1]);
        if (c.a == 0) return fail(line, std::string("unknown key '") + words[1] + "'");
    } else if (same_word(name, "move") && want(2)) {
        c.op = Op::move;
        if (!parse_number(words[1], 0, 639, &c.a) || !parse_number(words[2], 0, 399, &c.b)) {
            return fail(line, "move: the position must lie in the picture (0..639, 0..399)");
        }
    } else if (same_word(name, "click") && want(3)) {
        c.op = Op::click;
        c.a = parse_button(words[1]);
        if (c.a == 0) return fail(line, "click: the button must be left, right or middle");
        if (!parse_number(words[2], 0, 639, &c.b) || !parse_number(words[3], 0, 399, &c.c)) {
            return fail(line, "click: the position must lie in the picture (0..639, 0..399)");
        }
    } else if (same_word(name, "wheel") && (want(1) || want(2))) {
        c.op = Op::wheel;
        int notches = 1;
        bool up = same_word(words[1], "up");
        if ((!up && !same_word(words[1], "down")) ||
            (count == 3 && !parse_number(words[2], 1, 100, &notches))) {
            return fail(line, "wheel: give up or down and a number of notches (1..100)");
        }
        c.a = up ? notches : -notches;
    } else if (same_word(name, "pad") && want(1) && same_word(words[1], "unplug")) {
        c.op = Op::unplug;
    } else if (same_word(name, "pad") && want(2) &&
               (same_word(words[1], "press") || same_word(words[1], "release"))) {
        c.op = Op::pad;
        c.a = gamepad_control_named(words[2]);
        c.b = same_word(words[1], "press");
        if (c.a == GAMEPAD_CONTROLS) {
            return fail(line, std::string("pad: unknown button '") + words[2] +
                                  "' (a, b, start, up, down, left, right)");
        }
    } else if ((same_word(name, "down") || same_word(name, "up")) && want(3)) {
        c.op = same_word(name, "down") ? Op::down : Op::up;
        c.a = parse_button(words[1]);
        if (c.a == 0) return fail(line, std::string(name) + ": the button must be left, right or middle");
        if (!parse_number(words[2], 0, 639, &c.b) || !parse_number(words[3], 0, 399, &c.c)) {
            return fail(line, std::string(name) + ": the position must lie in the picture (0..639, 0..399)");
        }
    } else if (same_word(name, "menu") && want(1)) {
        c.op = Op::menu;
        if (!parse_number(words[1], 1, 0xFFFF, &c.a)) return fail(line, "menu: bad command id");
    } else if (same_word(name, "seed") && want(1)) {
        char* end = nullptr;
        errno = 0;
        unsigned long value = std::strtoul(words[1], &end, 10);
        if (end == words[1] || *end || errno || value > 0xFFFFFFFFul || words[1][0] == '-')
            return fail(line, "seed: give a number 0..4294967295");
        script.seeds.push_back(static_cast<uint32_t>(value));
        return true;
    } else if (same_word(name, "time") && want(2)) {
        HostDateTime t{};
        std::string stamp = std::string(words[1]) + " " + words[2];
        if (!journal_parse_time(stamp.c_str(), &t))
            return fail(line, "time: give YYYY-MM-DD HH:MM:SS or YYYY-MM-DD HH:MM:SS.mmm");
        script.times.push_back(t);
        return true;
    } else if (same_word(name, "answer") && want(1)) {
        c.op = Op::answer;
        c.a = parse_answer(words[1]);
        if (c.a == 0) return fail(line, "answer: give ok, cancel, yes or no");
    } else if (same_word(name, "save") && want(1)) {
        c.op = Op::save;
        c.path = words[1];
    } else if (same_word(name, "end") && want(0)) {
        c.op = Op::end;
    } else if (same_word(name, "close") && want(0)) {
        c.op = Op::close;
    } else {
        return fail(line, std::string("unknown command '") + words[0] + "'");
    }
    out->push_back(c);
    return true;
}

// The first client pixel of a picture position, where the window last
// painted the picture (before any paint: the client area, scaled).
void picture_to_client(int x, int y, int* cx, int* cy) {
    HostRect rect{0, 0, 0, 0};
    HeadlessFrame frame{};
    if (headless_frame(&frame)) {
        rect = frame.picture_rect;
    } else {
        host_client_size(HOST_MAIN_WINDOW, &rect.right, &rect.bottom);
    }
    int width = rect.right - rect.left > 0 ? rect.right - rect.left : 640;
    int height = rect.bottom - rect.top > 0 ? rect.bottom - rect.top : 400;
    *cx = rect.left + (x * width + 639) / 640;
    *cy = rect.top + (y * height + 399) / 400;
}

void post_mouse(uint32_t message) {
    int cx = 0, cy = 0;
    picture_to_client(script.x, script.y, &cx, &cy);
    auto lparam = (static_cast<uint32_t>(cy & 0xFFFF) << 16) | static_cast<uint32_t>(cx & 0xFFFF);
    uintptr_t flags = script.buttons;
    if (script.keys[VK_SHIFT]) flags |= MK_SHIFT;
    if (script.keys[VK_CONTROL]) flags |= MK_CONTROL;
    host_post_message(HOST_MAIN_WINDOW, message, flags, static_cast<intptr_t>(lparam));
}

// As on Windows: Alt itself, F10 and every key while Alt is held give the
// WM_SYS… messages; bit 29 says whether Alt is down once the key has moved.
void post_key(int vk, bool down) {
    uint32_t held = (script.keys[VK_CONTROL] ? HOST_ACCEL_CONTROL : 0) |
                    (script.keys[VK_SHIFT] ? HOST_ACCEL_SHIFT : 0) |
                    (script.keys[VK_MENU] ? HOST_ACCEL_ALT : 0);
    uint16_t command = down ? accelerator_command(vk, held) : 0;
    if (command) {
        script.keys[vk] = true;
        host_post_message(HOST_MAIN_WINDOW, WM_COMMAND, command, 0);
        return;
    }
    bool alt = vk == VK_MENU ? down : script.keys[VK_MENU];
    bool sys = alt || vk == VK_MENU || vk == VK_F1 + 9;
    uint32_t message = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    uint32_t lparam = 1;
    if (alt) lparam |= 1u << 29;
    if (!down || script.keys[vk]) lparam |= 1u << 30;
    if (!down) lparam |= 1u << 31;
    script.keys[vk] = down;
    host_post_message(HOST_MAIN_WINDOW, message, static_cast<uintptr_t>(vk), static_cast<intptr_t>(lparam));
}

void post_wheel(int notches) {
    int cx = 0, cy = 0;
    picture_to_client(script.x, script.y, &cx, &cy);
    auto lparam = (static_cast<uint32_t>(cy & 0xFFFF) << 16) | static_cast<uint32_t>(cx & 0xFFFF);
    auto turn = static_cast<uint16_t>(static_cast<int16_t>(notches * WHEEL_DELTA));
    uintptr_t flags = script.buttons | (static_cast<uintptr_t>(turn) << 16);
    host_post_message(HOST_MAIN_WINDOW, WM_MOUSEWHEEL, flags, static_cast<intptr_t>(lparam));
}

// A key going down or up, to a dialog that takes input or else as a message.
void script_key(int vk, bool down) {
    if (headless_options_taking_input()) {
        script.keys[vk] = script.keys_taken[vk] = down;
        return;
    }
    if (headless_dialog_taking_input()) {
        script.keys[vk] = down;
        if (down) headless_dialog_key(vk, script.keys[VK_SHIFT]);
        return;
    }
    post_key(vk, down);
}

void post_button(int button, bool down) {
    uint32_t message;
    if (button == static_cast<int>(MK_LBUTTON)) {
        message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    } else if (button == static_cast<int>(MK_RBUTTON)) {
        message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    } else {
        message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
    }
    if (down) {
        script.buttons |= static_cast<uintptr_t>(button);
    } else {
        script.buttons &= ~static_cast<uintptr_t>(button);
    }
    post_mouse(message);
}

bool save_picture(const Command& c) {
    std::string error;
    if (headless_capture_png(c.path.c_str(), &error)) return true;
    std::fprintf(stderr, "novari: %s:%d: save %s: %s\n", script.name.c_str(), c.line, c.path.c_str(),
                 error.c_str());
    return false;
}

uint64_t ticks_from_now(int ticks) {
    return clock_now_ms() + static_cast<uint64_t>(ticks) * clock_tick_period();
}

// until: Enter held two ticks at each wait, as a player reading on presses
// it, and never left down once the text is there.
bool run_until(const Command& c, bool first, uint64_t* due) {
    if (first) {
        script.awaited_at_start = script.awaited_count;
        script.ticks_in_idle = 0;
    }
    if (script.enter_held) {
        *due = script.due;
        if (clock_now_ms() < script.due) return false;
        post_key(VK_RETURN, false);
        script.enter_held = false;
        script.awaited_at_start = script.awaited_count;
    }
    if (event_log_says_since(c.path, &script.log_seen)) return true;
    if (script.awaited_count == script.awaited_at_start) return false;
    post_key(VK_RETURN, true);
    script.enter_held = true;
    script.due = ticks_from_now(CLICK_HOLD_TICKS);
    *due = script.due;
    return false;
}

// Runs the current command; false while it still waits, with *due its time.
bool run_command(const Command& c, uint64_t* due) {
    bool first = !script.started;
    script.started = true;
    switch (c.op) {
    case Op::wait:
        if (first) script.due = ticks_from_now(c.a);
        *due = script.due;
        return clock_now_ms() >= script.due;
    case Op::idle:
        if (first) {
            script.awaited_at_start = script.awaited_count;
            script.ticks_in_idle = 0;
        }
        return script.awaited_count != script.awaited_at_start;
    case Op::press:
    case Op::release: script_key(c.a, c.op == Op::press); return true;
    case Op::wheel: post_wheel(c.a); return true;
    case Op::pad: {
        GamepadKeyChange change{};
        if (gamepad_control(0, static_cast<GamepadControl>(c.a), c.b != 0, &change)) {
            script_key(change.virtual_key, change.down);
        }
        return true;
    }
    case Op::unplug: {
        GamepadKeyChange changes[GAMEPAD_CONTROLS];
        int count = gamepad_unplug(0, changes);
        for (int i = 0; i < count; ++i) script_key(changes[i].virtual_key, changes[i].down);
        return true;
    }
    case Op::move:
        script.x = c.a;
        script.y = c.b;
        post_mouse(WM_MOUSEMOVE);
        return true;
    case Op::click:
        if (first && headless_dialog_taking_input()) {
            script.x = c.b;
            script.y = c.c;
            int cx = 0, cy = 0;
            picture_to_client(script.x, script.y, &cx, &cy);
            headless_dialog_click(cx, cy);
            return true;
        }
        if (first) {
            script.x = c.b;
            script.y = c.c;
            post_mouse(WM_MOUSEMOVE);
            post_button(c.a, true);
            script.due = ticks_from_now(CLICK_HOLD_TICKS);
        }
        *due = script.due;
        if (clock_now_ms() < script.due) return false;
        post_button(c.a, false);
        return true;
    case Op::down:
    case Op::up:
        script.x = c.b;
        script.y = c.c;
        post_button(c.a, c.op == Op::down);
        return true;
    case Op::menu:
        if (!headless_choose_menu(static_cast<uint16_t>(c.a)))
            host_log("script: menu %d is not there or not enabled", c.a);
        return true;
    case Op::answer:
        if (!headless_dialog_answer(c.a) && !headless_options_answer(c.a)) headless_answer(c.a);
        return true;
    case Op::option:
        *due = HEADLESS_NEVER;
        return headless_options_set(option_words[c.a].name, c.path.c_str());
    case Op::type: *due = HEADLESS_NEVER; return headless_dialog_type(c.path.c_str());
    case Op::save:
        if (!save_picture(c)) host_exit(1);
        return true;
    case Op::end:
        script.ended = true;
        host_post_quit_message(0);
        return true;
    case Op::close: host_post_message(HOST_MAIN_WINDOW, WM_CLOSE, 0, 0); return true;
    case Op::until: return run_until(c, first, due);
    }
    return true;
}

uint64_t run_due_commands();

bool load_text(const char* text, const char* name) {
    script_reset();
    script.name = name;
    std::vector<Command> commands;
    std::string all(text);
    int line = 0;
    size_t at = 0;
    while (at <= all.size()) {
        size_t end = all.find('\n', at);
        if (end == std::string::npos) end = all.size();
        std::string one = all.substr(at, end - at);
        ++line;
        if (!parse_line(one.data(), line, &commands)) return false;
        at = end + 1;
    }
    script.commands = std::move(commands);
    script.loaded = true;
    return true;
}

}  // namespace

uint64_t script_run_due() {
    // A command may bring up a box (a dialog's button that is refused): the
    // box then waits for the commands after this one, never runs them itself.
    if (script.running) return HEADLESS_NEVER;
    script.running = true;
    uint64_t due = run_due_commands();
    script.running = false;
    return due;
}

namespace {

uint64_t run_due_commands() {
    uint64_t due = HEADLESS_NEVER;
    while (!script.ended && script.next < script.commands.size()) {
        if (!run_command(script.commands[script.next], &due)) return due;
        ++script.next;
        ++script.commands_run;
        script.started = false;
        due = HEADLESS_NEVER;
    }
    return due;
}

}  // namespace

bool script_exhausted() { return !script.ended && script.next >= script.commands.size(); }

bool script_loaded() { return script.loaded; }

uint64_t script_commands_run() { return script.commands_run; }

bool script_idle_pending() {
    return !script.ended && script.next < script.commands.size() && script.started &&
           (script.commands[script.next].op == Op::idle || script.commands[script.next].op == Op::until);
}

bool script_input_awaited() {
    bool awaited = script.awaited_since_idle;
    script.awaited_since_idle = false;
    return awaited;
}

// A run past the end of its script, or held at an "idle" that the game
// never satisfies, ends after the tick budget instead of running forever.
void script_note_tick() {
    char why[160];
    if (script_exhausted()) {
        if (++script.ticks_past_end <= script.tick_budget) return;
        std::snprintf(why, sizeof why, "the game ran %u ticks past the end of the script",
                      script.tick_budget);
        headless_stuck(why);
    }
    const Command* current = script.next < script.commands.size() && script.started && !script.ended
                                 ? &script.commands[script.next]
                                 : nullptr;
    if (!current || (current->op != Op::idle && current->op != Op::until)) {
        script.ticks_in_idle = 0;
        return;
    }
    if (++script.ticks_in_idle <= script.tick_budget) return;
    if (current->op == Op::until) {
        std::snprintf(why, sizeof why, "%s:%d: until: the log did not say it in %u ticks",
                      script.name.c_str(), current->line, script.tick_budget);
    } else {
        std::snprintf(why, sizeof why, "%s:%d: idle: the game did not wait for input in %u ticks",
                      script.name.c_str(), current->line, script.tick_budget);
    }
    headless_stuck(why);
}

void script_reset() {
    gamepad_reset();
    uint32_t budget = script.tick_budget;
    script = Script{};
    script.tick_budget = budget;
}

void host_awaiting_input() {
    ++script.awaited_count;
    script.awaited_since_idle = true;
}

void script_note_taken(const HostMessage& msg) {
    bool down = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
    bool up = msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP;
    if ((down || up) && msg.wparam < 256) script.keys_taken[msg.wparam] = down;
}

// Like GetKeyState: the state as of the message being handled, so a key
// released in the queue after a Tab still counts for that Tab.
int16_t host_key_state(int virtual_key) {
    if (virtual_key < 0 || virtual_key > 255) return 0;
    return script.keys_taken[virtual_key] ? static_cast<int16_t>(-32768) : 0;
}

bool headless_set_script(const char* text, const char* name) { return load_text(text, name); }

bool headless_load_script(const char* host_path) {
    FILE* f = std::fopen(host_path, "rb");
    if (!f) {
        script.error = std::string(host_path) + ": " + std::strerror(errno);
        return false;
    }
    std::string text;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    bool read_ok = !std::ferror(f);
    std::fclose(f);
    if (!read_ok) {
        script.error = std::string(host_path) + ": cannot be read";
        return false;
    }
    if (text.find('\0') != std::string::npos) {
        script.error = std::string(host_path) + ": not a text file";
        return false;
    }
    return load_text(text.c_str(), host_path);
}

const char* headless_script_error() { return script.error.c_str(); }

bool script_take_time(HostDateTime* out) {
    if (script.next_time >= script.times.size()) return false;
    *out = script.times[script.next_time++];
    return true;
}

bool script_take_seed(uint32_t* out) {
    if (script.next_seed >= script.seeds.size()) return false;
    *out = script.seeds[script.next_seed++];
    return true;
}

uint32_t host_random_seed(uint32_t from_machine) {
    uint32_t seed = from_machine;
    script_take_seed(&seed);
    return seed;
}

bool headless_script_done() { return script.ended || script.next >= script.commands.size(); }

void headless_set_tick_budget(uint32_t ticks) { script.tick_budget = ticks; }
