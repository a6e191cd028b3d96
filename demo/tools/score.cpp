/*
 * Builds a Standard MIDI File in memory from a text score. score_to_midi splits the text into
 * Parts and joins the note lines of each; parse_part expands the repeats and walks the joined
 * text, giving Notes at absolute ticks. A Note becomes a start and a stop Event, and put_track
 * sorts a track's events and turns their ticks into deltas. Tracks are written only after all
 * parts have parsed, since they share the end tick of the longest one. A step that fails fills
 * *error and returns false.
 */
#include "demo/tools/score.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace {

constexpr int QUARTER = 480;
constexpr int WHOLE = QUARTER * 4;

struct Note {
    int tick, length, key, velocity, gate;
};

struct Part {
    std::string name;
    int program = 0, channel = 0, volume = 100, pan = 64, reverb = 40;
    // The line of the track statement, which is what errors in the joined notes report.
    int line = 0;
    std::string notes;
};

// Plays a group "( ... )N" N times, innermost first, as text.
bool expand_repeats(std::string* text, std::string* error) {
    for (;;) {
        // The first ')' and the nearest '(' before it enclose a group with no group inside: in
        // ((c)2 d)3 the inner pair is replaced first, the outer one next round.
        size_t close = text->find(')');
        if (close == std::string::npos) break;
        size_t open = text->rfind('(', close);
        if (open == std::string::npos) return *error = "')' without '('", false;
        size_t end = close + 1;
        int times = 0;
        while (end < text->size() && std::isdigit(uint8_t((*text)[end])))
            times = times * 10 + ((*text)[end++] - '0');
        // A missing count, or 0, plays the group twice.
        if (times < 1) times = 2;
        std::string body = text->substr(open + 1, close - open - 1), copies;
        for (int i = 0; i < times; ++i) copies += body + " ";
        text->replace(open, end - open, copies);
    }
    if (text->find('(') != std::string::npos) return *error = "'(' without ')'", false;
    return true;
}

// A cursor over a string it only refers to, so the text must stay alive and unchanged; parse_part
// moves i as well.
struct Reader {
    const std::string& s;
    size_t i = 0;
    int number(int fallback) {
        if (i >= s.size() || !std::isdigit(uint8_t(s[i]))) return fallback;
        int n = 0;
        while (i < s.size() && std::isdigit(uint8_t(s[i]))) n = n * 10 + (s[i++] - '0');
        return n;
    }
    // A length in ticks: a note value and its dots, or the default.
    int length(int fallback) {
        // No number and a written 0 both give the fallback. Each dot adds half of the previous
        // addition: 4.. is 480 + 240 + 120 = 840 ticks, and a bare dot under l8 gives 360.
        int n = number(0);
        int ticks = n ? WHOLE / n : fallback, dot = ticks / 2;
        while (i < s.size() && s[i] == '.') ticks += dot, dot /= 2, ++i;
        return ticks;
    }
};

bool parse_part(const Part& part, std::vector<Note>* notes, int* end_tick, std::string* error) {
    std::string text = part.notes;
    if (!expand_repeats(&text, error)) return false;
    Reader r{text};
    int tick = 0, octave = 4, length = QUARTER, velocity = 90, gate = 7;
    bool tie = false;
    static const int steps[] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g
    auto pitch = [&](int base) {
        // Octave 4 starts at key 60, so c+ there is 61. Signs add up, and the range is checked
        // after all notes are read.
        int key = base + (octave + 1) * 12;
        while (r.i < text.size() && (text[r.i] == '+' || text[r.i] == '#' || text[r.i] == '-'))
            key += text[r.i++] == '-' ? -1 : 1;
        return key;
    };
    auto add = [&](int key, int ticks) {
        // A tied note makes no Note of its own: its ticks go to the one pushed last, so c4&c8 is
        // one note of 720 ticks.
        if (tie && !notes->empty()) {
            notes->back().length += ticks;
        } else {
            notes->push_back({tick, ticks, key, velocity, gate});
        }
        tie = false;
        tick += ticks;
    };
    while (r.i < text.size()) {
        char c = char(std::tolower(uint8_t(text[r.i++])));
        if (std::isspace(uint8_t(c)) || c == '|') continue;
        if (c >= 'a' && c <= 'g') {
            // The signs stand before the length in the text and both calls move the cursor, so
            // pitch must finish before length starts.
            int key = pitch(steps[c - 'a']);
            add(key, r.length(length));
        } else if (c == 'k') {
            int key = r.number(-1);
            if (key < 0 || key > 127) return *error = "k needs a key 0..127", false;
            add(key, r.length(length));
        } else if (c == 'r') {
            tick += r.length(length);
            tie = false;
        } else if (c == '[') {
            std::vector<int> keys;
            // Octave steps inside the brackets end with the chord, so [c e g > c] leaves the next
            // note in the old octave.
            int saved_octave = octave;
            while (r.i < text.size() && text[r.i] != ']') {
                char n = char(std::tolower(uint8_t(text[r.i++])));
                if (n >= 'a' && n <= 'g')
                    keys.push_back(pitch(steps[n - 'a']));
                else if (n == '>')
                    ++octave;
                else if (n == '<')
                    --octave;
                else if (!std::isspace(uint8_t(n)))
                    return *error = std::string("'") + n + "' in a chord", false;
            }
            if (r.i >= text.size()) return *error = "'[' without ']'", false;
            ++r.i;
            octave = saved_octave;
            int ticks = r.length(length);
            for (int key : keys) notes->push_back({tick, ticks, key, velocity, gate});
            tick += ticks;
            tie = false;
        } else if (c == '&') {
            tie = true;
        } else if (c == 'o') {
            octave = r.number(4);
        } else if (c == '>') {
            ++octave;
        } else if (c == '<') {
            --octave;
        } else if (c == 'l') {
            length = r.length(QUARTER);
        } else if (c == 'v') {
            velocity = std::clamp(r.number(90), 1, 127);
        } else if (c == 'q') {
            gate = std::clamp(r.number(7), 1, 8);
        } else {
            return *error = std::string("unknown note '") + c + "'", false;
        }
    }
    // Octaves and signs are not limited while parsing, so the keys are checked here; a MIDI data
    // byte holds 7 bits.
    for (const Note& n : *notes)
        if (n.key < 0 || n.key > 127) return *error = "a note outside the MIDI range", false;
    *end_tick = tick;
    return true;
}

void put_number(std::vector<uint8_t>* out, uint32_t v) {  // variable-length quantity
    // Five groups of 7 bits hold any 32-bit value. They are collected lowest first and written
    // back to front, with the top bit set on all but the last byte: 480 becomes 83 60 hex, and 0
    // still gives one byte.
    uint8_t bytes[5];
    int n = 0;
    do bytes[n++] = uint8_t(v & 0x7F), v >>= 7;
    while (v);
    while (n--) out->push_back(uint8_t(bytes[n] | (n ? 0x80 : 0)));
}

void put_be(std::vector<uint8_t>* out, uint32_t v, int bytes) {
    while (bytes--) out->push_back(uint8_t(v >> (bytes * 8)));
}

struct Event {
    int tick;
    int order;  // at one tick: notes end before others start
    std::vector<uint8_t> bytes;
};

void put_track(std::vector<uint8_t>* midi, std::vector<Event> events, int end_tick) {
    // Sorting keeps the deltas from going negative; being stable, it leaves events with equal tick
    // and order as they were pushed.
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });
    std::vector<uint8_t> body;
    int now = 0;
    for (const Event& e : events) {
        put_number(&body, uint32_t(e.tick - now));
        body.insert(body.end(), e.bytes.begin(), e.bytes.end());
        now = e.tick;
    }
    // The end mark waits until end_tick; max keeps a negative gap from wrapping in the unsigned
    // cast.
    put_number(&body, uint32_t(std::max(0, end_tick - now)));
    body.insert(body.end(), {0xFF, 0x2F, 0x00});
    midi->insert(midi->end(), {'M', 'T', 'r', 'k'});
    put_be(midi, uint32_t(body.size()), 4);
    midi->insert(midi->end(), body.begin(), body.end());
}

std::vector<uint8_t> meta_text(uint8_t type, const std::string& text) {
    std::vector<uint8_t> b = {0xFF, type};
    put_number(&b, uint32_t(text.size()));
    b.insert(b.end(), text.begin(), text.end());
    return b;
}

}  // namespace

bool score_to_midi(const std::string& score, std::vector<uint8_t>* midi, std::string* error) {
    std::istringstream in(score);
    std::string line, title;
    int tempo = 100, number = 0;
    std::vector<Part> parts;
    while (std::getline(in, line)) {
        ++number;
        size_t hash = line.find('#');
        // The title has to be taken before the comment is erased, which would remove it.
        if (line.rfind("# ", 0) == 0 && title.empty() && number == 1) title = line.substr(2);
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string word;
        if (!(words >> word)) continue;
        if (word == "tempo") {
            if (!(words >> tempo) || tempo < 20 || tempo > 300)
                return *error = " " + std::to_string(number) + ": tempo 20..300", false;
        } else if (word == "track") {
            Part p;
            p.line = number;
            words >> p.name;
            std::string key;
            int value;
            while (words >> key >> value) {
                if (key == "program")
                    p.program = value;
                else if (key == "channel")
                    p.channel = value;
                else if (key == "volume")
                    p.volume = value;
                else if (key == "pan")
                    p.pan = value;
                else if (key == "reverb")
                    p.reverb = value;
                else
                    return *error = " " + std::to_string(number) + ": unknown '" + key + "'", false;
            }
            // Both go straight into MIDI bytes, the channel into the low four bits of a status
            // byte; the other values are clamped when written.
            if (p.program < 0 || p.program > 127 || p.channel < 0 || p.channel > 15)
                return *error = " " + std::to_string(number) + ": program 0..127, channel 0..15", false;
            parts.push_back(p);
        } else if (parts.empty()) {
            return *error = " " + std::to_string(number) + ": notes before the first track", false;
        } else {
            // The space keeps tokens of two lines apart. Because the lines are joined, groups,
            // chords and ties can run over a line end.
            parts.back().notes += " " + line;
        }
    }
    if (parts.empty()) return *error = " 1: no track", false;

    std::vector<std::vector<Event>> tracks;
    int end_tick = 0;
    for (const Part& p : parts) {
        std::vector<Note> notes;
        int part_end = 0;
        std::string why;
        if (!parse_part(p, &notes, &part_end, &why))
            return *error = " " + std::to_string(p.line) + ": track " + p.name + ": " + why, false;
        end_tick = std::max(end_tick, part_end);
        uint8_t ch = uint8_t(p.channel);
        std::vector<Event> events = {
            {0, 0, meta_text(0x03, p.name)},
            {0, 0, {uint8_t(0xC0 | ch), uint8_t(p.program)}},
            {0, 0, {uint8_t(0xB0 | ch), 7, uint8_t(std::clamp(p.volume, 0, 127))}},
            {0, 0, {uint8_t(0xB0 | ch), 10, uint8_t(std::clamp(p.pan, 0, 127))}},
            {0, 0, {uint8_t(0xB0 | ch), 91, uint8_t(std::clamp(p.reverb, 0, 127))}},
        };
        for (const Note& n : notes) {
            // With gate 7 a quarter sounds 480 * 7 / 8 = 420 ticks, with gate 8 it sounds 479. At
            // least 1 tick is kept because at one tick stops sort before starts, so a note of no
            // length would be stopped before it began.
            int sounding = std::max(1, n.length * n.gate / 8 - (n.gate == 8 ? 1 : 0));
            events.push_back({n.tick, 2, {uint8_t(0x90 | ch), uint8_t(n.key), uint8_t(n.velocity)}});
            events.push_back({n.tick + sounding, 1, {uint8_t(0x80 | ch), uint8_t(n.key), 0}});
        }
        tracks.push_back(std::move(events));
    }
    end_tick += QUARTER;  // room for the last notes to fade

    // Cleared only now, so after an error *midi still has its earlier contents.
    midi->clear();
    midi->insert(midi->end(), {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1});
    put_be(midi, uint32_t(tracks.size() + 1), 2);
    put_be(midi, QUARTER, 2);
    // Microseconds a quarter: tempo 100 gives 600000, or 09 27 C0 hex. The lowest tempo, 20, gives
    // 3000000, which still fits the three bytes.
    uint32_t us = uint32_t(60000000 / tempo);
    std::vector<Event> conductor = {
        {0, 0, meta_text(0x03, title.empty() ? "novari demo" : title)},
        {0, 0, {0xFF, 0x51, 0x03, uint8_t(us >> 16), uint8_t(us >> 8), uint8_t(us)}},
        {0, 0, {0xFF, 0x58, 0x04, 4, 2, 24, 8}},
    };
    put_track(midi, conductor, end_tick);
    for (auto& t : tracks) put_track(midi, std::move(t), end_tick);
    return true;
}
