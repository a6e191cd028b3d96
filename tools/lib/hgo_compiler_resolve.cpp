// The scenario compiler at the end of the file: open blocks, names,
// anchors and fixups, the explicit table, the file size.
#include <set>

#include "host/host.h"
#include "scenario/loader.h"
#include "tools/lib/hgo_compiler.h"
#include "tools/lib/hgo_compiler_parts.h"

namespace hgo_compile_detail {

// ---------------------------------------------------------------------------
// The end of the file: open blocks, names, anchors, the size and the layout

void check_open_blocks(Compiler& c) {
    for (const Context& x : c.stack) {
        // An elif is closed by the 'end' of the if it continues, so it is skipped here and one
        // missing 'end' is reported once, at the block that opened the chain.
        if (!x.elif_child) error_at(c, x.loc, "'" + x.word + "' has no 'end'");
    }
}

std::string entry_text(const Compiler& c, const Entry& e) {
    // Offset 0 stands for no text. An offset at or past the end of the code also gives an empty
    // string, so callers can pass entries whose offset has not been checked.
    if (e.text == 0 || e.text >= c.code.size()) return std::string();
    return std::string(reinterpret_cast<const char*>(c.code.data() + e.text));
}

void check_names(Compiler& c) {
    std::set<std::string> labels, names;
    for (const Entry& e : c.entries) {
        if (e.text == 0) continue;
        names.insert(entry_text(c, e));
        if (e.kind == KIND_LABEL) labels.insert(entry_text(c, e));
    }
    for (const NameUse& use : c.uses) {
        // A label use needs an entry of KIND_LABEL; any other use is satisfied by an entry of any
        // kind, even an item.
        bool found = (use.label ? labels : names).count(use.name) > 0;
        if (!found) {
            char utf8[1024];
            host_sjis_to_utf8(use.name.c_str(), utf8, sizeof utf8);
            error_at(c, use.loc,
                     std::string(use.label ? "undefined label '" : "undefined name '") + utf8 + "'");
        }
    }
}

bool finds_by_name_only(uint16_t kind) {
    return kind != KIND_LABEL && kind != KIND_CASE && kind != KIND_OPEN && kind != KIND_CLOSE &&
           kind != KIND_ITEM;
}

// The game finds a menu or a block by the first entry of any kind with its
// name: an item with that text earlier in the table would be taken instead.
void check_items_before_names(Compiler& c) {
    std::map<std::string, size_t> first_item;
    for (size_t i = 0; i < c.entries.size(); ++i) {
        const Entry& e = c.entries[i];
        if (e.text == 0) continue;
        std::string text = entry_text(c, e);
        if (e.kind == KIND_ITEM) {
            // emplace keeps the first index for a repeated text. As the walk follows table order,
            // an item at index 2 clashes with a block of the same name at index 5, but not with
            // one at index 1.
            first_item.emplace(text, i);
            continue;
        }
        auto item = first_item.find(text);
        if (!finds_by_name_only(e.kind) || item == first_item.end()) continue;
        char utf8[1024];
        host_sjis_to_utf8(text.c_str(), utf8, sizeof utf8);
        // derived_locs is indexed in step with entries, so this needs the entries made from
        // statements, not those of an explicit table.
        error_at(c, c.derived_locs[i],
                 "the item at line " + std::to_string(c.derived_locs[item->second].line) + " has the text '" +
                     utf8 + "' and comes first in the label table: the game would take it for this name");
    }
}

bool resolve(Compiler& c, const WordValue& w, uint16_t* out) {
    // A plain number keeps its low 16 bits, so -1 becomes 65535.
    if (w.anchor.empty()) {
        *out = static_cast<uint16_t>(w.value);
        return true;
    }
    auto found = c.anchors.find(w.anchor);
    if (found == c.anchors.end()) {
        error_at(c, w.loc, "undefined anchor &" + w.anchor);
        return false;
    }
    // The sum is made in a long so that it cannot wrap before the range test: an anchor at 16 with
    // distance -20 gives -4 and is refused.
    long v = static_cast<long>(found->second) + w.value;
    if (v < 0 || v > 0xFFFF) {
        error_at(c, w.loc, "&" + w.anchor + " with that distance is outside 0..65535");
        return false;
    }
    *out = static_cast<uint16_t>(v);
    return true;
}

void resolve_names_at(Compiler& c) {
    for (const NameAt& n : c.names_at) {
        uint16_t text = 0;
        if (!resolve(c, n.anchor, &text)) continue;
        // Stored before the checks, because entry_text reads the offset from the entry.
        c.entries[n.entry].text = text;
        if (text == 0) {
            error_at(c, n.anchor.loc, "a name cannot stand at code offset 0, which means no text");
        } else if (text >= c.code.size() || entry_text(c, c.entries[n.entry]) != n.name) {
            error_at(c, n.anchor.loc, "the text at &" + n.anchor.anchor + " is not the label's name");
        }
    }
}

void resolve_explicit_table(Compiler& c) {
    // An explicit table without 'entry' lines still goes on, and ends up empty.
    if (c.explicit_entries.empty() && !c.explicit_table) return;
    if (!c.derived_locs.empty()) {
        error_at(c, c.derived_locs[0],
                 "labels, cases, menus and blocks cannot be mixed with 'entry' lines (line " +
                     std::to_string(c.first_explicit.line) + ")");
        return;
    }
    c.entries.clear();
    for (const ExplicitEntry& x : c.explicit_entries) {
        uint16_t f[6] = {};
        // A field that fails to resolve stays 0 and the loop continues, so each bad field gets its
        // own error.
        for (int i = 0; i < 6; ++i) resolve(c, x.field[i], &f[i]);
        c.entries.push_back({f[0], f[1], f[2], f[3], f[4], f[5]});
    }
}

void check_size(Compiler& c) {
    // A count word and 12 bytes per entry: 10 entries take 122 bytes. The entries must be final by
    // now.
    size_t table = 2 + 12 * c.entries.size();
    if (table + c.code.size() <= HGO_FILE_MAX) return;
    Loc loc{1, 1};
    for (const auto& [end, where] : c.statement_ends) {
        if (table + end > HGO_FILE_MAX) {
            loc = where;
            break;
        }
    }
    error_at(c, loc,
             "the scenario file would be " + std::to_string(table + c.code.size()) +
                 " bytes; the game reads at most " + std::to_string(HGO_FILE_MAX));
}

void put_word(std::vector<uint8_t>* out, uint16_t w) {
    // Low byte first: 0x1234 is written as 0x34, 0x12.
    out->push_back(w & 0xFF);
    out->push_back(w >> 8);
}

}  // namespace hgo_compile_detail
