// The linter reads a source that compiles, line by line as the compiler
// does, and follows what the game will do with each line in file order: the
// block each statement stands in, whether the code above it can run into it,
// and the message window's width that the last layout statement set.
#include "tools/lib/hgo_lint.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

#include "host/host.h"
#include "resources/resource.h"
#include "scenario/loader.h"
#include "scenario/menu_block.h"
#include "tools/lib/hgo_compiler.h"
#include "tools/lib/hgo_language.h"
#include "tools/lib/hgo_lexer.h"
#include "tools/lib/hgo_text.h"

namespace {

// The widths in columns of the window the game opens by default and of the
// one a full-screen picture sets.
constexpr int WINDOW_COLUMNS = 56;
constexpr int FULL_SCREEN_WINDOW_COLUMNS = 76;

enum LevelKind { LEVEL_FILE, LEVEL_IF, LEVEL_SWITCH, LEVEL_MENU, LEVEL_ITEM, LEVEL_BLOCK };

struct Level {
    LevelKind kind;
    int line, column;  // of the line that opened it
    std::string name;  // a menu's
    int items = 0;     // a menu's
    // The code above cannot run into what comes next: after `ended`
    // (goto, stop, ...) on line `ended_line`. Cleared by a label, a case or
    // an else.
    const char* ended = nullptr;
    int ended_line = 0;
    bool reported = false;  // the dead code after it has had its warning
    bool quiet = false;     // inside dead code: its warning covers this level
};

struct Label {
    std::string name;
    int line, column;
    bool fallen_into;  // the code above runs into it
};

struct Linter {
    const HgoLintData& data;
    std::vector<HgoLintWarning> warnings;
    std::vector<Level> levels;
    std::vector<Label> labels;
    std::set<std::string> goto_names;  // every name a goto, call or choose gives
    struct Use {
        std::string name;  // code page 932
        bool menu;
        int line, column;
    };
    std::vector<Use> uses;   // choose and call
    bool low_level = false;  // anchors or an explicit table: no flow checks
    int window_columns = WINDOW_COLUMNS;
    int text_column = 0;  // where the window's text stands
    bool continue_line = false;

    int line = 0;
    std::vector<HgoToken> tokens;

    explicit Linter(const HgoLintData& d) : data(d) { levels.push_back({LEVEL_FILE, 0, 0}); }

    void warn(int column, const std::string& message) { warnings.push_back({line, column, 0, message}); }
    Level& level() { return levels.back(); }
};

std::string to_cp932(const std::string& utf8) {
    std::string out;
    HgoTextError e;
    if (!hgo_encode_quoted(utf8.data(), utf8.size(), &out, &e)) return utf8;
    return out;
}

std::string to_utf8(const std::string& cp932) {
    std::string out(cp932.size() * 3 + 1, '\0');
    out.resize(host_sjis_to_utf8(cp932.c_str(), out.data(), out.size()));
    return out;
}

// ---------------------------------------------------------------------------
// What can run

// A line that the code above cannot reach gets one warning for the run of
// such lines it starts.
void check_reachable(Linter& l, int column) {
    Level& v = l.level();
    if (l.low_level || !v.ended || v.reported || v.quiet) return;
    v.reported = true;
    if (v.ended_line == 0)
        l.warn(column, "this code is never run: the game starts the file at its label MAIN");
    else
        l.warn(column, std::string("this code is never run: it follows '") + v.ended + "' on line " +
                           std::to_string(v.ended_line));
}

void ends_level(Linter& l, const char* word) {
    Level& v = l.level();
    if (v.ended) return;
    v.ended = word;
    v.ended_line = l.line;
    v.reported = false;
}

void reopen(Level& v) { v.ended = nullptr, v.reported = false; }

// Menus, their items and blocks run when they are chosen or called; the
// other levels as the code around them does.
void open_level(Linter& l, LevelKind kind, int column, const std::string& name = "") {
    bool entered_apart = kind == LEVEL_MENU || kind == LEVEL_ITEM || kind == LEVEL_BLOCK;
    bool dead = !entered_apart && (l.level().ended || l.level().quiet);
    l.levels.push_back({kind, l.line, column, name});
    l.level().quiet = dead;
}

// A definition is code: the story must not run into it.
void check_definition_apart(Linter& l, const char* word, const std::string& name, int column) {
    const Level& v = l.level();
    if (l.low_level || v.ended || v.quiet ||
        (v.kind != LEVEL_FILE && v.kind != LEVEL_IF && v.kind != LEVEL_SWITCH))
        return;
    l.warn(column, std::string("the code above runs into the ") + word + " " + name +
                       ", which then runs as code: put it after a goto, jump or stop");
}

void close_level(Linter& l) {
    if (l.levels.size() < 2) return;
    Level v = l.level();
    l.levels.pop_back();
    if (v.kind == LEVEL_MENU && v.items > MENU_MAX_LINES)
        l.warnings.push_back({v.line, v.column, 0,
                              "menu " + v.name + " has " + std::to_string(v.items) +
                                  " items; the game offers at most " + std::to_string(MENU_MAX_LINES)});
}

void add_label(Linter& l, const std::string& name, int column) {
    Level& v = l.level();
    l.labels.push_back({name, l.line, column, !v.ended || l.low_level});
    reopen(v);
    v.quiet = false;
}

void report_unreached_labels(Linter& l) {
    if (l.low_level) return;
    for (const Label& label : l.labels) {
        if (label.fallen_into || label.name == "MAIN" || l.goto_names.count(label.name)) continue;
        l.warnings.push_back(
            {label.line, label.column, 0,
             "label " + label.name +
                 " is never reached: no goto names it and the code above it does not run into it"});
    }
}

// ---------------------------------------------------------------------------
// Texts and the message window

// The width the window gets from a picture statement (column and row are
// where it is shown; -1 when unknown).
int layout_width(bool full_screen) { return full_screen ? FULL_SCREEN_WINDOW_COLUMNS : WINDOW_COLUMNS; }

bool is_sjis_lead(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

bool code_has_operand(uint8_t letter) { return std::strchr("CKSVYZ", letter) && letter; }

// Follows the message through the window as print_message does and warns at
// the first character that the game moves to a new line of its own.
void check_text(Linter& l, const std::string& text, int column) {
    const auto* p = reinterpret_cast<const uint8_t*>(text.c_str());
    if (p[0] == '\\' && p[1] == 'P') p += 2;
    if (!*p) return;
    if (!l.continue_line && l.text_column != 0) l.text_column = 0;
    l.continue_line = false;
    bool large = false, warned = false;
    while (*p) {
        if (*p == '\\') {
            uint8_t letter = p[1];
            if (!letter) return;
            p += 2;
            if (code_has_operand(letter)) {
                if (!p[0] || !p[1]) return;
                p += 2;
            }
            if (letter == 'N' || letter == 'W') l.text_column = 0;
            if (letter == 'F' || letter == 'G') large = true;
            if (letter == '\\') l.continue_line = true;
            continue;
        }
        int length = is_sjis_lead(*p) && p[1] ? 2 : 1;
        if (l.text_column >= l.window_columns) {
            if (!warned)
                l.warn(column, "text wider than the message window of " + std::to_string(l.window_columns) +
                                   " columns: the game breaks the line before '" +
                                   to_utf8(std::string(reinterpret_cast<const char*>(p), length)) + "'");
            warned = true;
            l.text_column = 0;
        }
        l.text_column += large ? 2 * length : length;
        p += length;
    }
}

// ---------------------------------------------------------------------------
// Statements

const HgoToken* operand(const Linter& l, size_t index) {
    // The command word is token 0; operands are separated by commas.
    size_t at = 1;
    for (size_t i = 0; i < index; ++i) {
        while (at < l.tokens.size() && l.tokens[at].type != TOKEN_END &&
               !(l.tokens[at].type == TOKEN_SYMBOL && l.tokens[at].text == ",")) {
            ++at;
        }
        if (at >= l.tokens.size() || l.tokens[at].type == TOKEN_END) return nullptr;
        ++at;
    }
    return at < l.tokens.size() && l.tokens[at].type != TOKEN_END ? &l.tokens[at] : nullptr;
}

long number_operand(const Linter& l, size_t index, long otherwise) {
    const HgoToken* t = operand(l, index);
    if (!t) return otherwise;
    if (t->type == TOKEN_NUMBER) return t->number;
    // "-1"
    if (t->type == TOKEN_SYMBOL && t->text == "-" && &t[1] < &l.tokens.back() && t[1].type == TOKEN_NUMBER)
        return -t[1].number;
    return otherwise;
}

// The text after a picture name's drive ("@a:"), where the game looks for
// its special names.
std::string after_drive(const std::string& name) { return name.size() > 3 ? name.substr(3) : ""; }
bool begins(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

void check_picture(Linter& l, const std::string& name, int column) {
    if (!l.data.picture_exists) return;
    std::string file = replace_extension(name.c_str(), "edo");
    if (!l.data.picture_exists(file)) l.warn(column, "picture " + to_utf8(file) + " is not found");
}

void picture_statement(Linter& l, uint8_t sub, const HgoToken* name_token) {
    std::string name = name_token && name_token->type == TOKEN_STRING ? to_cp932(name_token->text) : "";
    int column = name_token ? name_token->column : 1;
    std::string rest = after_drive(name);
    switch (sub) {
    case HGO_SUB_BASE_PICTURE:
        if (rest == "BLACK" || rest == "S_BLACK") {
            l.window_columns = layout_width(rest == "BLACK");
            return;
        }
        check_picture(l, name, column);
        l.window_columns = WINDOW_COLUMNS;
        return;
    case SUB_SHOW_PICTURE: {
        if (begins(rest, "BLACK") || begins(name, "BLACK"))
            return void(l.window_columns = FULL_SCREEN_WINDOW_COLUMNS);
        if (begins(rest, "S_BLACK") || begins(name, "S_BLACK"))
            return void(l.window_columns = WINDOW_COLUMNS);
        check_picture(l, name, column);
        long x = number_operand(l, 1, -1), y = number_operand(l, 2, -1);
        int width =
            l.data.picture_columns ? l.data.picture_columns(replace_extension(name.c_str(), "edo")) : -1;
        if (width == 80) x = y = 0;
        // A picture of unknown width may be a full-screen one: the wider window.
        l.window_columns = layout_width((x == 0 && y == 0) || width < 0);
        return;
    }
    case SUB_SHOW_PICTURE_PLAIN:
        check_picture(l, name, column);
        l.window_columns = layout_width(number_operand(l, 1, -1) == 0 && number_operand(l, 2, -1) == 0);
        return;
    case SUB_SHOW_PAIR: {
        check_picture(l, name, column);
        const HgoToken* second = operand(l, 1);
        if (second && second->type == TOKEN_STRING) check_picture(l, to_cp932(second->text), second->column);
        l.window_columns = FULL_SCREEN_WINDOW_COLUMNS;
        return;
    }
    default: return;
    }
}

void file_statement(Linter& l, uint8_t sub, const HgoToken* name_token) {
    if (!name_token || name_token->type != TOKEN_STRING) return;
    std::string name = to_cp932(name_token->text);
    if (sub == SUB_PLAY_MUSIC && l.data.tune_exists && name != "-" && name != "*") {
        std::string file = name + ".mid";
        if (!l.data.tune_exists(file)) l.warn(name_token->column, "tune " + to_utf8(file) + " is not found");
    }
    if (sub == SUB_LOAD_SCENARIO && l.data.scenario_exists) {
        std::string file = replace_extension(name.c_str(), "hgo");
        if (!l.data.scenario_exists(file))
            l.warn(name_token->column, "scenario " + to_utf8(file) + " is not found");
    }
}

std::string name_of(const HgoToken* t) {
    return t && (t->type == TOKEN_WORD || t->type == TOKEN_STRING) ? t->text : "";
}

// Every `choose NAME` in the line, statement or value.
void note_menu_uses(Linter& l) {
    for (size_t i = 0; i + 1 < l.tokens.size(); ++i) {
        if (l.tokens[i].type != TOKEN_WORD || l.tokens[i].text != "choose") continue;
        std::string name = name_of(&l.tokens[i + 1]);
        if (name.empty()) continue;
        l.goto_names.insert(name);
        l.uses.push_back({to_cp932(name), true, l.line, l.tokens[i + 1].column});
    }
}

void command(Linter& l, const HgoWord& w) {
    const HgoToken* first = operand(l, 0);
    if (w.opcode == OP_GOTO) {
        l.goto_names.insert(name_of(first));
        ends_level(l, "goto");
        return;
    }
    if (w.sub_opcode == SUB_CALL && first) {
        l.goto_names.insert(name_of(first));
        l.uses.push_back({to_cp932(name_of(first)), false, l.line, first->column});
    }
    if (w.sub_opcode <= SUB_SHOW_PAIR && w.sub_opcode >= 0)
        picture_statement(l, uint8_t(w.sub_opcode), first);
    if (w.sub_opcode == SUB_PLAY_MUSIC || w.sub_opcode == SUB_LOAD_SCENARIO)
        file_statement(l, uint8_t(w.sub_opcode), first);
    if (w.sub_opcode == SUB_WINDOW_LAYOUT) {
        long width = number_operand(l, 2, WINDOW_COLUMNS);
        l.window_columns = width > 0 ? int(width) : WINDOW_COLUMNS;
        l.text_column = 0;
    }
    const InstructionInfo* info = find_instruction(w.opcode, w.sub_opcode);
    if (info && info->facts.ends_level) ends_level(l, w.word);
}

void statement(Linter& l, const HgoLine& line, size_t start) {
    std::string message;
    int error_column = 0;
    l.tokens.clear();
    if (!hgo_tokenize(line, start, &l.tokens, &message, &error_column) || l.tokens.empty()) return;
    const HgoToken& first = l.tokens[0];
    note_menu_uses(l);
    if (first.type != TOKEN_WORD) return check_reachable(l, first.column);
    const std::string& word = first.text;
    if (word == "else" || word == "elif" || word == "case" || word == "default") {
        if (l.level().kind == LEVEL_IF || l.level().kind == LEVEL_SWITCH) reopen(l.level());
        return;
    }
    if (word == "end") return close_level(l);
    if (word == "menu" || word == "block") {
        std::string name = name_of(operand(l, 0));
        check_definition_apart(l, word.c_str(), name, first.column);
        return open_level(l, word == "menu" ? LEVEL_MENU : LEVEL_BLOCK, first.column, name);
    }
    if (word == "item") {
        if (l.level().kind == LEVEL_MENU) ++l.level().items;
        return open_level(l, LEVEL_ITEM, first.column);
    }
    if (word == "table") {
        l.low_level = true;
        return;
    }
    check_reachable(l, first.column);
    if (word == "if" || word == "unless") return open_level(l, LEVEL_IF, first.column);
    if (word == "switch") return open_level(l, LEVEL_SWITCH, first.column);
    if (word == "again" || word == "return") return ends_level(l, word == "again" ? "again" : "return");
    if (word == "break") return ends_level(l, "break");
    if (word == "black" || word == "sblack") {
        l.window_columns = layout_width(word == "black");
        return;
    }
    if (word == "printnum") {  // three full-width digits, and the line goes on
        l.text_column = (l.continue_line || l.text_column == 0 ? l.text_column : 0) + 6;
        l.continue_line = true;
        return;
    }
    for (const HgoWord* w = HGO_COMMAND_WORDS; w->word; ++w)
        if (word == w->word) return command(l, *w);
}

void label(Linter& l, const HgoLine& line, size_t start) {
    HgoLine rest = line;
    std::string message;
    int error_column = 0;
    l.tokens.clear();
    if (!hgo_tokenize(rest, start + 1, &l.tokens, &message, &error_column) || l.tokens.empty()) return;
    add_label(l, name_of(&l.tokens[0]), hgo_column_of(line.text, start) + 1);
}

void message_line(Linter& l, const HgoLine& line, size_t start) {
    int column = hgo_column_of(line.text, start) + 1;
    check_reachable(l, column);
    size_t i = hgo_message_start(line, start);
    std::string text;
    HgoTextError e;
    if (hgo_encode_message(line.text + i, line.length - i, &text, &e)) check_text(l, text, column);
}

void lint_line(Linter& l, const HgoLine& raw) {
    HgoLine line = raw;
    size_t start = 0;
    HgoLineKind kind = hgo_line_kind(&line, &start);
    if (kind == HGO_LINE_EMPTY) return;
    l.line = line.number;
    if (kind == HGO_LINE_LABEL)
        label(l, line, start);
    else if (kind == HGO_LINE_ANCHOR)
        l.low_level = true;
    else if (kind == HGO_LINE_MESSAGE)
        message_line(l, line, start);
    else
        statement(l, line, start);
}

// The names of the compiled file's label table, as the game finds menus
// and blocks: by their names alone.
std::set<std::string> table_names(const std::vector<uint8_t>& file) {
    std::set<std::string> names;
    uint16_t count = 0;
    size_t code_start = 0;
    if (!read_label_table(file.data(), file.size(), &count, &code_start)) return names;
    for (int i = 0; i < count; ++i) {
        LabelEntry e = read_label_entry(file.data(), i);
        size_t at = code_start + e.text;
        if (!e.text || at >= file.size()) continue;
        const void* end = std::memchr(file.data() + at, 0, file.size() - at);
        if (end)
            names.insert(std::string(reinterpret_cast<const char*>(file.data() + at),
                                     static_cast<const uint8_t*>(end) - (file.data() + at)));
    }
    return names;
}

void check_uses(Linter& l, const std::vector<uint8_t>& file) {
    std::set<std::string> names = table_names(file);
    for (const Linter::Use& u : l.uses) {
        if (names.count(u.name.substr(0, HGO_MENU_NAME_MAX))) continue;
        l.warnings.push_back(
            {u.line, u.column, 0,
             std::string(u.menu ? "menu " : "block ") + to_utf8(u.name) + " is not in this file"});
    }
}

// Each warning gets the offset of the statement on its line (or the one
// before it, for a line that writes nothing).
void place_warnings(std::vector<HgoLintWarning>* warnings, const std::vector<HgoPlace>& places) {
    for (HgoLintWarning& w : *warnings) {
        w.offset = places.empty() ? 0 : places.front().offset;
        for (const HgoPlace& p : places) {
            if (p.line > w.line) break;
            w.offset = p.offset;
        }
    }
}

}  // namespace

bool hgo_lint(const char* file_name, const char* source, size_t size, const HgoLintData& data,
              std::vector<HgoLintWarning>* warnings, std::vector<std::string>* errors) {
    warnings->clear();
    std::vector<uint8_t> file;
    std::vector<HgoPlace> places;
    if (!hgo_compile(file_name, source, size, &file, errors, &places)) return false;
    if (size >= 3 && std::memcmp(source, "\xEF\xBB\xBF", 3) == 0) source += 3, size -= 3;
    Linter l(data);
    // Before the first label nothing runs: the game starts at MAIN.
    l.level().ended = "";
    for (const HgoLine& line : hgo_split_lines(source, size)) lint_line(l, line);
    report_unreached_labels(l);
    check_uses(l, file);
    std::stable_sort(l.warnings.begin(), l.warnings.end(),
                     [](const HgoLintWarning& a, const HgoLintWarning& b) {
                         return a.line != b.line ? a.line < b.line : a.column < b.column;
                     });
    place_warnings(&l.warnings, places);
    *warnings = std::move(l.warnings);
    return true;
}
