// novari-kit itw: parts banks built from PNG files and taken apart again.
//
// A manifest has one part a line: ID FILE.png TRANSPARENCY KEY, where ID is
// 0..255, FILE a palette PNG (its pixel values are the part's colours),
// TRANSPARENCY 0 (opaque) or 1 (key colour left out), KEY the key colour or
// -1. Paths are relative to the manifest; blank lines and lines starting
// with '#' are skipped.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "host/common/png_io.h"
#include "host/common/safe_write.h"
#include "resources/parts_bank.h"
#include "tools/kit.h"
#include "tools/lib/parts_bank_builder.h"

namespace {

// The colours a bank is built with or extracted to (a bank holds none).
struct BankColours {
    bool given = false;
    PngColour palette[16];
    bool repeated_ids = false;  // build: keep a repeated id (a bank rebuilt as it was)
};

bool same_level(const PngColour& a, const PngColour& b) {
    auto level = [](uint8_t v) { return (v + 8) / 17; };
    return level(a.red) == level(b.red) && level(a.green) == level(b.green) && level(a.blue) == level(b.blue);
}

// A part's pixels as colour indices 0..15: without a palette its PNG's own
// indices, which must stay below 16; with one, each colour used becomes the
// palette entry of that colour (4-bit levels), and a colour not in it is refused.
bool part_colours(const PngImage& image, const BankColours& colours, const std::string& path,
                  std::vector<uint8_t>* pixels, std::string* error) {
    int map[256];
    for (int i = 0; i < 256; ++i) {
        map[i] = -1;
        if (!colours.given) map[i] = i < 16 ? i : -1;
        for (int c = 0; colours.given && c < 16 && i < image.palette_count; ++c) {
            if (same_level(image.palette[i], colours.palette[c])) {
                map[i] = c;
                break;
            }
        }
    }
    *pixels = image.pixels;
    for (uint8_t& p : *pixels) {
        if (map[p] >= 0) {
            p = uint8_t(map[p]);
            continue;
        }
        char text[96];
        if (!colours.given)
            std::snprintf(text, sizeof text, ": colour index %d; a part holds at most 16 colours (0..15)", p);
        else if (p < image.palette_count)
            std::snprintf(text, sizeof text, ": the colour #%02X%02X%02X is not in the palette",
                          image.palette[p].red, image.palette[p].green, image.palette[p].blue);
        else
            std::snprintf(text, sizeof text, ": a pixel outside the PNG's palette");
        *error = path + text;
        return false;
    }
    return true;
}

bool part_from_line(const std::string& line, const std::string& base, const BankColours& colours,
                    BankPart* part, std::string* error) {
    std::istringstream in(line);
    std::string file;
    int transparency = 0;
    if (!(in >> part->id >> file >> transparency >> part->key)) {
        *error = "expected ID FILE.png TRANSPARENCY KEY";
        return false;
    }
    if (part->id < 0 || part->id > 255) {
        *error = "the id " + std::to_string(part->id) + " is not 0..255";
        return false;
    }
    if (transparency < 0 || transparency > 1) {
        *error = "the transparency " + std::to_string(transparency) + " is not 0 or 1";
        return false;
    }
    if (part->key < -1 || part->key > 255) {
        *error = "the key colour " + std::to_string(part->key) + " is not -1..255";
        return false;
    }
    std::string rest;
    if (in >> rest) {
        *error = "unexpected '" + rest + "'";
        return false;
    }
    part->transparent = transparency != 0;
    std::string path = file[0] == '/' ? file : base + file;
    PngImage image;
    if (!png_read_file(path.c_str(), &image, error)) {
        *error = path + ": " + *error;
        return false;
    }
    if (!image.indexed) {
        *error = path + ": a part must be a palette PNG";
        return false;
    }
    part->width = image.width;
    part->height = image.height;
    return part_colours(image, colours, path, &part->pixels, error);
}

int itw_build(const char* manifest, const char* out, const BankColours& colours) {
    if (!kit_check_output(out)) return 1;
    std::vector<BankPart> parts;
    std::string base = kit_directory_of(manifest);
    int line_of_id[256] = {}, number = 0;
    bool read = kit_read_manifest(manifest, [&](const std::string& line, std::string* error) {
        BankPart part;
        ++number;
        if (!part_from_line(line, base, colours, &part, error)) return false;
        // The game draws the first part of an id: a second one would never show.
        if (line_of_id[part.id] && !colours.repeated_ids) {
            *error = "the id " + std::to_string(part.id) + " is taken already, by part " +
                     std::to_string(line_of_id[part.id]) +
                     " of the manifest (the game draws only the first; --repeated-ids keeps both)";
            return false;
        }
        line_of_id[part.id] = number;
        parts.push_back(std::move(part));
        return true;
    });
    if (!read) return 1;
    std::string error;
    std::vector<uint8_t> bank = build_parts_bank(parts, &error);
    if (bank.empty()) return kit_fail("%s: %s", manifest, error.c_str());
    return kit_write_file(out, bank.data(), bank.size()) ? 0 : kit_write_failed(out);
}

bool read_bank(const char* path, std::vector<BankPart>* parts) {
    return kit_read_with(path, parts, read_parts_bank, PARTS_BANK_HEADER_SIZE + 0xFFFF, "a parts bank");
}

int itw_list(const char* path) {
    std::vector<BankPart> parts;
    if (!read_bank(path, &parts)) return 1;
    std::printf("# id transparency width height key\n");
    for (const BankPart& p : parts)
        std::printf("%d %d %d %d %d\n", p.id, p.transparent ? 1 : 0, p.width, p.height, p.key);
    return 0;
}

// The parts and the manifest go into a new directory beside DIR that takes
// its place once all are written: a failed extract leaves nothing behind,
// and no link planted in DIR is written through.
int itw_extract(const char* path, const char* dir, const BankColours& colours) {
    std::vector<BankPart> parts;
    if (!read_bank(path, &parts)) return 1;
    SafeDirectory out;
    if (!safe_directory_open(dir, &out)) return kit_write_failed(dir);
    // The parts carry no colours of their own: the given palette, else the
    // grey ramp of the 16 indices.
    PngColour palette[16];
    for (int c = 0; c < 16; ++c)
        palette[c] =
            colours.given ? colours.palette[c] : PngColour{uint8_t(c * 17), uint8_t(c * 17), uint8_t(c * 17)};
    std::string manifest = "# id file transparency key\n";
    int uses[256] = {};
    bool repeats = false;
    for (const BankPart& p : parts) repeats |= ++uses[p.id & 255] > 1;
    if (repeats) manifest += "# this bank repeats ids: build it with --repeated-ids\n";
    int seen[256] = {};
    for (const BankPart& p : parts) {
        // A bank may hold an id more than once (the first is the one drawn):
        // the later ones get NNN-2.png, NNN-3.png, ... so that none is lost.
        char name[24];
        int copy = ++seen[p.id & 255];
        if (copy == 1)
            std::snprintf(name, sizeof name, "%03d.png", p.id);
        else
            std::snprintf(name, sizeof name, "%03d-%d.png", p.id, copy);
        std::string file = out.temp + "/" + name, error;
        if (p.width == 0 || p.height == 0) {
            safe_directory_abandon(&out);
            return kit_fail("%s: part %d is empty and cannot be written as PNG", path, p.id);
        }
        if (!png_write_indexed(file.c_str(), p.width, p.height, p.pixels.data(), size_t(p.width), palette, 16,
                               8, &error)) {
            safe_directory_abandon(&out);
            return kit_fail("cannot write %s/%s: %s", dir, name, error.c_str());
        }
        manifest += std::to_string(p.id) + " " + name + " " + (p.transparent ? "1" : "0") + " " +
                    std::to_string(p.key) + "\n";
    }
    return kit_finish_extract(&out, dir, manifest);
}

}  // namespace

int kit_itw(int argc, char** argv) {
    BankColours colours;
    // The options of build and extract follow the two files.
    bool build = argc >= 4 && !std::strcmp(argv[1], "build");
    if (build || (argc >= 4 && !std::strcmp(argv[1], "extract"))) {
        for (int i = 4; i < argc; ++i) {
            if (!std::strcmp(argv[i], "--palette") && i + 1 < argc) {
                if (!kit_read_palette(argv[++i], colours.palette)) return 1;
                colours.given = true;
            } else if (build && !std::strcmp(argv[i], "--repeated-ids")) {
                colours.repeated_ids = true;
            } else {
                return kit_usage_error("itw %s: unknown option '%s'", argv[1], argv[i]);
            }
        }
        argc = 4;
    }
    if (argc == 4 && !std::strcmp(argv[1], "build")) return itw_build(argv[2], argv[3], colours);
    if (argc == 3 && !std::strcmp(argv[1], "list")) return itw_list(argv[2]);
    if (argc == 4 && !std::strcmp(argv[1], "extract")) return itw_extract(argv[2], argv[3], colours);
    return kit_fail(
        "usage: itw build MANIFEST OUT [--palette FILE] [--repeated-ids] | itw list IN | "
        "itw extract IN DIR [--palette FILE]");
}
