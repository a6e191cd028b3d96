// novari-kit sav: saved games and the system data file. dump prints every
// field of a slot file or of novacon.sav, one a line (texts in UTF-8);
// new-system writes a system data file holding the given variables, for
// authors who test endings.
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/common/escape.h"
#include "host/host.h"
#include "saves/save_record.h"
#include "saves/system_data.h"
#include "scenario/interpreter.h"
#include "scenario/variables.h"
#include "tools/kit.h"

namespace {

constexpr const char* SAV_USAGE = "usage: sav dump FILE | sav new-system FILE [NAME=VALUE...]";

// A usage error: the usage line and exit status 2.
int usage() { return kit_fail("%s", SAV_USAGE); }

// A text field in UTF-8; a damaged file's control bytes are shown as \xNN,
// so that every field stays on its own line.
std::string utf8_of(const char* sjis, size_t size) {
    std::string text(sjis, strnlen(sjis, size));
    char out[256];
    host_sjis_to_utf8(text.c_str(), out, sizeof out);
    return escape_control_bytes(out);
}

// Entries with a name, as "global[INDEX] NAME=VALUE".
void print_variables(const char* table, const VariableEntry* entries, int count) {
    for (int i = 0; i < count; ++i) {
        const VariableEntry& e = entries[i];
        if (e.name[0] == 0) continue;
        std::printf("%s[%d] %s=%u\n", table, i, utf8_of(e.name, VARIABLE_NAME_SIZE).c_str(), e.value);
    }
}

void dump_save(const uint8_t* bytes, size_t size) {
    SaveRecord r;
    read_save_record(bytes, &r);
    std::printf("kind=save\n");
    if (size < SAVE_RECORD_SIZE)
        std::printf("short=%zu of %zu bytes; the rest reads as zeros\n", size, SAVE_RECORD_SIZE);
    std::printf("signature=%s\n", utf8_of(r.signature, SAVE_SIGNATURE_SIZE).c_str());
    std::printf("date=%s\n", utf8_of(r.date, SAVE_DATE_SIZE).c_str());
    std::printf("time=%s\n", utf8_of(r.time, SAVE_TIME_SIZE).c_str());
    const MessageWindowParams& w = r.window;
    std::printf("window.x=%d\nwindow.y=%d\nwindow.width=%d\nwindow.height=%d\n", w.x, w.y, w.width, w.height);
    std::printf("window.frame_style=%d\nwindow.menu_x=%d\nwindow.menu_y=%d\nwindow.menu_style=%d\n",
                w.frame_style, w.menu_x, w.menu_y, w.menu_style);
    print_variables("global", r.globals, GLOBAL_VARIABLES);
    print_variables("local", r.locals, LOCAL_VARIABLES);
    std::printf("pc=%04X\n", r.pc);
    std::printf("scenario=%s\n", utf8_of(r.current_scenario, SAVE_PATH_SIZE).c_str());
    std::printf("scenario_mark=%u\n", r.scenario_mark);
}

void dump_system(const uint8_t* bytes) {
    SystemData d;
    read_system_record(bytes, &d);
    std::printf("kind=system\n");
    std::printf("tag=%s\n", utf8_of(d.tag, SYSTEM_DATA_TAG_SIZE).c_str());
    std::printf("flag=%u\n", d.flag);
    print_variables("global", d.globals, GLOBAL_VARIABLES);
}

int sav_dump(int argc, char** argv) {
    if (argc != 3) return usage();
    const char* path = std::strcmp(argv[2], "-") == 0 ? "/dev/stdin" : argv[2];
    unsigned char* data;
    size_t size;
    if (!kit_read_file(path, &data, &size, KIT_MAX_BLOCK)) return kit_fail("cannot read %s", argv[2]);
    // Both records are read whole; a short slot file gets zeros for the
    // missing bytes, as the game reads it.
    uint8_t bytes[SAVE_RECORD_SIZE] = {};
    std::memcpy(bytes, data, size < sizeof bytes ? size : sizeof bytes);
    std::free(data);
    if (size >= SAVE_SIGNATURE_SIZE && std::memcmp(bytes, save_signature(), SAVE_SIGNATURE_SIZE) == 0) {
        dump_save(bytes, size);
        return 0;
    }
    if (size >= SYSTEM_DATA_TAG_SIZE && std::memcmp(bytes, system_data_tag(), SYSTEM_DATA_TAG_SIZE) == 0) {
        if (size < SYSTEM_DATA_SIZE)
            return kit_fail("%s: system data file of %zu bytes, not %zu (the game ignores it)", argv[2], size,
                            SYSTEM_DATA_SIZE);
        dump_system(bytes);
        return 0;
    }
    return kit_fail("%s: neither a saved game nor a system data file", argv[2]);
}

// NAME=VALUE with a global name (13 Shift-JIS bytes at most) and 0..65535.
bool parse_assignment(const char* arg, std::string* name, uint16_t* value) {
    const char* eq = std::strrchr(arg, '=');
    if (!eq || eq == arg) return kit_fail("sav new-system: '%s' is not NAME=VALUE", arg), false;
    std::string utf8(arg, static_cast<size_t>(eq - arg));
    char sjis[64];
    if (utf8.size() >= sizeof sjis / 2 || !host_utf8_to_sjis(utf8.c_str(), sjis, sizeof sjis))
        return kit_fail("sav new-system: '%s' has no Shift-JIS form", utf8.c_str()), false;
    if (sjis[0] != '@')
        return kit_fail("sav new-system: '%s' is not a global name (it starts with '@')", utf8.c_str()),
               false;
    if (std::strlen(sjis) >= VARIABLE_NAME_SIZE)
        return kit_fail("sav new-system: '%s' is longer than 13 bytes", utf8.c_str()), false;
    char* end = nullptr;
    unsigned long v = std::strtoul(eq + 1, &end, 10);
    if (!eq[1] || *end || eq[1] == '-' || v > 65535)
        return kit_fail("sav new-system: the value of '%s' is not 0..65535", utf8.c_str()), false;
    *name = sjis;
    *value = static_cast<uint16_t>(v);
    return true;
}

int sav_new_system(int argc, char** argv) {
    if (argc < 3) return usage();
    if (!kit_check_output(argv[2])) return 1;
    // The variables are stored as the game stores globals, so names are
    // upper-cased and matched as the interpreter would match them.
    clear_interpreter();
    for (int i = 3; i < argc; ++i) {
        std::string name;
        uint16_t value;
        if (!parse_assignment(argv[i], &name, &value)) return 1;
        set_variable(name.c_str(), value, 0);
        if (get_variable(name.c_str(), 0) != value)
            return kit_fail("sav new-system: more than %d variables", GLOBAL_VARIABLES);
    }
    SystemData d{};
    std::memcpy(d.tag, system_data_tag(), SYSTEM_DATA_TAG_SIZE);
    std::memcpy(d.globals, interpreter.globals, sizeof d.globals);
    uint8_t bytes[SYSTEM_DATA_SIZE];
    write_system_record(d, bytes);
    if (std::strcmp(argv[2], "-") == 0) {
        if (std::fwrite(bytes, 1, sizeof bytes, stdout) != sizeof bytes || std::fflush(stdout) != 0)
            return kit_fail("cannot write to standard output");
        return 0;
    }
    if (!kit_write_file(argv[2], bytes, sizeof bytes)) return kit_write_failed(argv[2]);
    return 0;
}

}  // namespace

int kit_sav(int argc, char** argv) {
    if (argc >= 2 && !std::strcmp(argv[1], "dump")) return sav_dump(argc, argv);
    if (argc >= 2 && !std::strcmp(argv[1], "new-system")) return sav_new_system(argc, argv);
    return usage();
}
