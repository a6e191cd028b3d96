// novari-kit gmw: graphical menu files built from a text manifest and palette
// PNGs, taken apart again, and listed.
//
// The manifest has one statement a line ('#' starts a comment line):
//
//   initial ID                 the button highlighted first with the keys
//   size WIDTH HEIGHT          the menu's size, only reported to the game
//   origin X Y                 the default origin: column, pixel row
//   cancel ALLOWED RESULT      cancel ends the menu with RESULT when ALLOWED is 1
//   outside ALLOWED RESULT     a decide beside every button ends it with RESULT
//   button ID X Y W H LOOK SECOND LEFT RIGHT UP DOWN
//                              up to 16, in order; columns and rows from the origin;
//                              LOOK -1 (from the other frame buffer), 0 (none) or a
//                              picture 1..15; then the neighbours' ids
//   caption ID TEXT            the button's caption (UTF-8), up to 16
//   picture N FILE.png [KEY]   picture 0 is the background, 1..15 highlight looks
//
// Header lines left out give 0. Paths are relative to the manifest.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

#include "display/frame_buffer.h"
#include "host/common/png_io.h"
#include "host/common/safe_write.h"
#include "host/host.h"
#include "tools/kit.h"
#include "tools/lib/gmw_builder.h"

namespace {

struct Field {
    const char* name;
    int low, high;
    int16_t* target;
};

// Reads the numbers of a statement into their fields in order.
bool read_fields(std::istringstream& in, const Field* fields, int count, std::string* error) {
    for (int i = 0; i < count; ++i) {
        std::string word;
        if (!(in >> word)) {
            *error = std::string(fields[i].name) + ": missing";
            return false;
        }
        char* end = nullptr;
        long value = std::strtol(word.c_str(), &end, 10);
        if (*end != '\0' || value < fields[i].low || value > fields[i].high) {
            *error = std::string(fields[i].name) + ": '" + word + "' is not " +
                     std::to_string(fields[i].low) + ".." + std::to_string(fields[i].high);
            return false;
        }
        *fields[i].target = static_cast<int16_t>(value);
    }
    return true;
}

bool nothing_more(std::istringstream& in, std::string* error) {
    std::string rest;
    if (in >> rest) {
        *error = "unexpected '" + rest + "'";
        return false;
    }
    return true;
}

constexpr int I16_LOW = -32768, I16_HIGH = 32767;

struct ManifestReader {
    GmwMenu menu;
    int buttons = 0;
    std::string base;

    bool button(std::istringstream& in, std::string* error) {
        if (buttons == GMW_BUTTONS) {
            *error = "button: more than 16 buttons";
            return false;
        }
        GmwButton& b = menu.header.buttons[buttons];
        const Field fields[] = {{"id", I16_LOW, I16_HIGH - 1, &b.id},
                                {"x", I16_LOW, I16_HIGH, &b.x},
                                {"y", I16_LOW, I16_HIGH, &b.y},
                                {"width", 0, PICTURE_COLUMNS, &b.width},
                                {"height", 0, PICTURE_HEIGHT, &b.height},
                                {"look", I16_LOW, I16_HIGH, &b.look},
                                {"second look", I16_LOW, I16_HIGH, &b.second_look},
                                {"left", I16_LOW, I16_HIGH, &b.left},
                                {"right", I16_LOW, I16_HIGH, &b.right},
                                {"up", I16_LOW, I16_HIGH, &b.up},
                                {"down", I16_LOW, I16_HIGH, &b.down}};
        if (!read_fields(in, fields, 11, error)) {
            *error = "button: " + *error;
            return false;
        }
        ++buttons;
        return nothing_more(in, error);
    }

    bool caption(std::istringstream& in, std::string* error) {
        if (menu.captions.size() == static_cast<size_t>(GMW_BUTTONS)) {
            *error = "caption: more than 16 captions";
            return false;
        }
        GmwCaptionText entry;
        const Field id[] = {{"id", I16_LOW, I16_HIGH, &entry.id}};
        if (!read_fields(in, id, 1, error)) {
            *error = "caption: " + *error;
            return false;
        }
        std::string text;
        std::getline(in, text);
        size_t first = text.find_first_not_of(" \t");
        text = first == std::string::npos ? "" : text.substr(first);
        char sjis[1024];
        if (text.size() >= sizeof sjis / 2 || !host_utf8_to_sjis(text.c_str(), sjis, sizeof sjis)) {
            *error = "caption: the text has a character Shift-JIS lacks, or is too long";
            return false;
        }
        entry.text = sjis;
        menu.captions.push_back(entry);
        return true;
    }

    bool picture(std::istringstream& in, std::string* error) {
        int16_t index = 0, key = -1;
        const Field fields[] = {{"index", 0, GMW_PICTURES - 1, &index}};
        if (!read_fields(in, fields, 1, error)) {
            *error = "picture: " + *error;
            return false;
        }
        std::string file;
        if (!(in >> file)) {
            *error = "picture: file: missing";
            return false;
        }
        std::string word;
        if (in >> word) {
            std::istringstream key_in(word);
            const Field key_field[] = {{"key", -1, 255, &key}};
            if (!read_fields(key_in, key_field, 1, error)) {
                *error = "picture: " + *error;
                return false;
            }
        }
        if (!nothing_more(in, error)) return false;
        std::string path = file[0] == '/' ? file : base + file;
        PngImage image;
        std::string why;
        if (!png_read_file(path.c_str(), &image, &why)) {
            *error = "picture: " + path + ": " + why;
            return false;
        }
        if (!image.indexed) {
            *error = "picture: " + path + ": a menu picture must be a palette PNG";
            return false;
        }
        GmwPicture& p = menu.pictures[index];
        p.present = true;
        p.width = image.width;
        p.height = image.height;
        p.key = key;
        p.pixels = image.pixels;
        return true;
    }

    bool line(const std::string& text, std::string* error) {
        std::istringstream in(text);
        std::string word;
        in >> word;
        GmwHeader& h = menu.header;
        auto pair = [&](const char* a, int16_t* x, const char* b, int16_t* y) {
            const Field fields[] = {{a, I16_LOW, I16_HIGH, x}, {b, I16_LOW, I16_HIGH, y}};
            if (!read_fields(in, fields, 2, error)) {
                *error = word + ": " + *error;
                return false;
            }
            return nothing_more(in, error);
        };
        if (word == "initial") {
            const Field fields[] = {{"id", I16_LOW, I16_HIGH, &h.initial}};
            if (!read_fields(in, fields, 1, error)) return *error = "initial: " + *error, false;
            return nothing_more(in, error);
        }
        if (word == "size") return pair("width", &h.menu_width, "height", &h.menu_height);
        if (word == "origin") return pair("x", &h.default_x, "y", &h.default_y);
        if (word == "cancel") return pair("allowed", &h.cancel_allowed, "result", &h.cancel_result);
        if (word == "outside") return pair("allowed", &h.outside_allowed, "result", &h.outside_result);
        if (word == "button") return button(in, error);
        if (word == "caption") return caption(in, error);
        if (word == "picture") return picture(in, error);
        *error = "unknown statement '" + word + "'";
        return false;
    }
};

int gmw_build(const char* manifest, const char* out) {
    if (!kit_check_output(out)) return 1;
    ManifestReader reader;
    reader.base = kit_directory_of(manifest);
    if (!kit_read_manifest(
            manifest, [&](const std::string& line, std::string* error) { return reader.line(line, error); }))
        return 1;
    for (int b = reader.buttons; b < GMW_BUTTONS; ++b)
        reader.menu.header.buttons[b] = GmwButton{GMW_END_ID, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    std::string error;
    std::vector<uint8_t> file = build_gmw_file(reader.menu, &error);
    if (file.empty()) return kit_fail("%s: %s", manifest, error.c_str());
    return kit_write_file(out, file.data(), file.size()) ? 0 : kit_write_failed(out);
}

bool read_menu(const char* path, GmwMenu* menu) {
    return kit_read_with(path, menu, read_gmw_file, KIT_MAX_PICTURE, "a menu file");
}

std::string utf8_of(const std::string& sjis) {
    char text[2048];
    host_sjis_to_utf8(sjis.c_str(), text, sizeof text);
    return text;
}

// The manifest that builds the menu again; a dump adds each picture's size.
std::string manifest_of(const GmwMenu& menu, bool with_sizes) {
    const GmwHeader& h = menu.header;
    std::ostringstream out;
    out << "initial " << h.initial << "\n"
        << "size " << h.menu_width << " " << h.menu_height << "\n"
        << "origin " << h.default_x << " " << h.default_y << "\n"
        << "cancel " << h.cancel_allowed << " " << h.cancel_result << "\n"
        << "outside " << h.outside_allowed << " " << h.outside_result << "\n"
        << "# button id x y width height look second left right up down\n";
    for (int b = 0; b < gmw_button_count(h); ++b) {
        const GmwButton& n = h.buttons[b];
        out << "button " << n.id << " " << n.x << " " << n.y << " " << n.width << " " << n.height << " "
            << n.look << " " << n.second_look << " " << n.left << " " << n.right << " " << n.up << " "
            << n.down << "\n";
    }
    for (const GmwCaptionText& c : menu.captions) out << "caption " << c.id << " " << utf8_of(c.text) << "\n";
    for (int p = 0; p < GMW_PICTURES; ++p) {
        const GmwPicture& picture = menu.pictures[p];
        if (!picture.present) continue;
        char name[32];
        std::snprintf(name, sizeof name, "%02d.png", p);
        out << "picture " << p << " " << name;
        if (picture.key != -1) out << " " << picture.key;
        if (with_sizes) out << "  # " << picture.width << " x " << picture.height;
        out << "\n";
    }
    return out.str();
}

// The pictures carry no colours of their own; they are written with the
// sixteen colours of a plain PC palette. They and the manifest go into a new
// directory beside DIR that takes its place once all are written, as with
// itw extract.
int gmw_extract(const char* path, const char* dir) {
    GmwMenu menu;
    if (!read_menu(path, &menu)) return 1;
    SafeDirectory out;
    if (!safe_directory_open(dir, &out)) return kit_write_failed(dir);
    PngColour palette[256];
    kit_plain_palette(palette);
    for (int p = 0; p < GMW_PICTURES; ++p) {
        const GmwPicture& picture = menu.pictures[p];
        if (!picture.present) continue;
        char name[32];
        std::snprintf(name, sizeof name, "%02d.png", p);
        std::string file = out.temp + "/" + name, error;
        if (picture.width == 0 || picture.height == 0) {
            safe_directory_abandon(&out);
            return kit_fail("%s: picture %d is empty and cannot be written as PNG", path, p);
        }
        if (!png_write_indexed(file.c_str(), picture.width, picture.height, picture.pixels.data(),
                               size_t(picture.width), palette, 256, 8, &error)) {
            safe_directory_abandon(&out);
            return kit_fail("cannot write %s/%s: %s", dir, name, error.c_str());
        }
    }
    return kit_finish_extract(&out, dir, manifest_of(menu, false));
}

int gmw_dump(const char* path) {
    GmwMenu menu;
    if (!read_menu(path, &menu)) return 1;
    std::fputs(manifest_of(menu, true).c_str(), stdout);
    return 0;
}

}  // namespace

int kit_gmw(int argc, char** argv) {
    if (argc == 4 && !std::strcmp(argv[1], "build")) return gmw_build(argv[2], argv[3]);
    if (argc == 4 && !std::strcmp(argv[1], "extract")) return gmw_extract(argv[2], argv[3]);
    if (argc == 3 && !std::strcmp(argv[1], "dump")) return gmw_dump(argv[2]);
    kit_fail("usage: gmw build MANIFEST OUT | gmw extract IN DIR | gmw dump IN");
    return 2;
}
