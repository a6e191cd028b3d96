/*
 * Assembles scenario bytecode for tests through chained calls that append opcodes and operands to
 * one growing buffer. A jump operand may name a mark that is placed later: a zero word holds its
 * place and the name is kept in a list. build() works on a copy, fills in those positions, puts
 * the entry table in front and the entry texts behind the code, and leaves the builder as it was.
 * compress_scenario() packs such a file as a compressed block. A bad item, an unknown mark or a
 * failed encoding ends the process.
 */
#include "tests/support/bytecode_builder.h"

#include <cstdlib>
#include <cstring>
#include <sstream>

#include "resources/block_codec.h"

namespace {

// The noreturn mark lets find() in build() end on this call without a return value.
[[noreturn]] void builder_error(const std::string& what) {
    std::fprintf(stderr, "ScenarioBuilder: %s\n", what.c_str());
    std::abort();
}

}  // namespace

// Adds no byte, only remembers the position. When a name is used twice, the first position wins.
ScenarioBuilder& ScenarioBuilder::mark(const std::string& name) {
    marks.emplace_back(name, here());
    return *this;
}

ScenarioBuilder& ScenarioBuilder::byte(uint8_t b) {
    code.push_back(b);
    return *this;
}

ScenarioBuilder& ScenarioBuilder::word(uint16_t w) {
    code.push_back(static_cast<uint8_t>(w));
    code.push_back(static_cast<uint8_t>(w >> 8));
    return *this;
}

ScenarioBuilder& ScenarioBuilder::word_of(const std::string& mark_name) {
    // The position is taken before word(0) appends the placeholder, so it points at the low byte.
    fixups.push_back({code.size(), mark_name});
    return word(0);
}

ScenarioBuilder& ScenarioBuilder::string(const std::string& s) {
    code.insert(code.end(), s.begin(), s.end());
    return byte(0);
}

ScenarioBuilder& ScenarioBuilder::bytes(const std::vector<uint8_t>& raw) {
    code.insert(code.end(), raw.begin(), raw.end());
    return *this;
}

// Items are split at blanks, so a text item cannot hold one. For example @a 3 + becomes 01 '@' 'a'
// 00, then 01 'n' 03 00, then 02 '+'.
ScenarioBuilder& ScenarioBuilder::items(const std::string& text) {
    std::istringstream in(text);
    std::string t;
    while (in >> t) {
        if (t == "reset") {
            byte(0x00);
        } else if (t.size() == 1 && std::strchr("+-*/=!<>,.&|", t[0])) {
            // Only a single character counts as an operator: - is one, while -5 goes on to the
            // number branch and is stored as FB FF.
            byte(0x02).byte(static_cast<uint8_t>(t[0]));
        } else {
            byte(0x01);
            if (t[0] == '@' || t[0] == '_') {
                string(t);
            } else if (t[0] == '$') {
                byte('$').string(t.substr(1));
            } else {
                char* end = nullptr;
                long v = std::strtol(t.c_str(), &end, 10);
                if (*end) builder_error("bad expression item " + t);
                byte('n').word(static_cast<uint16_t>(v));
            }
        }
    }
    return *this;
}

ScenarioBuilder& ScenarioBuilder::expr(const std::string& text) {
    byte(0);
    items(text);
    return byte(0x05);
}

// The opcode 1 doubles as the prefix of an operand, so push takes exactly one operand: 7 gives 01
// 01 6E 07 00 and, after the erase, 01 6E 07 00.
ScenarioBuilder& ScenarioBuilder::push(const std::string& item) {
    byte(1);
    size_t before = code.size();
    items(item);
    code.erase(code.begin() + static_cast<long>(before));  // items() wrote its own 0x01
    return *this;
}

ScenarioBuilder& ScenarioBuilder::apply(char op) { return byte(2).byte(static_cast<uint8_t>(op)); }
ScenarioBuilder& ScenarioBuilder::set(const std::string& name) { return byte(3).string(name); }
ScenarioBuilder& ScenarioBuilder::print(const std::string& text) { return byte(4).string(text); }
ScenarioBuilder& ScenarioBuilder::result() { return byte(5); }
ScenarioBuilder& ScenarioBuilder::switch_(const std::string& end) { return byte(6).word_of(end); }
ScenarioBuilder& ScenarioBuilder::end_block() { return byte(7); }
ScenarioBuilder& ScenarioBuilder::if_(const std::string& end) { return byte(8).word_of(end); }
ScenarioBuilder& ScenarioBuilder::unless(const std::string& end) { return byte(9).word_of(end); }
// Unlike if_ and switch_, this carries its target as text and needs no fixup.
ScenarioBuilder& ScenarioBuilder::goto_(const std::string& label) { return byte(10).string(label); }
ScenarioBuilder& ScenarioBuilder::skip(uint8_t b, const std::string& s) { return byte(12).byte(b).string(s); }
ScenarioBuilder& ScenarioBuilder::break_case() { return byte(13).byte('S'); }
ScenarioBuilder& ScenarioBuilder::repeat() { return byte(13).byte('R'); }
ScenarioBuilder& ScenarioBuilder::ext(uint8_t sub) { return byte(11).byte(sub); }
ScenarioBuilder& ScenarioBuilder::ret() { return ext(26); }
ScenarioBuilder& ScenarioBuilder::end_game() { return ext(33); }
ScenarioBuilder& ScenarioBuilder::load_file(const std::string& name) { return ext(13).string(name); }
ScenarioBuilder& ScenarioBuilder::mark_word(uint16_t value) { return ext(14).word(value); }

ScenarioBuilder& ScenarioBuilder::entry(uint16_t kind, const std::string& text,
                                        const std::string& target_mark, uint16_t value,
                                        const std::string& condition_mark) {
    // The entry points at the next byte to be appended, so entry() has to stand before the code it
    // belongs to.
    entries.push_back({kind, here(), value, target_mark, text, condition_mark, false, 0, 0, 0});
    return *this;
}

ScenarioBuilder& ScenarioBuilder::raw_entry(uint16_t kind, uint16_t position, uint16_t target, uint16_t value,
                                            uint16_t text_offset, uint16_t condition) {
    entries.push_back({kind, position, value, "", "", "", true, target, text_offset, condition});
    return *this;
}

std::vector<uint8_t> ScenarioBuilder::build() const {
    auto find = [&](const std::string& name) -> uint16_t {
        for (const auto& [n, at] : marks)
            if (n == name) return at;
        builder_error("no mark " + name);
    };
    std::vector<uint8_t> body = code;
    for (const Fixup& f : fixups) {
        uint16_t at = find(f.mark);
        body[f.at] = static_cast<uint8_t>(at);
        body[f.at + 1] = static_cast<uint8_t>(at >> 8);
    }
    // Two bytes of count and twelve per entry: two entries make a table of 26 bytes. The positions
    // in it count from the start of the code, not of the table.
    std::vector<uint8_t> table;
    auto put = [&](uint16_t w) {
        table.push_back(static_cast<uint8_t>(w));
        table.push_back(static_cast<uint8_t>(w >> 8));
    };
    put(static_cast<uint16_t>(entries.size()));
    for (const Entry& e : entries) {
        // Without a target mark the entry's own position is the target; a raw entry passes its
        // numbers through without a lookup.
        uint16_t target = e.raw ? e.raw_target : e.target_mark.empty() ? e.position : find(e.target_mark);
        uint16_t text = e.raw_text;
        if (!e.raw && !e.text.empty()) {
            // Offset 0 means "no text", so a text never starts there.
            if (body.empty()) body.push_back(0);
            text = static_cast<uint16_t>(body.size());
            body.insert(body.end(), e.text.begin(), e.text.end());
            body.push_back(0);
        }
        uint16_t condition = e.raw ? e.raw_condition : e.condition_mark.empty() ? 0 : find(e.condition_mark);
        put(e.kind);
        put(e.position);
        put(target);
        put(e.value);
        put(text);
        put(condition);
    }
    table.insert(table.end(), body.begin(), body.end());
    return table;
}

std::vector<uint8_t> compress_scenario(const std::vector<uint8_t>& file, int kind) {
    // The buffer is sized by the encoder's bound and then cut to the length that encode_block
    // reports, where 0 means failure.
    std::vector<uint8_t> out(block_encode_bound(file.size()));
    size_t n = encode_block(out.data(), out.size(), file.data(), file.size(), kind, BLOCK_COMPRESSED);
    if (n == 0) builder_error("encode_block failed");
    out.resize(n);
    return out;
}
