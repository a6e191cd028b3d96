/*
 * Works out which bytes of a soundfont's samples each preset plays, then collects them for a
 * chosen set of presets. soundfont_read_layout walks the RIFF file: read_lists finds the sample
 * data and loads the "pdta" list, split_pdta locates its tables, and read_presets follows each
 * preset through bags and generators to instruments, whose samples add_instrument turns into file
 * offsets. The place of the sample data has to be known before the presets are read. A failure at
 * any step leaves the layout empty. soundfont_ranges_for then needs only the layout, not the file.
 */
#include "host/common/soundfont_subset.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

using Bytes = std::vector<uint8_t>;

// Builds the value byte by byte, since the file is little-endian and its records need not be
// aligned in memory.
uint16_t u16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t u32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// Sample points past a sample's last one that a voice may read: the
// interpolation's reach, and then some, inside the 46 points of silence the
// format puts after every sample.
constexpr uint64_t TAIL_POINTS = 64;
// The preset data of a General MIDI soundfont is a few hundred kilobytes.
constexpr uint32_t MAX_PDTA = 64u << 20;

enum Generator : uint16_t {
    START_OFFSET = 0,
    END_OFFSET = 1,
    START_LOOP_OFFSET = 2,
    END_LOOP_OFFSET = 3,
    START_COARSE = 4,
    END_COARSE = 12,
    INSTRUMENT = 41,
    START_LOOP_COARSE = 45,
    END_LOOP_COARSE = 50,
    SAMPLE_ID = 53,
};

struct Chunk {
    const uint8_t* data = nullptr;
    size_t size = 0;
    // Counts whole records only; a partial one at the end is left out.
    size_t count(size_t record) const { return size / record; }
};

// Points into the buffer given to split_pdta, which has to outlive it.
struct Pdta {
    Chunk phdr, pbag, pgen, inst, ibag, igen, shdr;
};

bool read_at(FILE* f, uint64_t offset, void* out, size_t size) {
    return std::fseek(f, static_cast<long>(offset), SEEK_SET) == 0 && std::fread(out, 1, size, f) == size;
}

// The sub-chunks of the "pdta" list, each within the list.
bool split_pdta(const Bytes& list, Pdta* out) {
    size_t at = 4;  // after the list type
    while (at + 8 <= list.size()) {
        const uint8_t* head = list.data() + at;
        uint32_t size = u32(head + 4);
        // The loop condition keeps at + 8 within the list, so this subtraction cannot wrap.
        if (size > list.size() - at - 8) return false;
        Chunk c{head + 8, size};
        if (!std::memcmp(head, "phdr", 4))
            out->phdr = c;
        else if (!std::memcmp(head, "pbag", 4))
            out->pbag = c;
        else if (!std::memcmp(head, "pgen", 4))
            out->pgen = c;
        else if (!std::memcmp(head, "inst", 4))
            out->inst = c;
        else if (!std::memcmp(head, "ibag", 4))
            out->ibag = c;
        else if (!std::memcmp(head, "igen", 4))
            out->igen = c;
        else if (!std::memcmp(head, "shdr", 4))
            out->shdr = c;
        // Chunks are padded to an even length that their size leaves out: a size of 37 moves on by
        // 8 + 37 + 1 = 46.
        at += 8 + size + (size & 1);
    }
    return out->phdr.size && out->pbag.size && out->pgen.size && out->inst.size && out->ibag.size &&
           out->igen.size && out->shdr.size;
}

// The generators [first, last) of a bag list, bounded by the chunks.
bool bag_generators(const Chunk& bags, const Chunk& gens, size_t bag, size_t* first, size_t* last) {
    // A bag ends where the next one starts, so the last record serves only as an end mark and is
    // refused as a bag. Equal indexes give an empty bag, which is accepted.
    if (bag + 1 >= bags.count(4)) return false;
    *first = u16(bags.data + bag * 4);
    *last = u16(bags.data + (bag + 1) * 4);
    return *first <= *last && *last <= gens.count(4);
}

// Adds the byte ranges of one instrument's samples. Address offsets in its
// zones can move a sample's ends and loop; they are taken at their widest
// for every sample of the instrument.
bool add_instrument(const Pdta& p, const SoundfontLayout& layout, size_t instrument,
                    std::vector<SoundfontRange>* out) {
    if (instrument + 1 >= p.inst.count(22)) return false;
    size_t bag_first = u16(p.inst.data + instrument * 22 + 20);
    size_t bag_last = u16(p.inst.data + (instrument + 1) * 22 + 20);
    if (bag_first > bag_last) return false;
    int64_t before = 0, after = 0;
    std::vector<size_t> samples;
    for (size_t bag = bag_first; bag < bag_last; ++bag) {
        size_t g0, g1;
        if (!bag_generators(p.ibag, p.igen, bag, &g0, &g1)) return false;
        for (size_t g = g0; g < g1; ++g) {
            uint16_t oper = u16(p.igen.data + g * 4);
            auto amount = static_cast<int16_t>(u16(p.igen.data + g * 4 + 2));
            int64_t points = amount;
            // Coarse offsets count in steps of 32768 points, so an amount of 2 moves by 65536.
            if (oper == START_COARSE || oper == END_COARSE || oper == START_LOOP_COARSE ||
                oper == END_LOOP_COARSE)
                points *= 32768;
            switch (oper) {
            case START_OFFSET:
            case START_LOOP_OFFSET:
            case START_COARSE:
            case START_LOOP_COARSE:
            case END_OFFSET:
            case END_LOOP_OFFSET:
            case END_COARSE:
            case END_LOOP_COARSE:
                // Both start at 0, so before never rises above it and after never falls below it:
                // offsets can widen a range but not narrow it.
                before = std::min(before, points);
                after = std::max(after, points);
                break;
            // The amount was read as signed for the offsets; the cast back restores sample numbers
            // from 32768 up.
            case SAMPLE_ID: samples.push_back(static_cast<uint16_t>(amount)); break;
            default: break;
            }
        }
    }
    uint64_t points_total = (layout.samples_end - layout.samples_begin) / 2;
    // Samples wait until all zones are read, because an offset in a later zone widens the ranges
    // of earlier samples too.
    for (size_t s : samples) {
        if (s + 1 > p.shdr.count(46)) return false;
        const uint8_t* h = p.shdr.data + s * 46;
        uint16_t type = u16(h + 44);
        if (type & 0x10) return false;  // compressed samples: read the file whole
        // Loop points may lie outside the start and end, so the range covers both pairs.
        int64_t lo = std::min(u32(h + 20), u32(h + 28));
        int64_t hi = std::max(u32(h + 24), u32(h + 32));
        lo = std::max<int64_t>(0, lo + before);
        hi = std::min<int64_t>(static_cast<int64_t>(points_total), hi + after + TAIL_POINTS);
        if (hi <= lo) continue;
        // A point is two bytes. With long enough sample data at offset 1000, a sample from point
        // 10 to 100 without offsets has lo = 10 and hi = 100 + 64 = 164, giving bytes 1020 to
        // 1328.
        out->push_back({layout.samples_begin + 2 * static_cast<uint64_t>(lo),
                        layout.samples_begin + 2 * static_cast<uint64_t>(hi)});
    }
    return true;
}

bool read_presets(const Pdta& p, SoundfontLayout* out) {
    size_t headers = p.phdr.count(38);
    if (headers < 2) return false;
    for (size_t i = 0; i + 1 < headers; ++i) {  // the last header only ends the list
        const uint8_t* h = p.phdr.data + i * 38;
        // The record holds the program before the bank, the reverse of SoundfontPreset.
        out->presets.push_back({u16(h + 22), u16(h + 20)});
        std::vector<SoundfontRange> ranges;
        size_t bag_first = u16(h + 24), bag_last = u16(h + 38 + 24);
        if (bag_first > bag_last) return false;
        for (size_t bag = bag_first; bag < bag_last; ++bag) {
            size_t g0, g1;
            if (!bag_generators(p.pbag, p.pgen, bag, &g0, &g1)) return false;
            for (size_t g = g0; g < g1; ++g) {
                if (u16(p.pgen.data + g * 4) != INSTRUMENT) continue;
                if (!add_instrument(p, *out, u16(p.pgen.data + g * 4 + 2), &ranges)) return false;
            }
        }
        // Each preset adds one entry, even an empty one, so ranges[i] stays matched with
        // presets[i].
        out->ranges.push_back(std::move(ranges));
    }
    return true;
}

// The top-level lists: the sample data's place, and the preset data read whole.
bool read_lists(FILE* f, uint64_t file_size, SoundfontLayout* out, Bytes* pdta) {
    uint8_t head[12];
    if (!read_at(f, 0, head, 12) || std::memcmp(head, "RIFF", 4) || std::memcmp(head + 8, "sfbk", 4))
        return false;
    uint64_t at = 12;
    bool samples = false;
    while (at + 12 <= file_size) {
        if (!read_at(f, at, head, 12)) return false;
        uint64_t size = u32(head + 4);
        // The size includes the four bytes of list type, already read into head, so less than 4 is
        // malformed.
        if (size < 4 || size > file_size - at - 8) return false;
        if (!std::memcmp(head, "LIST", 4) && !std::memcmp(head + 8, "sdta", 4)) {
            uint64_t sub = at + 12, end = at + 8 + size;
            while (sub + 8 <= end) {
                uint8_t s[8];
                if (!read_at(f, sub, s, 8)) return false;
                uint64_t sub_size = u32(s + 4);
                if (sub_size > end - sub - 8) return false;
                if (!std::memcmp(s, "smpl", 4)) {
                    out->samples_begin = sub + 8;
                    out->samples_end = sub + 8 + sub_size;
                    samples = true;
                } else if (!std::memcmp(s, "sm24", 4) && sub_size > 0) {
                    return false;  // 24-bit samples: read the file whole
                }
                sub += 8 + sub_size + (sub_size & 1);
            }
        } else if (!std::memcmp(head, "LIST", 4) && !std::memcmp(head + 8, "pdta", 4)) {
            if (size > MAX_PDTA) return false;
            pdta->resize(size);
            // The copy starts at the list type, which split_pdta skips.
            if (!read_at(f, at + 8, pdta->data(), size)) return false;
        }
        at += 8 + size + (size & 1);
    }
    return samples && !pdta->empty();
}

}  // namespace

bool soundfont_read_layout(const char* host_path, SoundfontLayout* out) {
    *out = SoundfontLayout{};
    FILE* f = std::fopen(host_path, "rb");
    if (!f) return false;
    bool ok = std::fseek(f, 0, SEEK_END) == 0;
    long size = ok ? std::ftell(f) : -1;
    Bytes pdta;
    Pdta parts;
    ok = size > 0 && read_lists(f, static_cast<uint64_t>(size), out, &pdta) && split_pdta(pdta, &parts) &&
         read_presets(parts, out);
    // The layout holds only numbers and file offsets, so nothing in it refers to pdta once this
    // returns.
    std::fclose(f);
    if (!ok) *out = SoundfontLayout{};
    return ok;
}

std::vector<SoundfontRange> soundfont_ranges_for(const SoundfontLayout& layout,
                                                 const std::vector<SoundfontPreset>& presets) {
    std::vector<SoundfontRange> all;
    for (size_t i = 0; i < layout.presets.size(); ++i) {
        if (std::find(presets.begin(), presets.end(), layout.presets[i]) == presets.end()) continue;
        all.insert(all.end(), layout.ranges[i].begin(), layout.ranges[i].end());
    }
    std::sort(all.begin(), all.end(),
              [](const SoundfontRange& a, const SoundfontRange& b) { return a.begin < b.begin; });
    std::vector<SoundfontRange> merged;
    for (const SoundfontRange& r : all) {
        // Sorted by begin, a range can only meet the last merged one. Ranges that touch are joined
        // too: 100 to 200, 150 to 300 and 300 to 400 become 100 to 400.
        if (!merged.empty() && r.begin <= merged.back().end) {
            merged.back().end = std::max(merged.back().end, r.end);
        } else {
            merged.push_back(r);
        }
    }
    return merged;
}
