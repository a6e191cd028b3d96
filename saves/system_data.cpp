/*
 * Keeps one in-memory copy of the persistent record and moves it between memory and novacon.sav.
 * The copy is built on first use and shared by the functions here that load, write, reset or
 * change it. Loading checks the bytes in a local buffer before it touches the copy, and writing
 * serialises the copy whole, so a changed flag or variable outlasts the run only if
 * write_system_data is called afterwards.
 */
#include "saves/system_data.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "host/host.h"
#include "menus/prompts.h"
#include "resources/little_endian.h"
#include "saves/save_directory.h"
#include "saves/save_record.h"

namespace {

SystemData fresh_record() {
    SystemData d{};
    // The terminator is copied too: 1 byte for the dot, 6 for three two-byte characters and 1 for
    // the NUL make 8.
    std::memcpy(d.tag, system_data_tag(), SYSTEM_DATA_TAG_SIZE);
    return d;
}

SystemData& record() {
    static SystemData d = fresh_record();
    return d;
}

}  // namespace

const char* system_data_tag() { return SJ(".カレム"); }

void write_system_record(const SystemData& d, uint8_t out[SYSTEM_DATA_SIZE]) {
    std::memcpy(out, d.tag, SYSTEM_DATA_TAG_SIZE);
    put_u16(out + SYSTEM_OFFSET_FLAG, d.flag);
    for (int i = 0; i < GLOBAL_VARIABLES; ++i)
        write_variable_entry(d.globals[i], out + SYSTEM_OFFSET_GLOBALS + i * VARIABLE_ENTRY_SIZE);
}

void read_system_record(const uint8_t in[SYSTEM_DATA_SIZE], SystemData* d) {
    std::memcpy(d->tag, in, SYSTEM_DATA_TAG_SIZE);
    d->flag = get_u16(in + SYSTEM_OFFSET_FLAG);
    for (int i = 0; i < GLOBAL_VARIABLES; ++i)
        read_variable_entry(in + SYSTEM_OFFSET_GLOBALS + i * VARIABLE_ENTRY_SIZE, &d->globals[i]);
}

SystemData& system_data() { return record(); }

void reset_system_data() { record() = fresh_record(); }

bool load_system_data() {
    FILE* f = host_fopen(save_path(SYSTEM_DATA_FILE).c_str(), "rb");
    if (!f) return false;
    uint8_t bytes[SYSTEM_DATA_SIZE] = {};
    size_t n = std::fread(bytes, 1, sizeof bytes, f);
    bool failed = std::ferror(f) != 0;
    std::fclose(f);
    // A short file counts as absent like a foreign one: its missing bytes
    // would otherwise be taken for variables.
    if (failed || n < SYSTEM_DATA_SIZE) return false;
    if (std::memcmp(bytes, system_data_tag(), SYSTEM_DATA_TAG_SIZE) != 0) return false;
    read_system_record(bytes, &record());
    return true;
}

int write_system_data() {
    uint8_t bytes[SYSTEM_DATA_SIZE];
    write_system_record(record(), bytes);
    if (host_write_file(save_path(SYSTEM_DATA_FILE).c_str(), bytes, sizeof bytes)) return 0;
    show_notice(SJ("データの書き込みに失敗しました"));
    return 1;
}

// The cast keeps the value modulo 65536: 65536 stores 0 and -1 stores 65535.
void set_system_flag(int32_t value) { record().flag = static_cast<uint16_t>(value); }
