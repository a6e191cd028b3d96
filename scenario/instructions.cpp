// The instruction table and the handlers of the instructions that compute
// and branch. Instructions whose handler is null are decoded and logged.
#include "scenario/instructions.h"

#include <cstdio>
#include <cstring>

#include "host/host.h"
#include "resources/little_endian.h"
#include "resources/resource.h"
#include "scenario/expression.h"
#include "scenario/loader.h"
#include "scenario/menu_block.h"
#include "scenario/message_window.h"
#include "scenario/save_points.h"
#include "scenario/scene.h"
#include "scenario/variables.h"

namespace {

InterpreterFrame& frame() { return current_frame(); }

// The operands in the instruction's signature still have to be read, since that is what carries pc
// past them.
void no_effect(const InstructionOperands&) {}

// This handler and op_push read their bytes at pc themselves, so pc must stand right after the
// opcode when they are called. The other handlers get their operands already read.
void op_expression(const InstructionOperands&) { evaluate_expression(); }
void op_push(const InstructionOperands&) { push_operand(); }
void op_operator(const InstructionOperands& o) { apply_operator(static_cast<uint8_t>(o.value[0])); }
void op_result(const InstructionOperands&) { take_top_operand(); }

void op_set(const InstructionOperands& o) {
    set_variable(o.text[0], frame().expression_result, interpreter.depth);
}

// Opens a block that ends at continue_offset; null (and the scenario stops)
// when seven blocks are open already.
BlockEntry* open_block(uint16_t continue_offset) {
    InterpreterFrame& f = frame();
    if (f.block_depth >= BLOCK_STACK_SIZE) {
        scenario_fault("more than 7 open blocks");
        return nullptr;
    }
    BlockEntry* e = &f.blocks[f.block_depth++];
    e->continue_offset = continue_offset;
    return e;
}

// Leaves the innermost block: back to its continue offset with its saved result.
void close_block() {
    // Both callers test block_depth first; with no open block the index below would be -1.
    InterpreterFrame& f = frame();
    const BlockEntry& e = f.blocks[f.block_depth - 1];
    interpreter.pc = e.continue_offset;
    f.expression_result = e.saved_result;
    f.block_depth -= 1;
}

// Whether the block is entered or skipped, the result after it is the one the condition saw. With
// result 5, an if enters its block, and even if the body sets the result to 0, closing it brings
// back 5, so an unless placed right after is skipped and works as an else.
void conditional(uint16_t end, bool enter) {
    if (!enter) {
        interpreter.pc = end;
        return;
    }
    if (BlockEntry* e = open_block(end)) e->saved_result = frame().expression_result;
}

void op_if(const InstructionOperands& o) { conditional(o.value[0], frame().expression_result != 0); }
void op_unless(const InstructionOperands& o) { conditional(o.value[0], frame().expression_result == 0); }

void op_end_block(const InstructionOperands&) {
    if (frame().block_depth == 0) {
        // A goto empties the block stack, so code that jumps into the middle of a block reaches
        // its end with none open. The result becomes 1 and execution runs on.
        frame().expression_result = 1;
        return;
    }
    close_block();
}

// The default matches every value and op_switch takes the first match, so a default entry hides
// the cases that come after it in the table.
bool case_matches(const LabelEntry& e, int32_t v) {
    return e.value == CASE_DEFAULT || static_cast<int32_t>(e.value) == v;
}

// Goes to a case body, stepping over the 13 'S' pairs that end the cases
// above it when code runs into them.
void enter_case(uint16_t target) {
    interpreter.pc = target;
    // Each pair is two bytes: a target at 0x120 with two pairs in front of the body starts at
    // 0x124. If the first pair were executed instead, it would close the block op_switch has just
    // opened and the body would not run.
    while (peek_byte(interpreter.pc) == OP_BREAK && peek_byte(interpreter.pc + 1) == BREAK_CASE)
        interpreter.pc += 2;
}

// Case labels are found in the label table, after the switch's own position
// and outside nested blocks. A close entry at the switch's own level is the
// end of the switch; one inside a nested block only leaves that block.
void op_switch(const InstructionOperands& o) {
    int32_t v = frame().expression_result;
    if (!open_block(o.value[0])) return;
    // Counts the blocks entered since the switch, which relies on the table being in order of
    // position. For v = 2 and the entries open, case 2, close, case 2, the first case is met at
    // nesting 1 and passed over, and the second at nesting 0 is taken.
    int nesting = 0;
    for (int i = 0; i < scenario.label_count; ++i) {
        LabelEntry e = label_entry(i);
        if (e.position < interpreter.pc) continue;
        switch (e.kind & 0xFF) {
        case KIND_CASE:
            if (nesting == 0 && case_matches(e, v)) {
                enter_case(e.target);
                return;
            }
            break;
        case KIND_LABEL: break;
        case KIND_OPEN: nesting += 1; break;
        case KIND_CLOSE:
            // No case matched: pc still stands just past the switch, and its block stays open
            // while execution goes on from there.
            if (nesting == 0) return;
            nesting -= 1;
            break;
        default: return;
        }
    }
}

// The first label with this exact name wins, wherever it lies, before or after the goto. When no
// label matches, pc is left alone and the next instruction runs.
void op_goto(const InstructionOperands& o) {
    for (int i = 0; i < scenario.label_count; ++i) {
        LabelEntry e = label_entry(i);
        if ((e.kind & 0xFF) != KIND_LABEL || e.text == 0) continue;
        const char* text = scenario_text(e.text);
        if (!text) {
            scenario_fault("label text outside the file");
            return;
        }
        if (std::strcmp(text, o.text[0]) != 0) continue;
        interpreter.pc = e.target;
        // The target may lie outside the blocks open here, whose continue offsets would then send
        // a later end_block to the wrong place, so the frame forgets them all. expression_result
        // is kept.
        frame().operand_count = 0;
        frame().block_depth = 0;
        return;
    }
}

void op_break(const InstructionOperands& o) {
    if (o.value[0] == BREAK_CASE) {
        // Without an open block there is no case to leave.
        if (frame().block_depth > 0) close_block();
        return;
    }
    // Both flags together end the level and ask for the menu to be repeated. ext_return also sets
    // return_flag but clears repeat_flag, so the level ends without a repeat.
    interpreter.repeat_flag = true;
    interpreter.return_flag = true;
}

// The words are read as 0..65535 and the casts give them back their sign: 0xFFF0 becomes -16. The
// style is stored as given; the backlog window, which uses it too, takes style 0 when it is out of
// range.
void ext_menu_layout(const InstructionOperands& o) {
    MessageWindowParams& p = message_window.params;
    p.menu_x = static_cast<int16_t>(o.value[0]);
    p.menu_y = static_cast<int16_t>(o.value[1]);
    p.menu_style = static_cast<int16_t>(o.value[2]);
}

void ext_switch_file(const InstructionOperands& o) {
    // The length is tested after the extension is replaced, because that can make the name longer.
    // At most 19 characters and the NUL fit in current_scenario. Here the name and the request are
    // only recorded, so the handler does not itself load the new file.
    const char* path = replace_extension(o.text[0], "hgo");
    if (std::strlen(path) >= SCENARIO_NAME_SIZE) {
        scenario_fault("scenario name longer than 19 characters");
        return;
    }
    std::strcpy(scenario.current_scenario, path);
    interpreter.reload_request = RELOAD_SWITCH_FILE;
    interpreter.repeat_flag = false;
}

void ext_mark(const InstructionOperands& o) { interpreter.scenario_mark = o.value[0]; }

void ext_return(const InstructionOperands&) {
    interpreter.return_flag = true;
    interpreter.repeat_flag = false;
    // Copied out of the frame, because the frame belongs to the level that is ending.
    interpreter.return_value = frame().expression_result;
}

void ext_item_text(const InstructionOperands& o) {
    interpreter.pending_item_text = static_cast<uint16_t>(o.offset[0]);
}

void ext_decrement_mc(const InstructionOperands&) {
    int d = interpreter.depth;
    set_variable("_MC", get_variable("_MC", d) - 1, d);
}

void ext_end_game(const InstructionOperands&) {
    interpreter.stop_flag = true;
    interpreter.repeat_flag = false;
}

constexpr int16_t N = NO_SUB_OPCODE;

}  // namespace

// A signature holds one letter per operand, in the order their bytes follow the opcode, and it
// must agree with what the handler consumes, since the decoder steps by it. A show_picture with a
// 5-character name takes 2 + 6 + 3 * 2 = 14 bytes. Rows may stand in any order, but a repeated
// opcode and sub-opcode pair would leave the last row in effect for lookups by number.
const InstructionInfo INSTRUCTION_TABLE[] = {
    {0, N, "expr", "e", op_expression, "evaluate an expression into the result"},
    {1, N, "push", "k", op_push, "push one operand"},
    {2, N, "op", "b", op_operator, "apply one operator"},
    {3, N, "set", "s", op_set, "store the result in a variable"},
    {4, N, "print", "s", op_print, "print a message"},
    {5, N, "result", "", op_result, "result := top operand"},
    {6, N, "switch", "o", op_switch, "switch on the result; w = end"},
    {7, N, "end_block", "", op_end_block, "end of a conditional block"},
    {8, N, "if", "o", op_if, "enter the block if the result is not 0, else go to w"},
    {9, N, "unless", "o", op_unless, "enter the block if the result is 0, else go to w"},
    {10, N, "goto", "s", op_goto, "go to the named label", {.names = NAMES_LABEL}},
    {12, N, "skip", "bs", no_effect, "no effect"},
    {13, N, "break", "b", op_break, "'S': leave the case; else end the level, menu repeats"},
    {11,
     0,
     "base_picture",
     "s",
     ext_base_picture,
     "base picture into the hidden buffer",
     {.string_max = PICTURE_NAME_SIZE - 1}},
    {11,
     1,
     "show_picture",
     "swww",
     ext_show_picture,
     "show a picture at column, row; mode != 0 dissolves",
     {.string_max = PICTURE_NAME_SIZE - 1}},
    {11,
     2,
     "show_picture_plain",
     "swww",
     ext_show_picture_plain,
     "show a picture by swapping buffers",
     {.optional_operands = 1}},
    {11,
     3,
     "show_pair",
     "ssw",
     ext_show_pair,
     "show a picture pair and scroll it",
     {.string_max = PAIR_NAME_SIZE - 1}},
    {11, 4, "nop_www", "www", no_effect, "no effect"},
    {11, 5, "fade_black", "w", ext_fade_black, "fade to black at a speed"},
    {11, 6, "fade_white", "w", ext_fade_white, "fade to white at a speed"},
    {11, 7, "fade_in", "w", ext_fade_in, "fade in to the scene palette"},
    {11, 8, "play_music", "s", ext_play_music, "play music", {.string_max = MUSIC_NAME_LIMIT - 1}},
    {11, 9, "stop_music", "w", ext_stop_music, "stop music", {.optional_operands = 1}},
    {11,
     10,
     "window_layout",
     "wwwww",
     ext_window_layout,
     "message window x, y, width, height, frame",
     {.signed_words = true}},
    {11,
     11,
     "menu_layout",
     "www",
     ext_menu_layout,
     "choice menu x, row, frame style",
     {.signed_words = true}},
    {11,
     13,
     "load_scenario",
     "s",
     ext_switch_file,
     "continue in another scenario file",
     {.ends_level = true}},
    {11, 14, "mark", "w", ext_mark, "scenario mark := w"},
    {11, 15, "random", "w", ext_random, "_RAND := random number modulo w"},
    {11, 25, "seed_random", "", ext_seed_random, "seed the random numbers from the tick count"},
    {11, 26, "return", "", ext_return, "end the level giving the result", {.ends_level = true}},
    {11, 27, "item_text", "s", ext_item_text, "new text for the running menu item"},
    {11,
     28,
     "menu",
     "s",
     ext_run_menu,
     "run a choice menu, ignoring its result",
     {.string_max = MENU_NAME_SIZE - 1, .names = NAMES_ENTRY}},
    {11,
     30,
     "call",
     "s",
     ext_call_block,
     "call a named block",
     {.string_max = MENU_NAME_SIZE - 1, .names = NAMES_ENTRY}},
    {11, 32, "decrement_mc", "", ext_decrement_mc, "_MC := _MC - 1"},
    {11, 33, "end_game", "", ext_end_game, "end the game", {.ends_level = true}},
    {11, 34, "replay_scroll", "", ext_replay_scroll, "replay the scroll of the picture pair"},
    {11, 35, "print_number", "", ext_print_number, "print the result as a number"},
    {11, 36, "set_system_flag", "", ext_set_system_flag, "set the system-data flag and write the file"},
    {11, 128, "autosave", "", ext_autosave, "autosave (depth 0 only)"},
    {11, 138, "nop_w", "w", no_effect, "no effect"},
    {11, 150, "merge_end_flags", "", ext_merge_end_flags, "merge end flags from the system data file"},
    {11, 151, "store_globals", "", ext_store_globals,
     "merge end flags, store all globals in the system data"},
};
const size_t INSTRUCTION_TABLE_SIZE = sizeof INSTRUCTION_TABLE / sizeof INSTRUCTION_TABLE[0];

namespace {

// One slot for each value a byte can have, so a uint8_t opcode needs no range check; null marks a
// number without a row in the table.
struct InstructionIndex {
    const InstructionInfo* opcodes[256];
    const InstructionInfo* extended[256];
};

const InstructionIndex& instruction_index() {
    // Built at the first lookup and kept. The pointers stay valid because the table is a constant
    // that lives as long as the program.
    static const InstructionIndex index = [] {
        InstructionIndex ix{};
        for (size_t i = 0; i < INSTRUCTION_TABLE_SIZE; ++i) {
            const InstructionInfo& info = INSTRUCTION_TABLE[i];
            if (info.sub_opcode == NO_SUB_OPCODE)
                ix.opcodes[info.opcode] = &info;
            else
                ix.extended[info.sub_opcode] = &info;
        }
        return ix;
    }();
    return index;
}

}  // namespace

// The two arguments must agree: the extended opcode needs a sub-opcode of 0..255, and any other
// opcode needs NO_SUB_OPCODE. A mismatch gives null, just as an unknown number does.
const InstructionInfo* find_instruction(uint8_t opcode, int sub_opcode) {
    const InstructionIndex& ix = instruction_index();
    if (opcode != OP_EXTENDED) return sub_opcode == NO_SUB_OPCODE ? ix.opcodes[opcode] : nullptr;
    if (sub_opcode < 0 || sub_opcode > 255) return nullptr;
    return ix.extended[sub_opcode];
}

const InstructionInfo* find_instruction_by_name(const char* name) {
    for (size_t i = 0; i < INSTRUCTION_TABLE_SIZE; ++i) {
        if (std::strcmp(INSTRUCTION_TABLE[i].name, name) == 0) return &INSTRUCTION_TABLE[i];
    }
    return nullptr;
}

void format_instruction(const InstructionInfo& info, const InstructionOperands& o, char* out, size_t out_size,
                        const char* name) {
    if (out_size == 0) return;
    // snprintf gives the length it wanted, not what fitted, so used can pass out_size. With
    // out_size 8, "show_picture" leaves "show_pi" in the buffer and used at 12, and the loop does
    // not start; its test also keeps out_size - used from wrapping.
    size_t used = static_cast<size_t>(std::snprintf(out, out_size, "%s", name ? name : info.name));
    // Strings have their own index, because o.text holds only strings while o.value goes by
    // operand position.
    int string_index = 0;
    for (int i = 0; i < o.count && used < out_size; ++i) {
        char form = info.signature[i];
        if (form == OPERAND_STRING && string_index < o.string_count) {
            // Three bytes for each Shift-JIS byte is the worst case: a half-width katakana is 1
            // byte there and 3 in UTF-8, while a two-byte character usually becomes 3.
            char utf8[STRING_OPERAND_SIZE * 3];
            host_sjis_to_utf8(o.text[string_index++], utf8, sizeof utf8);
            used += static_cast<size_t>(std::snprintf(out + used, out_size - used, " \"%s\"", utf8));
        } else if (form == OPERAND_OFFSET) {
            used += static_cast<size_t>(std::snprintf(out + used, out_size - used, " %04X", o.value[i]));
        } else if (form == OPERAND_BYTE && o.value[i] >= 0x21 && o.value[i] < 0x7F) {
            // Only visible ASCII is quoted: 0x53 prints as 'S', but a space falls through to the
            // last branch and prints as 32.
            used += static_cast<size_t>(
                std::snprintf(out + used, out_size - used, " '%c'", static_cast<char>(o.value[i])));
        } else {
            used += static_cast<size_t>(std::snprintf(out + used, out_size - used, " %u", o.value[i]));
        }
    }
}

// Decoding ----------------------------------------------------------------------

namespace {

// In 100 bytes of code, a word starting at 99 is reported at 100, where its bytes ran out, but a
// string without a NUL starting at 99 is reported at 99.
void stop_at(DecodeStop why, uint32_t offset, size_t size, DecodeStop* stop, uint32_t* stop_offset) {
    *stop = why;
    // A byte or word runs out at the end of the code; a string is not read from its start.
    *stop_offset = why == DECODE_CODE_END && offset < size ? static_cast<uint32_t>(size) : offset;
}

bool is_operand_kind(uint8_t kind) {
    return kind == OPERAND_MENU || kind == OPERAND_GLOBAL || kind == OPERAND_LOCAL || kind == OPERAND_NUMBER;
}

// One fixed operand at *at; false when it could not be read whole.
bool decode_fixed(const uint8_t* code, size_t size, char form, uint32_t* at, DecodedInstruction* d) {
    DecodedOperand o{form, *at, 0, 0};
    if (form == OPERAND_WORD || form == OPERAND_OFFSET) {
        // stop_at returns nothing, so the comma makes the whole expression false. On a failure *at
        // has not moved and no operand has been added.
        if (*at + 2 > size) return stop_at(DECODE_CODE_END, *at, size, &d->stop, &d->stop_offset), false;
        o.length = 2;
        o.value = get_u16(code + *at);
    } else if (form == OPERAND_BYTE) {
        if (*at + 1 > size) return stop_at(DECODE_CODE_END, *at, size, &d->stop, &d->stop_offset), false;
        o.length = 1;
        o.value = code[*at];
    } else if (form == OPERAND_STRING) {
        o.length = code_string_length(code, size, *at);
        if (o.length == 0)
            return stop_at(DECODE_STRING_UNTERMINATED, *at, size, &d->stop, &d->stop_offset), false;
    } else if (form == OPERAND_EXPRESSION) {
        // A complete expression has at least its closing byte, so length 0 can only mean failure.
        o.length = expression_length(code, size, *at);
        if (o.length == 0) return stop_at(DECODE_CODE_END, *at, size, &d->stop, &d->stop_offset), false;
    } else if (form == OPERAND_ITEM) {
        DecodedItem item = decode_operand_item(code, size, *at);
        if (item.stop != DECODE_COMPLETE)
            return stop_at(item.stop, *at, size, &d->stop, &d->stop_offset), false;
        // An unknown kind counts as complete with length 0: the operand is recorded but *at stays,
        // just as push_operand leaves such a byte unconsumed.
        o.length = item.length;
    }
    d->operands[d->operand_count++] = o;
    *at += o.length;
    return true;
}

}  // namespace

// The length includes the NUL, so an empty string gives 1 and 0 is free to mean that no string
// ends inside the code.
uint32_t code_string_length(const uint8_t* code, size_t size, uint32_t offset) {
    if (offset >= size) return 0;
    const void* end = std::memchr(code + offset, 0, size - offset);
    if (!end) return 0;
    return static_cast<uint32_t>(static_cast<const uint8_t*>(end) - (code + offset)) + 1;
}

// Measures what push_operand would read, without running anything. offset is that of the kind
// byte, and the caller must look at stop before it uses the lengths.
DecodedItem decode_operand_item(const uint8_t* code, size_t size, uint32_t offset) {
    DecodedItem d{ITEM_OPERAND, offset, 0, 0, 0, 0, 0, DECODE_COMPLETE};
    if (offset >= size) {
        d.stop = DECODE_CODE_END;
        return d;
    }
    uint8_t kind = code[offset];
    if (!is_operand_kind(kind)) return d;  // not consumed: read next as an item
    d.kind = kind;
    if (kind == OPERAND_NUMBER) {
        if (offset + 3 > size)
            d.stop = DECODE_CODE_END;
        else
            d.value = get_u16(code + offset + 1), d.length = 3;
        return d;
    }
    // A variable's name begins with its kind; a menu's follows it.
    d.text_offset = kind == OPERAND_MENU ? offset + 1 : offset;
    uint32_t n = code_string_length(code, size, d.text_offset);
    if (n == 0) {
        d.stop = DECODE_STRING_UNTERMINATED;
        return d;
    }
    d.text_length = n - 1;
    // With a 4-character name and offset 40, a variable has its text at 40 and length 5, while a
    // menu has its text at 41 and length 6.
    d.length = d.text_offset + n - offset;
    return d;
}

// offset must be below size, because the item byte is read before any check; expression_length
// ensures this with its loop test.
DecodedItem decode_item(const uint8_t* code, size_t size, uint32_t offset) {
    DecodedItem d{code[offset], offset, 1, 0, 0, 0, 0, DECODE_COMPLETE};
    if (d.item == ITEM_OPERATOR) {
        if (offset + 1 >= size)
            d.stop = DECODE_CODE_END;
        else
            d.value = code[offset + 1], d.length = 2;
    } else if (d.item == ITEM_OPERAND) {
        DecodedItem operand = decode_operand_item(code, size, offset + 1);
        operand.item = ITEM_OPERAND;
        operand.offset = offset;
        // The operand was measured from its kind byte, so the item byte is added here: a number
        // item at 60 has its operand at 61 with length 3 and ends up with offset 60 and length 4.
        // text_offset counts from the start of the code and needs no change.
        operand.length += 1;
        return operand;
    }
    return d;
}

// Follows the same path as evaluate_expression without computing. Adding two numbers takes 4 + 4
// bytes for the operands, 2 for the operator and 1 for the end, so 11. An item is at least 1 byte
// long, so the loop always moves on.
uint32_t expression_length(const uint8_t* code, size_t size, uint32_t offset) {
    uint32_t at = offset;
    while (at < size) {
        DecodedItem item = decode_item(code, size, at);
        if (item.stop != DECODE_COMPLETE) return 0;
        at += item.length;
        if (item.item != ITEM_RESET && item.item != ITEM_OPERAND && item.item != ITEM_OPERATOR)
            return at - offset;  // the end item, or an invalid one that ends the expression
    }
    return 0;
}

// False only when pc is past the code. A cut-off instruction still gives true with stop set, and
// an unknown one gives true with a null info, so callers must check both. The length is at least
// 1, which lets a caller walk the code by adding it.
bool decode_instruction(const uint8_t* code, size_t size, uint32_t pc, DecodedInstruction* d) {
    if (pc >= size) return false;
    *d = DecodedInstruction{};
    d->offset = pc;
    d->sub_opcode = NO_SUB_OPCODE;
    uint32_t at = pc;
    d->opcode = code[at++];
    if (d->opcode == OP_EXTENDED) {
        if (at >= size) {
            stop_at(DECODE_CODE_END, at, size, &d->stop, &d->stop_offset);
            d->length = at - pc;
            return true;
        }
        d->sub_opcode = code[at++];
    }
    d->info = find_instruction(d->opcode, d->sub_opcode);
    if (d->info) {
        for (const char* form = d->info->signature; *form; ++form) {
            // Where an operand starts depends on the one before it, so nothing after a failed one
            // can be decoded. The length then covers only the opcode and the operands read whole.
            if (!decode_fixed(code, size, *form, &at, d)) break;
        }
    }
    d->length = at - pc;
    return true;
}
