#include "saves/save_slots.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "host/host.h"
#include "menus/prompts.h"
#include "saves/save_directory.h"

const char* const SLOT_FILE_NAMES[SAVE_SLOTS] = {"data1.sav", "data2.sav", "data3.sav", "data4.sav",
                                                 "datalast.sav"};

namespace {

// The bytes of a slot file the slot lines need: signature, date and time.
constexpr size_t SLOT_HEADER_SIZE = 30;

char slot_lines[SAVE_SLOTS][SLOT_LINE_SIZE];

bool valid_slot(int slot) { return slot >= 0 && slot < SAVE_SLOTS; }

std::string slot_path(int slot) { return save_path(SLOT_FILE_NAMES[slot]); }

bool has_signature(const uint8_t* bytes) {
    return std::memcmp(bytes, save_signature(), SAVE_SIGNATURE_SIZE) == 0;
}

// Up to size bytes of the slot file into bytes (the rest stays as it is);
// false when the file cannot be opened or read.
bool read_slot_file(int slot, uint8_t* bytes, size_t size, bool* missing) {
    FILE* f = host_fopen(slot_path(slot).c_str(), "rb");
    *missing = f == nullptr;
    if (!f) return false;
    std::fread(bytes, 1, size, f);
    bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

void stamp_date_and_time(SaveRecord* r) {
    HostDateTime now;
    host_local_time(&now);
    char us_date[16];
    std::snprintf(us_date, sizeof us_date, "%02u/%02u/%02u", now.month % 100u, now.day % 100u,
                  now.year % 100u);
    format_save_date(us_date, r->date);
    std::snprintf(r->time, sizeof r->time, "%02u:%02u:%02u", now.hour % 100u, now.minute % 100u,
                  now.second % 100u);
}

// At most 8 characters of a stored date or time text.
void copy_stamp(char* out, const uint8_t* stored) {
    size_t n = strnlen(reinterpret_cast<const char*>(stored), 8);
    std::memcpy(out, stored, n);
    out[n] = 0;
}

}  // namespace

void format_save_date(const char* d, char out[SAVE_DATE_SIZE]) {
    out[0] = d[6];
    out[1] = d[7];
    out[2] = '/';
    std::memcpy(out + 3, d, 5);
    out[8] = 0;
}

int save_game(int slot) {
    if (!valid_slot(slot)) return -1;
    SaveRecord& r = current_snapshot;
    std::memcpy(r.signature, save_signature(), SAVE_SIGNATURE_SIZE);
    stamp_date_and_time(&r);
    uint8_t bytes[SAVE_RECORD_SIZE];
    write_save_record(r, bytes);
    // A failed write must not be reported as a save: the old file is kept
    // and the player hears of the error, the autosave included.
    if (!host_write_file(slot_path(slot).c_str(), bytes, sizeof bytes)) {
        show_notice(SJ("書き込みエラーが発生しました"));
        return -1;
    }
    if (slot != AUTOSAVE_SLOT) show_notice(SJ("セーブしました"));
    return 0;
}

int read_save(int slot, SaveRecord* out) {
    if (!valid_slot(slot)) return -1;
    uint8_t bytes[SAVE_RECORD_SIZE] = {};
    bool missing = false;
    bool read = read_slot_file(slot, bytes, sizeof bytes, &missing);
    if (missing) {
        show_notice(SJ("その番号にはセーブされていません"));
        return -1;
    }
    SaveRecord r;
    read_save_record(bytes, &r);
    // A record without a scenario (saved before the first autosave point of
    // a fresh run) has nowhere to resume: it is refused like a damaged one
    // rather than asking for a file that cannot exist.
    if (!read || !has_signature(bytes) || r.current_scenario[0] == 0) {
        show_notice(SJ("データが不正です"));
        return -1;
    }
    *out = r;
    show_notice(SJ("ロードしました"));
    return 0;
}

void build_slot_list(const char* title) {
    static const char* const digits[PLAYER_SLOTS] = {"１", "２", "３", "４"};
    for (int slot = 0; slot < SAVE_SLOTS; ++slot) {
        char date[SAVE_DATE_SIZE] = "--/--/--";
        char time[SAVE_TIME_SIZE] = "--:--:--";
        uint8_t header[SLOT_HEADER_SIZE] = {};
        bool missing = false;
        if (read_slot_file(slot, header, sizeof header, &missing) && has_signature(header)) {
            copy_stamp(date, header + SAVE_OFFSET_DATE);
            copy_stamp(time, header + SAVE_OFFSET_TIME);
        }
        std::string head =
            slot == AUTOSAVE_SLOT ? std::string(SJ(" オートセーブ ")) : std::string(title) + SJ(digits[slot]);
        std::snprintf(slot_lines[slot], SLOT_LINE_SIZE, "%s %s %s", head.c_str(), date, time);
    }
}

const char* slot_line(int slot) { return valid_slot(slot) ? slot_lines[slot] : ""; }
