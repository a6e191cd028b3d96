#include "tools/lib/hgo_expression.h"

#include <algorithm>
#include <cstring>

#include "resources/little_endian.h"
#include "scenario/instructions.h"
#include "tools/lib/hgo_language.h"
#include "tools/lib/hgo_text.h"

namespace {

// Longest variable name a variable table entry holds (14 bytes with the
// terminator).
constexpr size_t VARIABLE_NAME_MAX = 13;

struct OperatorInfo {
    const char* symbol;
    uint8_t byte;
    int precedence;
};

const OperatorInfo operators[] = {
    {"||", '|', 1}, {"&&", '&', 2}, {"==", '=', 3}, {"!=", '!', 3}, {"<", '<', 4}, {">", '>', 4},
    {"<=", ',', 4}, {">=", '.', 4}, {"+", '+', 5},  {"-", '-', 5},  {"*", '*', 6}, {"/", '/', 6},
};
// Above the table's highest precedence, 6, so a lone operand gets no parentheses.
constexpr int PRIMARY_PRECEDENCE = 10;

const OperatorInfo* binary_operator(const HgoToken& t) {
    if (t.type != TOKEN_SYMBOL) return nullptr;
    for (const OperatorInfo& o : operators) {
        if (t.text == o.symbol) return &o;
    }
    return nullptr;
}

const OperatorInfo* operator_of_byte(uint8_t b) {
    for (const OperatorInfo& o : operators) {
        if (o.byte == b) return &o;
    }
    return nullptr;
}

// Appends a complete number item, low byte first: 300 ends in 0x2C, 0x01. Bits above the 16th
// would be lost.
void push_number(std::vector<uint8_t>* items, unsigned value) {
    items->push_back(ITEM_OPERAND);
    items->push_back(OPERAND_NUMBER);
    items->push_back(value & 0xFF);
    items->push_back(value >> 8);
}

void apply(std::vector<uint8_t>* items, uint8_t op) {
    items->push_back(ITEM_OPERATOR);
    items->push_back(op);
}

bool fail(HgoExpressionError* error, const std::string& message, int column) {
    error->message = message;
    error->column = column;
    return false;
}

// Precedence climbing over a token list that must end with TOKEN_END. peek() checks no bounds; the
// parse stops at the end token because it is neither an operator nor an operand.
struct Parser {
    const std::vector<HgoToken>& tokens;
    size_t at;
    std::vector<uint8_t>* items;
    std::vector<HgoNameUse>* menus;
    HgoExpressionError* error;
    int nesting = 0;

    const HgoToken& peek() const { return tokens[at]; }

    // Parses operators of at least min_precedence. The right side is read one level higher, which
    // makes equal operators group to the left: in 1 - 2 - 3 the first right side stops at the
    // second '-', giving 1 2 - 3 -. In 1 + 2 * 3 it takes the whole product, giving 1 2 3 * +.
    bool binary(int min_precedence) {
        if (!unary()) return false;
        for (;;) {
            const OperatorInfo* o = binary_operator(peek());
            if (!o || o->precedence < min_precedence) return true;
            ++at;
            if (!binary(o->precedence + 1)) return false;
            apply(items, o->byte);
        }
    }

    // Counts the prefix operators and parentheses open at this point, which bounds the recursion.
    // The count drops again on the way out, so a long row of separate parentheses does not add up.
    bool unary() {
        const HgoToken& t = peek();
        bool nests = t.type == TOKEN_SYMBOL && (t.text == "-" || t.text == "!" || t.text == "(");
        if (nests && ++nesting > HGO_EXPRESSION_NESTING_MAX) {
            return fail(error,
                        "expression nested more than " + std::to_string(HGO_EXPRESSION_NESTING_MAX) + " deep",
                        t.column);
        }
        bool ok = nested(t);
        if (nests) --nesting;
        return ok;
    }

    // The operand of a prefix operator is read by unary(), not binary(), so -a * b means (0 - a) *
    // b.
    bool nested(const HgoToken& t) {
        if (t.type == TOKEN_SYMBOL && (t.text == "-" || t.text == "!")) {
            ++at;
            bool minus = t.text == "-";
            // The zero's place matters: -x needs it as the left operand (0 x -), while !x compares
            // with it afterwards (x 0 =).
            if (minus) push_number(items, 0);
            if (!unary()) return false;
            if (!minus) push_number(items, 0);
            apply(items, minus ? '-' : '=');
            return true;
        }
        if (t.type == TOKEN_SYMBOL && t.text == "(") {
            ++at;
            if (!binary(1)) return false;
            if (peek().type != TOKEN_SYMBOL || peek().text != ")") {
                return fail(error, "')' expected", peek().column);
            }
            ++at;
            return true;
        }
        // hgo_compile_operand() leaves out this tag because opcode 1 takes the bare operand.
        items->push_back(ITEM_OPERAND);
        return hgo_compile_operand(tokens, &at, items, menus, error);
    }
};

// Writes the variable with its leading '@' or '_', which doubles as the operand's kind byte; no
// separate kind is written. "@flag" becomes its five bytes and a zero.
bool compile_variable(const HgoToken& t, std::vector<uint8_t>* bytes, HgoExpressionError* error) {
    std::string name;
    HgoTextError text_error;
    if (!hgo_encode_quoted(t.text.data(), t.text.size(), &name, &text_error)) {
        return fail(error, text_error.message, t.column + text_error.column);
    }
    // Measured after encoding and with the prefix counted, so the limit is in stored bytes, not
    // source characters.
    if (name.size() > VARIABLE_NAME_MAX) {
        return fail(
            error,
            "variable name " + t.text + " is longer than " + std::to_string(VARIABLE_NAME_MAX) + " bytes",
            t.column);
    }
    bytes->insert(bytes->end(), name.begin(), name.end());
    bytes->push_back(0);
    return true;
}

// n leaves out the terminator. A prefix with nothing after it is accepted; a longer name must be
// one the source can write without quotes.
bool is_plain_variable(const uint8_t* s, size_t n) {
    if (n == 0 || n > VARIABLE_NAME_MAX || (s[0] != '@' && s[0] != '_')) return false;
    return n == 1 || hgo_is_plain_name(s + 1, n - 1);
}

// Operand source at code[at, at + length); false if it has no source form.
bool operand_source(const uint8_t* code, size_t at, size_t length, std::string* out) {
    // The length covers the kind byte, so callers must rule out a length of 0 before this read.
    uint8_t kind = code[at];
    if (kind == OPERAND_NUMBER && length == 3) {
        *out = std::to_string(get_u16(code + at + 1));
        return true;
    }
    if ((kind == OPERAND_GLOBAL || kind == OPERAND_LOCAL) && is_plain_variable(code + at, length - 1)) {
        out->assign(reinterpret_cast<const char*>(code + at), length - 1);
        return true;
    }
    // Kind byte and terminator take two of the bytes: length 7 is a name of 5. A name over the
    // limit is refused because hgo_compile_operand() would reject its source.
    if (kind == OPERAND_MENU && length >= 2 && length - 2 <= HGO_MENU_NAME_MAX) {
        *out = "choose " + hgo_name_source(code + at + 1, length - 2);
        return true;
    }
    return false;
}

}  // namespace

// A number token serves as a name by its spelling, not its value, so 0x10 is the four-character
// name "0x10".
bool hgo_compile_name(const HgoToken& token, std::string* name, HgoExpressionError* error) {
    if (token.type != TOKEN_WORD && token.type != TOKEN_VARIABLE && token.type != TOKEN_STRING &&
        token.type != TOKEN_NUMBER) {
        return fail(error, "a name is expected", token.column);
    }
    HgoTextError text_error;
    if (!hgo_encode_quoted(token.text.data(), token.text.size(), name, &text_error)) {
        // A string token's text starts after the opening quote but its column is that of the
        // quote, hence one more.
        int offset = token.type == TOKEN_STRING ? 1 : 0;
        return fail(error, text_error.message, token.column + offset + text_error.column);
    }
    return true;
}

bool hgo_compile_operand(const std::vector<HgoToken>& tokens, size_t* at, std::vector<uint8_t>* bytes,
                         std::vector<HgoNameUse>* menus, HgoExpressionError* error) {
    const HgoToken& t = tokens[*at];
    if (t.type == TOKEN_NUMBER) {
        // Operands are unsigned 16-bit values; a minus sign reaches the parser as a separate
        // operator.
        if (t.number > 0xFFFF) return fail(error, "number " + t.text + " is above 65535", t.column);
        ++*at;
        bytes->push_back(OPERAND_NUMBER);
        bytes->push_back(t.number & 0xFF);
        bytes->push_back(t.number >> 8);
        return true;
    }
    if (t.type == TOKEN_VARIABLE) {
        ++*at;
        return compile_variable(t, bytes, error);
    }
    if (t.type == TOKEN_WORD && t.text == "choose") {
        // This index is valid because the current token is a word, so at least the end token
        // follows.
        const HgoToken& name_token = tokens[*at + 1];
        if (name_token.type == TOKEN_END) return fail(error, "'choose' needs a menu name", name_token.column);
        std::string name;
        if (!hgo_compile_name(name_token, &name, error)) return false;
        if (name.size() > HGO_MENU_NAME_MAX) {
            return fail(error,
                        "the game keeps at most " + std::to_string(HGO_MENU_NAME_MAX) +
                            " bytes of a menu's name; this one has " + std::to_string(name.size()),
                        name_token.column);
        }
        *at += 2;
        bytes->push_back(OPERAND_MENU);
        bytes->insert(bytes->end(), name.begin(), name.end());
        bytes->push_back(0);
        // Whether the menu exists is not checked here; the caller gets the name and column to do
        // so.
        menus->push_back({name, name_token.column});
        return true;
    }
    if (t.type == TOKEN_END) return fail(error, "a value is expected", t.column);
    return fail(error, "'" + t.text + "' cannot stand in an expression", t.column);
}

// *at moves only on success. Tokens left after the expression are not an error here; the caller
// decides what may follow.
bool hgo_compile_expression(const std::vector<HgoToken>& tokens, size_t* at, std::vector<uint8_t>* items,
                            std::vector<HgoNameUse>* menus, HgoExpressionError* error) {
    Parser parser{tokens, *at, items, menus, error};
    if (!parser.binary(1)) return false;
    *at = parser.at;
    return true;
}

uint8_t hgo_operator_byte(const std::string& symbol) {
    for (const OperatorInfo& o : operators) {
        if (symbol == o.symbol) return o.byte;
    }
    return 0;
}

const char* hgo_operator_symbol(uint8_t op) {
    const OperatorInfo* o = operator_of_byte(op);
    return o ? o->symbol : nullptr;
}

// Replays the postfix items on a stack of text: 1 2 + 3 * gives "(1 + 2) * 3". Prefix operators
// come back spelled out, as "0 - x" or "x == 0", which compile to the same bytes. *source is
// written only on success.
bool hgo_decompile_expression(const uint8_t* code, size_t at, size_t length, std::string* source) {
    struct Part {
        std::string text;
        int precedence;
        int nesting;  // parentheses around its deepest operand
    };
    std::vector<Part> stack;
    size_t end = at + length;
    for (size_t i = at; i < end;) {
        uint8_t item = code[i++];
        if (item == ITEM_END) {
            // The end item must be the last byte, with exactly one value left; leftover values
            // mean the items were not one expression.
            if (i != end || stack.size() != 1) return false;
            *source = stack[0].text;
            return true;
        }
        if (item == ITEM_OPERAND) {
            DecodedItem operand = decode_operand_item(code, end, static_cast<uint32_t>(i));
            size_t n = operand.stop == DECODE_COMPLETE ? operand.length : 0;
            std::string text;
            if (n == 0 || !operand_source(code, i, n, &text)) return false;
            stack.push_back({text, PRIMARY_PRECEDENCE, 0});
            i += n;
            continue;
        }
        if (item != ITEM_OPERATOR || i >= end || stack.size() < 2) return false;
        const OperatorInfo* o = operator_of_byte(code[i++]);
        if (!o) return false;
        // The right operand was pushed last. It is copied because pop_back() destroys it, while
        // the reference to the left one stays valid as nothing is pushed before the fold ends.
        Part right = stack.back();
        stack.pop_back();
        Part& left = stack.back();
        // Left-associative: a right operand of the same precedence keeps
        // its parentheses.
        if (left.precedence < o->precedence) {
            left.text = "(" + left.text + ")";
            left.nesting += 1;
        }
        // With equal precedence, 1 2 3 - - must become "1 - (2 - 3)"; without parentheses it would
        // compile as 1 2 - 3 -.
        if (right.precedence <= o->precedence) {
            right.text = "(" + right.text + ")";
            right.nesting += 1;
        }
        left.text += std::string(" ") + o->symbol + " " + right.text;
        left.precedence = o->precedence;
        left.nesting = std::max(left.nesting, right.nesting);
        // Source nested deeper than this would be refused by the parser, so the expression counts
        // as having no source form.
        if (left.nesting > HGO_EXPRESSION_NESTING_MAX) return false;
    }
    return false;
}

bool hgo_decompile_operand(const uint8_t* code, size_t at, size_t length, std::string* source) {
    return length > 0 && operand_source(code, at, length, source);
}

std::string hgo_name_source(const uint8_t* name, size_t length) {
    // A name that starts with a digit is quoted, since the lexer would read a bare 2nd as a
    // malformed number.
    if (hgo_is_plain_name(name, length) && !(name[0] >= '0' && name[0] <= '9')) {
        return std::string(reinterpret_cast<const char*>(name), length);
    }
    return hgo_quote(name, length);
}
