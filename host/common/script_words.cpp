/*
 * Translates between the script's words for keys and mouse buttons and the Windows codes for them.
 * Reading a key name tries the computed forms first (one character, numpad digit, function key)
 * and then searches a table; writing a name goes the other way, through ranges of codes and the
 * same table. The two directions have to agree, so that a name given for a code reads back as that
 * code. Names are returned as pointers to static strings, which the caller does not free.
 */
#include "host/common/script_words.h"

#include <strings.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

struct KeyName {
    const char* name;
    int vk;
};

// The first name of a key is the one the journal writes.
const KeyName key_names[] = {
    {"Backspace", VK_BACK},    {"Tab", VK_TAB},
    {"Clear", VK_CLEAR},       {"Enter", VK_RETURN},
    {"Return", VK_RETURN},     {"Shift", VK_SHIFT},
    {"Ctrl", VK_CONTROL},      {"Control", VK_CONTROL},
    {"Alt", VK_MENU},          {"Escape", VK_ESCAPE},
    {"Esc", VK_ESCAPE},        {"Space", VK_SPACE},
    {"PageUp", VK_PRIOR},      {"PageDown", VK_NEXT},
    {"End", VK_END},           {"Home", VK_HOME},
    {"Left", VK_LEFT},         {"Up", VK_UP},
    {"Right", VK_RIGHT},       {"Down", VK_DOWN},
    {"Insert", VK_INSERT},     {"Delete", VK_DELETE},
    {"Help", VK_HELP},         {"Multiply", VK_MULTIPLY},
    {"Add", VK_ADD},           {"Separator", VK_SEPARATOR},
    {"Subtract", VK_SUBTRACT}, {"Decimal", VK_DECIMAL},
    {"Divide", VK_DIVIDE},
};

// The order is fixed: script_key_name takes the numpad digits from index 0 and the function keys
// from index 10, so F5 is at 10 + 4 = 14.
const char* const numbered_keys[] = {
    "Numpad0", "Numpad1", "Numpad2", "Numpad3", "Numpad4", "Numpad5", "Numpad6", "Numpad7",
    "Numpad8", "Numpad9", "F1",      "F2",      "F3",      "F4",      "F5",      "F6",
    "F7",      "F8",      "F9",      "F10",     "F11",     "F12",
};

const char* const single_characters[] = {
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "A", "B", "C", "D", "E", "F", "G", "H",
    "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
};

bool same_word(const char* a, const char* b) { return strcasecmp(a, b) == 0; }

}  // namespace

int script_key_code(const char* name) {
    size_t n = std::strlen(name);
    // Letters and digits have virtual-key codes equal to their uppercase ASCII codes, so "a" gives
    // 0x41. A lone "f" is the letter and does not reach the function-key test.
    if (n == 1 && std::isalnum(static_cast<unsigned char>(name[0]))) {
        return std::toupper(static_cast<unsigned char>(name[0]));
    }
    if (n == 7 && strncasecmp(name, "Numpad", 6) == 0 && std::isdigit((unsigned char)name[6])) {
        return VK_NUMPAD0 + (name[6] - '0');
    }
    if ((n == 2 || n == 3) && (name[0] == 'F' || name[0] == 'f')) {
        char* end = nullptr;
        long f = std::strtol(name + 1, &end, 10);
        // "F0", "F13" and words such as "Fix" fail this test and go on to the table.
        if (*end == '\0' && f >= 1 && f <= 12) return VK_F1 + static_cast<int>(f) - 1;
    }
    for (const KeyName& k : key_names) {
        if (same_word(k.name, name)) return k.vk;
    }
    return 0;
}

const char* script_key_name(int vk) {
    if (vk >= '0' && vk <= '9') return single_characters[vk - '0'];
    if (vk >= 'A' && vk <= 'Z') return single_characters[10 + vk - 'A'];
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9) return numbered_keys[vk - VK_NUMPAD0];
    if (vk >= VK_F1 && vk <= VK_F1 + 11) return numbered_keys[10 + vk - VK_F1];
    for (const KeyName& k : key_names) {
        if (k.vk == vk) return k.name;
    }
    return nullptr;
}

const char* script_button_name(uintptr_t button) {
    if (button == MK_LBUTTON) return "left";
    if (button == MK_RBUTTON) return "right";
    if (button == MK_MBUTTON) return "middle";
    return nullptr;
}

int script_button_flag(const char* name) {
    if (!name) return 0;
    // The words come from script_button_name, so both directions share one list.
    for (uintptr_t b : {MK_LBUTTON, MK_RBUTTON, MK_MBUTTON}) {
        if (same_word(name, script_button_name(b))) return static_cast<int>(b);
    }
    return 0;
}
