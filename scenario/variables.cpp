// The variable store. Names are matched after upper-casing every byte
// 'a'..'z' (also inside double-byte characters), then compared exactly.
//
// Each table has an index beside it (see VariableIndex) that every change
// of the table goes through, so that a lookup or store looks only at the
// entries of one hash bucket yet finds, frees and fills exactly the entries
// the walk from the first entry does. A table loaded from a file may hold a
// name twice: the lowest entry of a bucket that matches comes first, as in
// the walk.
#include "scenario/variables.h"

#include <bit>
#include <cassert>
#include <cstring>

#include "scenario/interpreter.h"

namespace {

// A name as the tables keep it: upper case, at most 13 characters. A longer
// name is cut to 13 characters for lookups as well as for stores, so that it
// still names one variable and the entry never overflows.
struct VariableName {
    char text[VARIABLE_NAME_SIZE];
    size_t length;  // before the terminator
    int bucket;     // see bucket_of
};

constexpr uint32_t HASH_START = 2166136261u;
uint32_t hash_step(uint32_t h, uint8_t c) { return (h ^ c) * 16777619u; }
int hash_bucket(uint32_t h) { return static_cast<int>((h ^ (h >> 15)) % VARIABLE_BUCKETS); }

VariableName normalised(const char* name) {
    VariableName out{};
    uint32_t h = HASH_START;
    size_t i = 0;
    for (; i + 1 < VARIABLE_NAME_SIZE && name[i]; ++i) {
        char c = name[i];
        out.text[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
        h = hash_step(h, static_cast<uint8_t>(out.text[i]));
    }
    out.length = i;
    out.bucket = i ? hash_bucket(h) : -1;
    return out;
}

// Entries read from a saved game need not hold a terminator: compare at most
// the 14 bytes of the field.
bool same_name(const VariableEntry& entry, const VariableName& name) {
    for (size_t i = 0; i < VARIABLE_NAME_SIZE; ++i) {
        if (entry.name[i] != name.text[i]) return false;
        if (entry.name[i] == 0) return true;
    }
    return true;
}

// The same for a name of one or more characters: its terminator must stand
// in the entry too, and nothing after it counts.
bool same_nonempty_name(const VariableEntry& entry, const VariableName& name) {
    return std::memcmp(entry.name, name.text, name.length + 1) == 0;
}

uint16_t walk_get(const VariableEntry* entries, int count, const VariableName& key) {
    for (int i = 0; i < count; ++i) {
        if (same_name(entries[i], key)) return entries[i].value;
    }
    return 0;
}

void walk_set(VariableEntry* entries, int count, const VariableName& key, uint16_t stored) {
    for (int i = 0; i < count; ++i) {
        VariableEntry& e = entries[i];
        if (e.value == 0) e.name[0] = 0;  // a zero value frees its entry on the way
        if (same_name(e, key)) {
            e.value = stored;
            return;
        }
    }
    for (int i = 0; i < count; ++i) {
        VariableEntry& e = entries[i];
        if (e.name[0] != 0) continue;
        std::memcpy(e.name, key.text, VARIABLE_NAME_SIZE);
        e.value = stored;
        return;
    }
}

// The bucket of the name's bytes before its terminator; -1 for the empty
// name and for 14 bytes without a terminator, which no name of 13
// characters can equal. Equal names by same_name have equal buckets.
int bucket_of(const char* name) {
    if (name[0] == 0) return -1;
    uint32_t h = HASH_START;
    for (size_t i = 0; i < VARIABLE_NAME_SIZE; ++i) {
        auto c = static_cast<uint8_t>(name[i]);
        if (c == 0) return hash_bucket(h);
        h = hash_step(h, c);
    }
    return -1;
}

template <int N>
struct Indexed {
    VariableEntry* entries;
    VariableIndex<N>* index;
};

// The index learns entry i as it stands now.
template <int N>
void note_entry(const Indexed<N>& t, int i) {
    VariableIndex<N>& x = *t.index;
    const VariableEntry& e = t.entries[i];
    const int w = i / 64;
    const uint64_t bit = uint64_t{1} << (i % 64);
    if (x.bucket_of[i]) x.bucket[x.bucket_of[i] - 1][w] &= ~bit;
    int b = bucket_of(e.name);
    x.bucket_of[i] = static_cast<uint8_t>(b + 1);
    if (b >= 0) x.bucket[b][w] |= bit;
    bool named = e.name[0] != 0;
    x.named[w] = named ? x.named[w] | bit : x.named[w] & ~bit;
    x.zero_valued[w] = named && e.value == 0 ? x.zero_valued[w] | bit : x.zero_valued[w] & ~bit;
}

// Entry i changed its value only.
template <int N>
void note_value(const Indexed<N>& t, int i) {
    const uint64_t bit = uint64_t{1} << (i % 64);
    uint64_t& zero_valued = t.index->zero_valued[i / 64];
    zero_valued =
        t.entries[i].value == 0 && t.entries[i].name[0] != 0 ? zero_valued | bit : zero_valued & ~bit;
}

template <int N>
void reindex(const Indexed<N>& t) {
    std::memset(t.index, 0, sizeof *t.index);
    for (int i = 0; i < N; ++i) note_entry(t, i);
}

template <int N>
uint16_t indexed_get(const Indexed<N>& t, const VariableName& key) {
    int b = key.bucket;
    if (b < 0) return walk_get(t.entries, N, key);
    for (int w = 0; w < VariableIndex<N>::WORDS; ++w) {
        for (uint64_t bits = t.index->bucket[b][w]; bits; bits &= bits - 1) {
            int i = w * 64 + std::countr_zero(bits);
            if (same_nonempty_name(t.entries[i], key)) return t.entries[i].value;
        }
    }
    return 0;
}

// The walk frees every entry holding 0 before it compares it, so it stops
// at the first entry of the name that holds a value, having freed the
// zero-valued entries before it; without one it frees them all and fills
// the first free entry.
template <int N>
void indexed_set(const Indexed<N>& t, const VariableName& key, uint16_t stored) {
    int b = key.bucket;
    if (b < 0) {  // the empty name matches free entries: the walk, then a new index
        walk_set(t.entries, N, key, stored);
        reindex(t);
        return;
    }
    constexpr int WORDS = VariableIndex<N>::WORDS;
    VariableIndex<N>& x = *t.index;
    int match = N;
    for (int w = 0; w < WORDS && match == N; ++w) {
        for (uint64_t bits = x.bucket[b][w]; bits; bits &= bits - 1) {
            int i = w * 64 + std::countr_zero(bits);
            if (t.entries[i].value != 0 && same_nonempty_name(t.entries[i], key)) {
                match = i;
                break;
            }
        }
    }
    for (int w = 0; w < WORDS && w * 64 < match; ++w) {
        int below = match - w * 64;
        uint64_t passed = below >= 64 ? ~uint64_t{0} : (uint64_t{1} << below) - 1;
        for (uint64_t bits = x.zero_valued[w] & passed; bits; bits &= bits - 1) {
            int i = w * 64 + std::countr_zero(bits);
            t.entries[i].name[0] = 0;
            note_entry(t, i);
        }
    }
    if (match == N) {
        for (int w = 0; w < WORDS && match == N; ++w) {
            if (~x.named[w]) match = w * 64 + std::countr_zero(~x.named[w]);
        }
        if (match == N) return;  // full
        std::memcpy(t.entries[match].name, key.text, VARIABLE_NAME_SIZE);
        t.entries[match].value = stored;
        note_entry(t, match);
        return;
    }
    t.entries[match].value = stored;
    note_value(t, match);
}

Indexed<GLOBAL_VARIABLES> global_table() { return {interpreter.globals, &interpreter.global_index}; }
Indexed<LOCAL_VARIABLES> local_table(int depth) {
    return {interpreter.locals[depth], &interpreter.local_index[depth]};
}
bool valid_depth(int depth) { return depth >= 0 && depth < MAX_DEPTH; }

#ifndef NDEBUG
// Debug builds (the tests and fuzz targets) check every lookup and store
// against the walk.
template <int N>
uint16_t checked_get(const Indexed<N>& t, const VariableName& key) {
    uint16_t got = indexed_get(t, key);
    assert(got == walk_get(t.entries, N, key));
    return got;
}
template <int N>
void checked_set(const Indexed<N>& t, const VariableName& key, uint16_t stored) {
    VariableEntry walked[N];
    std::memcpy(walked, t.entries, sizeof walked);
    walk_set(walked, N, key, stored);
    indexed_set(t, key, stored);
    assert(std::memcmp(walked, t.entries, sizeof walked) == 0);
}
#define INDEXED_GET checked_get
#define INDEXED_SET checked_set
#else
#define INDEXED_GET indexed_get
#define INDEXED_SET indexed_set
#endif

}  // namespace

uint16_t get_variable(const char* name, int depth) {
    VariableName key = normalised(name);
    if (key.text[0] == '@') return INDEXED_GET(global_table(), key);
    return valid_depth(depth) ? INDEXED_GET(local_table(depth), key) : 0;
}

void set_variable(const char* name, int32_t value, int depth) {
    VariableName key = normalised(name);
    uint16_t stored = static_cast<uint16_t>(static_cast<uint32_t>(value));
    if (key.text[0] == '@')
        INDEXED_SET(global_table(), key, stored);
    else if (valid_depth(depth))
        INDEXED_SET(local_table(depth), key, stored);
}

void clear_locals(int depth) {
    if (!valid_depth(depth)) return;
    std::memset(interpreter.locals[depth], 0, sizeof interpreter.locals[depth]);
    std::memset(&interpreter.local_index[depth], 0, sizeof interpreter.local_index[depth]);
}

void clear_globals() {
    std::memset(interpreter.globals, 0, sizeof interpreter.globals);
    std::memset(&interpreter.global_index, 0, sizeof interpreter.global_index);
}

void load_variables(const VariableEntry* globals, const VariableEntry* depth0_locals) {
    std::memcpy(interpreter.globals, globals, sizeof interpreter.globals);
    std::memcpy(interpreter.locals[0], depth0_locals, sizeof interpreter.locals[0]);
    reindex(global_table());
    reindex(local_table(0));
}

uint16_t get_variable_walking(const VariableEntry* table, int count, const char* name) {
    return walk_get(table, count, normalised(name));
}

void set_variable_walking(VariableEntry* table, int count, const char* name, int32_t value) {
    walk_set(table, count, normalised(name), static_cast<uint16_t>(static_cast<uint32_t>(value)));
}
