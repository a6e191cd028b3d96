/*
 * Converts the saved-game record between its form in memory and the fixed byte layout of a save
 * file. Writer and reader copy field by field at the same SAVE_OFFSET positions, so a change to
 * one needs the same change in the other. save_game stamps current_snapshot and passes it to the
 * writer; read_save decodes into a record of its own and hands that on only after its checks.
 */
#include "saves/save_record.h"

#include <cstring>

#include "host/host.h"
#include "resources/little_endian.h"

SaveRecord current_snapshot;

// A snapshot saved in this state has an empty scenario name, which read_save refuses.
void reset_save_snapshot() { current_snapshot = SaveRecord{}; }

const char* save_signature() { return SJ("ネリカヤSAV"); }

void write_variable_entry(const VariableEntry& entry, uint8_t out[VARIABLE_ENTRY_SIZE]) {
    std::memcpy(out, entry.name, VARIABLE_NAME_SIZE);
    put_u16(out + VARIABLE_NAME_SIZE, entry.value);
}

void read_variable_entry(const uint8_t in[VARIABLE_ENTRY_SIZE], VariableEntry* entry) {
    std::memcpy(entry->name, in, VARIABLE_NAME_SIZE);
    entry->value = get_u16(in + VARIABLE_NAME_SIZE);
}

namespace {

void write_window(const MessageWindowParams& w, uint8_t* out) {
    // The order of this list is the file layout: x lands at bytes 30 and 31 of the record,
    // menu_style at 44 and 45.
    const int16_t words[8] = {w.x, w.y, w.width, w.height, w.frame_style, w.menu_x, w.menu_y, w.menu_style};
    for (int i = 0; i < 8; ++i) put_u16(out + 2 * i, static_cast<uint16_t>(words[i]));
}

void read_window(const uint8_t* in, MessageWindowParams* w) {
    int16_t* words[8] = {&w->x,           &w->y,      &w->width,  &w->height,
                         &w->frame_style, &w->menu_x, &w->menu_y, &w->menu_style};
    // The cast brings back the sign: -1 is stored as FF FF, read as 65535 and becomes -1 again.
    for (int i = 0; i < 8; ++i) *words[i] = static_cast<int16_t>(get_u16(in + 2 * i));
}

}  // namespace

void write_save_record(const SaveRecord& r, uint8_t out[SAVE_RECORD_SIZE]) {
    std::memcpy(out + SAVE_OFFSET_SIGNATURE, r.signature, SAVE_SIGNATURE_SIZE);
    std::memcpy(out + SAVE_OFFSET_DATE, r.date, SAVE_DATE_SIZE);
    std::memcpy(out + SAVE_OFFSET_TIME, r.time, SAVE_TIME_SIZE);
    write_window(r.window, out + SAVE_OFFSET_WINDOW);
    // Entry i starts at 46 + 16 × i, so global 1 is at byte 62.
    for (int i = 0; i < GLOBAL_VARIABLES; ++i)
        write_variable_entry(r.globals[i], out + SAVE_OFFSET_GLOBALS + i * VARIABLE_ENTRY_SIZE);
    for (int i = 0; i < LOCAL_VARIABLES; ++i)
        write_variable_entry(r.locals[i], out + SAVE_OFFSET_LOCALS + i * VARIABLE_ENTRY_SIZE);
    put_u16(out + SAVE_OFFSET_PC, r.pc);
    std::memcpy(out + SAVE_OFFSET_PATH, r.current_scenario, SAVE_PATH_SIZE);
    put_u16(out + SAVE_OFFSET_MARK, r.scenario_mark);
}

// Reads the full record size whatever the file held, so the caller zero-fills the buffer first;
// the signature is copied here, not tested.
void read_save_record(const uint8_t in[SAVE_RECORD_SIZE], SaveRecord* r) {
    std::memcpy(r->signature, in + SAVE_OFFSET_SIGNATURE, SAVE_SIGNATURE_SIZE);
    std::memcpy(r->date, in + SAVE_OFFSET_DATE, SAVE_DATE_SIZE);
    std::memcpy(r->time, in + SAVE_OFFSET_TIME, SAVE_TIME_SIZE);
    read_window(in + SAVE_OFFSET_WINDOW, &r->window);
    for (int i = 0; i < GLOBAL_VARIABLES; ++i)
        read_variable_entry(in + SAVE_OFFSET_GLOBALS + i * VARIABLE_ENTRY_SIZE, &r->globals[i]);
    for (int i = 0; i < LOCAL_VARIABLES; ++i)
        read_variable_entry(in + SAVE_OFFSET_LOCALS + i * VARIABLE_ENTRY_SIZE, &r->locals[i]);
    r->pc = get_u16(in + SAVE_OFFSET_PC);
    std::memcpy(r->current_scenario, in + SAVE_OFFSET_PATH, SAVE_PATH_SIZE);
    r->current_scenario[SAVE_PATH_SIZE - 1] = 0;  // the path is always used as a C string
    r->scenario_mark = get_u16(in + SAVE_OFFSET_MARK);
}
