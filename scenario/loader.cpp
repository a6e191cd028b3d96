// The scenario loader, the label table and the start of a new game.
#include "scenario/loader.h"

#include <cstdio>
#include <cstring>

#include "host/host.h"
#include "resources/block_codec.h"
#include "resources/little_endian.h"
#include "resources/memory.h"
#include "resources/program.h"
#include "resources/resource.h"
#include "saves/save_record.h"
#include "scenario/interpreter.h"

// Keeps one scenario file in memory, laid out as a label count, the label entries and then the
// code, and finds labels and texts in it. start_scenario resets the interpreter, which provides
// the buffer, then loads, runs and releases the file. load_scenario reads and, if needed,
// decompresses the file, checks the label table and sets pc to the entry label. Label targets,
// text offsets and pc all count from code_start.
ScenarioFile scenario;

void clear_scenario_file() {
    // Has to come before the assignment below, which would lose the pointer to the buffer.
    release_scenario_buffer();
    scenario = ScenarioFile{};
    scenario.code_start = 2;
}

void allocate_scenario_buffer() {
    if (!scenario.buffer) scenario.buffer = static_cast<uint8_t*>(mem_alloc(SCENARIO_BUFFER_SIZE));
    // Also done for a buffer that is kept: its old contents no longer count as loaded.
    scenario.size = 0;
}

void release_scenario_buffer() {
    if (scenario.buffer) mem_free(scenario.buffer);
    scenario.buffer = nullptr;
    scenario.size = 0;
    scenario.label_count = 0;
    scenario.code_start = 2;
}

// Both outputs are written even on failure, so the result must be checked before they are used. A
// code_start equal to size is accepted and means empty code.
bool read_label_table(const uint8_t* file, size_t size, uint16_t* count, size_t* code_start) {
    *count = size >= 2 ? get_u16(file) : 0;
    *code_start = 2 + LABEL_ENTRY_SIZE * *count;
    return size >= 2 && *code_start <= size;
}

// The index must be below a count that read_label_table has accepted; it is not checked here.
LabelEntry read_label_entry(const uint8_t* file, int index) {
    const uint8_t* p = file + 2 + LABEL_ENTRY_SIZE * static_cast<size_t>(index);
    return LabelEntry{get_u16(p),     get_u16(p + 2), get_u16(p + 4),
                      get_u16(p + 6), get_u16(p + 8), get_u16(p + 10)};
}

LabelEntry label_entry(int index) { return read_label_entry(scenario.buffer, index); }

// The pointer leads into the scenario buffer, so the next load or release ends its use. Null also
// covers a text without a zero byte, which lets callers use string functions on the result.
const char* scenario_text(uint32_t offset) {
    size_t at = scenario.code_start + offset;
    if (at >= scenario.size) return nullptr;
    const void* end = std::memchr(scenario.buffer + at, 0, scenario.size - at);
    return end ? reinterpret_cast<const char*>(scenario.buffer + at) : nullptr;
}

const uint8_t* scenario_code() { return scenario.buffer ? scenario.buffer + scenario.code_start : nullptr; }

size_t scenario_code_size() {
    return scenario.buffer && scenario.size > scenario.code_start ? scenario.size - scenario.code_start : 0;
}

// The first entry with the name wins over later duplicates. PC_NONE stands both for a name not
// found and for a fault.
uint16_t find_label(const char* name) {
    for (int i = 0; i < scenario.label_count; ++i) {
        LabelEntry e = label_entry(i);
        if (e.text == 0) continue;
        const char* text = scenario_text(e.text);
        if (!text) {
            scenario_fault("label text outside the file");
            return PC_NONE;
        }
        if (std::strcmp(text, name) == 0) return e.target;
    }
    return PC_NONE;
}

namespace {

// Stops the game before it starts: nothing of the file is run.
void refuse_file(const char* reason) {
    scenario.size = 0;
    scenario.label_count = 0;
    scenario.code_start = 2;
    scenario_fault(reason);
}

// Reads the file into the buffer and decodes it there when it is a
// compressed block; gives false when the contents cannot be used.
bool read_scenario_file(const char* path) {
    FILE* f = open_resource(path, "rb");
    size_t n = std::fread(scenario.buffer, 1, SCENARIO_BUFFER_SIZE, f);
    close_resource(f);
    scenario.size = n;
    if (block_kind(scenario.buffer, n) == 0) return true;
    size_t decoded = block_decoded_size(scenario.buffer, n);
    // Checked before the block is moved, as the decoded data has to fit the same buffer.
    if (decoded > SCENARIO_BUFFER_SIZE) {
        refuse_file("decoded file larger than 49152 bytes");
        return false;
    }
    // The decoder reads and writes strictly forward, so the block can be
    // moved to the end of the buffer and decoded from there to its start.
    uint8_t* packed = scenario.buffer + SCENARIO_BUFFER_SIZE - n;
    // memmove because the ranges can overlap: a block of 30000 bytes moves to offset 19152, inside
    // its old place.
    std::memmove(packed, scenario.buffer, n);
    decoded = decode_block(scenario.buffer, SCENARIO_BUFFER_SIZE, packed, n);
    if (decoded == 0) {
        refuse_file("damaged compressed block");
        return false;
    }
    scenario.size = decoded;
    return true;
}

bool take_label_table() {
    uint16_t count;
    size_t code_start;
    if (!read_label_table(scenario.buffer, scenario.size, &count, &code_start)) {
        refuse_file("label table outside the file");
        return false;
    }
    scenario.label_count = count;
    scenario.code_start = code_start;
    return true;
}

}  // namespace

void load_scenario(const char* path) {
    InterpreterState& s = interpreter;
    scenario.debug_mode =
        static_cast<int>(host_get_profile_int("NOVARIKETO", "OnDebugMode", 0, "RIVOVORO.INI"));
    // Set first, so that after any early return below run_interpreter finds PC_NONE and runs
    // nothing.
    s.pc = PC_NONE;
    if (std::strlen(path) >= SCENARIO_NAME_SIZE) {
        refuse_file("scenario name longer than 19 characters");
        return;
    }
    // A reload passes current_scenario itself, and strcpy must not copy a string onto itself.
    if (path != scenario.current_scenario) std::strcpy(scenario.current_scenario, path);
    if (!read_scenario_file(path)) return;
    host_log("scenario: load \"%s\"", path);
    if (!take_label_table()) return;
    s.depth = 0;
    clear_locals(0);
    // Without an entry label this is PC_NONE, and run_interpreter returns -1 at once.
    s.pc = find_label(ENTRY_LABEL);
    s.frames[0].operand_count = 0;
    s.frames[0].block_depth = 0;
}

void start_scenario(const char* path) {
    reset_interpreter_state();
    const char* name = replace_extension(path, "hgo");
    char file[SCENARIO_NAME_SIZE + 1] = {};
    // The extra zeroed byte keeps the copy terminated. A name that is too long arrives with
    // SCENARIO_NAME_SIZE characters, which load_scenario refuses instead of opening a shortened
    // name.
    std::strncpy(file, name, SCENARIO_NAME_SIZE);
    load_scenario(file);
    // The name has 15 characters; comparing 16 bytes includes the zero byte, so a longer name does
    // not match.
    if (std::memcmp(file, "@b:sakura01.hgo", 16) == 0) {
        // Set before the snapshot, which copies the mark along with pc at the entry label.
        interpreter.scenario_mark = 1;
        take_snapshot();
    }
    run_interpreter();
    release_scenario_buffer();
}
