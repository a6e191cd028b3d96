// Builds small compiled scenario files for tests, so that a test reads like
// the scenario it runs:
//
//   ScenarioBuilder b;
//   b.label_entry("MAIN");
//   b.expr("_A 3 +").set("_B");
//   b.expr("_B 5 =").if_("else").expr("1").set("@OK").end_block().mark("else");
//   b.end_game();
//   std::vector<uint8_t> file = b.build();
//
// Marks name code offsets; any word operand or entry field may refer to a
// mark defined later. Texts of label entries are placed after the code.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ScenarioBuilder {
    // The code offset of the next byte written.
    uint16_t here() const { return static_cast<uint16_t>(code.size()); }
    // Names the current code offset.
    ScenarioBuilder& mark(const std::string& name);

    // Raw bytes.
    ScenarioBuilder& byte(uint8_t b);
    ScenarioBuilder& word(uint16_t w);
    ScenarioBuilder& word_of(const std::string& mark_name);  // resolved at build
    ScenarioBuilder& string(const std::string& s);
    ScenarioBuilder& bytes(const std::vector<uint8_t>& raw);

    // Expression items in postfix order, separated by blanks: decimal
    // numbers, variables ("@NAME", "_NAME"), menu operands ("$NAME"), the
    // operators + - * / = ! < > , . & |, and "reset". The end item is added.
    ScenarioBuilder& expr(const std::string& items);
    // The items alone, without opcode and end item.
    ScenarioBuilder& items(const std::string& items);

    // Instructions.
    ScenarioBuilder& push(const std::string& item);  // opcode 1 and one operand item
    ScenarioBuilder& apply(char op);                 // opcode 2
    ScenarioBuilder& set(const std::string& name);
    ScenarioBuilder& print(const std::string& text);
    ScenarioBuilder& result();
    ScenarioBuilder& switch_(const std::string& end_mark);
    ScenarioBuilder& end_block();
    ScenarioBuilder& if_(const std::string& end_mark);
    ScenarioBuilder& unless(const std::string& end_mark);
    ScenarioBuilder& goto_(const std::string& label);
    ScenarioBuilder& skip(uint8_t b, const std::string& s);
    ScenarioBuilder& break_case();  // 13 'S'
    ScenarioBuilder& repeat();      // 13 and another byte
    ScenarioBuilder& ext(uint8_t sub);
    ScenarioBuilder& ret();                               // 11/26
    ScenarioBuilder& end_game();                          // 11/33
    ScenarioBuilder& load_file(const std::string& name);  // 11/13
    ScenarioBuilder& mark_word(uint16_t value);           // 11/14

    // Label-table entries at the current code offset (entries are written in
    // the order they are added). target_mark empty: the current offset.
    ScenarioBuilder& entry(uint16_t kind, const std::string& text, const std::string& target_mark = "",
                           uint16_t value = 0, const std::string& condition_mark = "");
    ScenarioBuilder& label_entry(const std::string& name) { return entry('[', name); }
    ScenarioBuilder& case_entry(uint16_t value) { return entry('S', "", "", value); }
    ScenarioBuilder& default_entry() { return entry('S', "", "", 0x8000); }
    ScenarioBuilder& open_entry() { return entry('{', ""); }
    ScenarioBuilder& close_entry() { return entry('}', ""); }
    // An entry with every field given; text_offset and the others as they stand.
    ScenarioBuilder& raw_entry(uint16_t kind, uint16_t position, uint16_t target, uint16_t value,
                               uint16_t text_offset, uint16_t condition);

    // The decoded file: label count, entries, code, then the entry texts.
    std::vector<uint8_t> build() const;

    struct Entry {
        uint16_t kind, position, value;
        std::string target_mark, text, condition_mark;
        bool raw;
        uint16_t raw_target, raw_text, raw_condition;
    };
    struct Fixup {
        size_t at;
        std::string mark;
    };
    std::vector<uint8_t> code;
    std::vector<Entry> entries;
    std::vector<Fixup> fixups;
    std::vector<std::pair<std::string, uint16_t>> marks;
};

// The file wrapped as one compressed block (kind 1 long, 2 short header).
std::vector<uint8_t> compress_scenario(const std::vector<uint8_t>& file, int kind);
