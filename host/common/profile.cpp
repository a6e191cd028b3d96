/*
 * Reads and edits INI-style settings text held in memory, with thin wrappers that load a host file
 * first and store it again after an edit. The text is cut into Line records that hold offsets into
 * it, and lookups and edits both search those records, so they agree on which section and key
 * match. A get goes from lookup_file through profile_find_value to the caller's buffer or integer,
 * with the fallback used when any step fails. A write reads the file, lets profile_edit change the
 * string, and stores it only if something changed.
 */
#include "host/common/profile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "host/common/file_read.h"
#include "host/common/safe_write.h"

namespace {

// OTHER is a line with text but no '=' that is neither header nor comment. Lookups pass over it
// and key edits leave it in place.
enum class LineKind { BLANK, COMMENT, SECTION, KEY, OTHER };

// One line of the file: where it starts, its text without the line end, and
// where the next line starts.
struct Line {
    // start and next are offsets in the whole text, while value_start counts from start: for "x=1"
    // at offset 5 it is 2, so the value is at 7.
    size_t start, length, next;
    LineKind kind;
    std::string name;    // section or key name, blanks dropped
    size_t value_start;  // KEY: offset of the text after '='
};

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string trimmed(const char* s, size_t n) {
    size_t a = 0;
    while (a < n && is_blank(s[a])) ++a;
    while (n > a && is_blank(s[n - 1])) --n;
    return std::string(s + a, n - a);
}

// Bytes 0xA1 to 0xDF are left out because they are single-byte katakana in Shift-JIS.
bool is_lead_byte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// ASCII letters match without regard to case; a double-byte character must
// match exactly, so its trail byte is never folded.
bool same_name(const std::string& a, const char* b) {
    size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        // Testing only x is enough: if y differs, the names do not match anyway. Both bytes are
        // consumed here, since a trail byte can have the value of an ASCII letter and would be
        // folded below.
        if (is_lead_byte(x)) {
            // A lead byte that ends the name stands alone.
            if (x != y || (i + 1 < n && a[i + 1] != b[i + 1])) return false;
            ++i;
            continue;
        }
        if (x >= 'a' && x <= 'z') x -= 32;
        if (y >= 'a' && y <= 'z') y -= 32;
        if (x != y) return false;
    }
    return true;
}

// The order of the tests decides: ";a=1" is a comment and "[a=b]" a section, because '=' is looked
// for last.
Line classify(const char* text, size_t start, size_t length, size_t next) {
    Line line{start, length, next, LineKind::OTHER, {}, 0};
    const char* s = text + start;
    size_t a = 0;
    while (a < length && is_blank(s[a])) ++a;
    if (a == length) {
        line.kind = LineKind::BLANK;
    } else if (s[a] == ';') {
        line.kind = LineKind::COMMENT;
    } else if (s[a] == '[') {
        // A header without its ']' names the section up to the line's end;
        // the trail byte of a double-byte character (that of "ゾ" is ']') is
        // no bracket.
        size_t end = a + 1;
        while (end < length && s[end] != ']') end += is_lead_byte(static_cast<unsigned char>(s[end])) ? 2 : 1;
        // A lead byte at the end of the line makes the two-byte step overshoot: with length 2 and
        // that byte at 1, end becomes 3 and is brought back to 2.
        if (end > length) end = length;
        line.kind = LineKind::SECTION;
        line.name = trimmed(s + a + 1, end - a - 1);
    } else if (const void* eq = std::memchr(s, '=', length)) {
        size_t at = static_cast<size_t>(static_cast<const char*>(eq) - s);
        line.kind = LineKind::KEY;
        line.name = trimmed(s, at);
        line.value_start = at + 1;
    }
    return line;
}

// The lines cover the text without gaps, each next being the start of the following line, so an
// edit from start to next takes a whole line with its line end. A final '\n' adds no empty line
// after it.
std::vector<Line> split_lines(const char* text, size_t size) {
    std::vector<Line> lines;
    size_t start = 0;
    while (start < size) {
        const void* lf = std::memchr(text + start, '\n', size - start);
        size_t end = lf ? static_cast<size_t>(static_cast<const char*>(lf) - text) : size;
        size_t next = lf ? end + 1 : size;
        size_t length = end - start;
        if (lf && length > 0 && text[end - 1] == '\r') --length;
        lines.push_back(classify(text, start, length, next));
        start = next;
    }
    return lines;
}

std::string value_of(const char* text, const Line& line) {
    std::string v = trimmed(text + line.start + line.value_start, line.length - line.value_start);
    // Blanks go before the quotes, so those inside quotes survive. Only one matching pair is
    // removed, and a lone quote character stays as the value.
    if (v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0]) v = v.substr(1, v.size() - 2);
    return v;
}

// The first section of that name: its header's index and the index past its
// last line; false when there is none.
bool find_section(const std::vector<Line>& lines, const char* section, size_t* header, size_t* end) {
    // Later sections of the same name are never reached, even when the key is only there.
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].kind != LineKind::SECTION || !same_name(lines[i].name, section)) continue;
        *header = i;
        *end = i + 1;
        while (*end < lines.size() && lines[*end].kind != LineKind::SECTION) ++*end;
        return true;
    }
    return false;
}

bool find_key(const std::vector<Line>& lines, size_t from, size_t to, const char* key, size_t* index) {
    for (size_t i = from; i < to; ++i) {
        if (lines[i].kind == LineKind::KEY && same_name(lines[i].name, key)) {
            *index = i;
            return true;
        }
    }
    return false;
}

// Null counts as having no line end, which lets profile_edit accept the null key or value that
// asks for a removal.
bool has_line_end(const char* s) { return s && (std::strchr(s, '\r') || std::strchr(s, '\n')); }

enum class ReadResult { READ, MISSING, FAILED };

// A larger file is no settings file: it is neither read nor rewritten.
constexpr size_t MAX_PROFILE_SIZE = 4u << 20;

// MISSING and FAILED are kept apart for profile_write_string: a missing file may be created, but
// one that could not be read must not be replaced by a nearly empty one.
ReadResult read_file(const char* host_path, std::string* text) {
    if (!read_host_file(host_path, MAX_PROFILE_SIZE, text))
        return errno == ENOENT || errno == ENOTDIR ? ReadResult::MISSING : ReadResult::FAILED;
    return text->size() <= MAX_PROFILE_SIZE ? ReadResult::READ : ReadResult::FAILED;
}

bool lookup_file(const char* host_path, const char* section, const char* key, std::string* value) {
    std::string text;
    return section && key && read_file(host_path, &text) == ReadResult::READ &&
           profile_find_value(text.data(), text.size(), section, key, value);
}

}  // namespace

bool profile_find_value(const char* text, size_t size, const char* section, const char* key,
                        std::string* value) {
    std::vector<Line> lines = split_lines(text, size);
    size_t header, end, index;
    // header and end are set only when the section was found, so the order of the two calls
    // matters.
    if (!find_section(lines, section, &header, &end) || !find_key(lines, header + 1, end, key, &index))
        return false;
    *value = value_of(text, lines[index]);
    return true;
}

uint32_t profile_parse_int(const std::string& value) {
    size_t i = 0;
    while (i < value.size() && is_blank(value[i])) ++i;
    bool negative = false;
    if (i < value.size() && (value[i] == '-' || value[i] == '+')) negative = value[i++] == '-';
    uint32_t result = 0;
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i)
        result = result * 10u + static_cast<uint32_t>(value[i] - '0');
    // Unsigned negation wraps: "-5" gives 4294967291, which is -5 when taken as a 32-bit signed
    // number.
    return negative ? 0u - result : result;
}

bool profile_edit(std::string* text, const char* section, const char* key, const char* value, bool* changed) {
    *changed = false;
    // A line end inside a name or value would write lines of its own.
    if (!section || has_line_end(section) || has_line_end(key) || has_line_end(value)) return false;
    // These offsets describe the text before the edit. Each branch below changes the text once and
    // then uses none of them again.
    std::vector<Line> lines = split_lines(text->data(), text->size());
    size_t header, end, index;
    bool have_section = find_section(lines, section, &header, &end);
    std::string& t = *text;
    if (!key || !value) {
        // Removing what is not there succeeds with *changed false, so the file is not rewritten.
        if (!have_section) return true;
        size_t from = header, to = end;
        if (key) {
            if (!find_key(lines, header + 1, end, key, &index)) return true;
            from = index;
            to = index + 1;
        }
        // In "[a]\r\nx=1\r\n[b]\r\n" removing section a erases from 0 to 10, the start of "[b]".
        // Comments and blank lines up to the next header go too.
        size_t stop = to < lines.size() ? lines[to].start : t.size();
        t.erase(lines[from].start, stop - lines[from].start);
        *changed = true;
    } else if (!have_section) {
        if (!t.empty() && t.back() != '\n') t += "\r\n";
        t += '[';
        t.append(section).append("]\r\n").append(key).append("=").append(value).append("\r\n");
        *changed = true;
    } else if (find_key(lines, header + 1, end, key, &index)) {
        const Line& line = lines[index];
        // The key keeps the spelling it has in the file, but indentation and blanks around '=' are
        // lost.
        t.replace(line.start, line.next - line.start, line.name + "=" + value + "\r\n");
        *changed = true;
    } else {
        // After the section's last line that is not blank.
        size_t after = header;
        // In "[a]\r\nx=1\r\n\r\n[b]\r\n" a new key goes in at offset 10, so the blank line still
        // separates the sections. A section without lines gets it right after its header.
        for (size_t i = header + 1; i < end; ++i)
            if (lines[i].kind != LineKind::BLANK) after = i;
        size_t at = lines[after].next;
        std::string insert = std::string(key) + "=" + value + "\r\n";
        if (at == t.size() && !t.empty() && t.back() != '\n') insert = "\r\n" + insert;
        t.insert(at, insert);
        *changed = true;
    }
    if (*changed && !t.empty() && t.back() != '\n') t += "\r\n";
    return true;
}

uint32_t profile_get_string(const char* host_path, const char* section, const char* key, const char* fallback,
                            char* out, uint32_t out_size) {
    std::string value;
    if (!lookup_file(host_path, section, key, &value)) {
        value = fallback ? fallback : "";
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.pop_back();
    }
    // A size of 0 must leave here, as out_size - 1 would wrap to a huge limit.
    if (!out || out_size == 0) return 0;
    // The count stops at a NUL inside the value and leaves room for the terminator: "abcdef" with
    // out_size 4 gives "abc" and returns 3.
    size_t n = std::min<size_t>(std::strlen(value.c_str()), out_size - 1);
    std::memcpy(out, value.data(), n);
    out[n] = '\0';
    return static_cast<uint32_t>(n);
}

uint32_t profile_get_int(const char* host_path, const char* section, const char* key, int32_t fallback) {
    std::string value;
    // The fallback serves only a key that was not found; one present without digits reads as 0.
    if (!lookup_file(host_path, section, key, &value)) return static_cast<uint32_t>(fallback);
    return profile_parse_int(value);
}

bool profile_write_string(const char* host_path, const char* section, const char* key, const char* value,
                          bool* written) {
    if (written) *written = false;
    std::string text;
    // A missing file goes on as empty text, so setting a key creates it, while a removal changes
    // nothing and creates none.
    if (read_file(host_path, &text) == ReadResult::FAILED) return false;
    bool changed;
    if (!profile_edit(&text, section, key, value, &changed)) return false;
    if (!changed) return true;
    if (!write_file_safely(host_path, text.data(), text.size())) return false;
    if (written) *written = true;
    return true;
}
