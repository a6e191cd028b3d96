// novari-demo: makes the demo game's sources into the files novari-kit
// assembles: the pictures (palette PNGs for `edo encode`), the frame tiles of
// parts bank 0 (PNGs and a manifest for `itw build`), the tunes (Standard
// MIDI Files from scores) and Shift-JIS texts.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "demo/tools/canvas.h"
#include "demo/tools/frame_tiles.h"
#include "demo/tools/scenes.h"
#include "demo/tools/score.h"
#include "host/common/file_read.h"
#include "host/host.h"

namespace {

int fail(const std::string& message) {
    std::fprintf(stderr, "novari-demo: %s\n", message.c_str());
    return 1;
}

bool write_bytes(const std::string& path, const void* data, size_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(data, 1, size, f) == size;
    // fclose stands first in the test so that the file is closed even after a short write. Its own
    // result counts as well, since buffered bytes may fail to be written only then.
    return std::fclose(f) == 0 && ok;
}

// DIR/NAME.png for every picture, and DIR/pictures.txt: NAME KEY a line.
int make_pictures(const std::string& dir) {
    std::string list;
    for (const PictureSpec& p : demo_pictures()) {
        Canvas c(p.width, p.height);
        p.draw(c);
        // write_canvas_png has already printed the reason, so 1 is returned without another
        // message.
        if (!write_canvas_png(c, dir + "/" + p.name + ".png")) return 1;
        list += std::string(p.name) + " " + std::to_string(p.key) + "\n";
    }
    // Written last: if a picture fails, an earlier pictures.txt stays as it was.
    if (!write_bytes(dir + "/pictures.txt", list.data(), list.size()))
        return fail("cannot write " + dir + "/pictures.txt");
    return 0;
}

// DIR/tileNNN.png and DIR/bank.txt, the manifest of `itw build`.
int make_bank(const std::string& dir) {
    std::string manifest = "# Parts bank 0: the tiles of the five frame styles.\n";
    for (const FrameTile& t : frame_tiles()) {
        Canvas c(t.width, t.height);
        // Replaces the canvas's black pixels wholesale, so the tile must hold width × height
        // indices. The palette stays the one the constructor set.
        c.pixels = t.pixels;
        char name[32];
        std::snprintf(name, sizeof name, "tile%03d.png", t.id);
        if (!write_canvas_png(c, dir + "/" + name)) return 1;
        // An opaque tile 7 gives the line "7 tile007.png 0 -1"; a transparent one has 1 there,
        // followed by the key from frame_tile_key().
        manifest += std::to_string(t.id) + " " + name + " " + (t.transparent ? "1 " : "0 ") +
                    std::to_string(t.transparent ? frame_tile_key() : -1) + "\n";
    }
    if (!write_bytes(dir + "/bank.txt", manifest.data(), manifest.size()))
        return fail("cannot write " + dir + "/bank.txt");
    return 0;
}

int make_midi(const char* score_path, const char* out_path) {
    std::string text, error;
    if (!read_host_file(score_path, SIZE_MAX, &text, FileKinds::streams))
        return fail(std::string("cannot read ") + score_path);
    std::vector<uint8_t> midi;
    if (!score_to_midi(text, &midi, &error)) return fail(std::string(score_path) + ":" + error);
    // The output is opened only once the score has converted, so a score with an error leaves an
    // existing file untouched.
    if (!write_bytes(out_path, midi.data(), midi.size()))
        return fail(std::string("cannot write ") + out_path);
    return 0;
}

// UTF-8 text to Shift-JIS with CR LF line ends, as the game's texts are.
int make_sjis(const char* in_path, const char* out_path) {
    std::string text;
    if (!read_host_file(in_path, SIZE_MAX, &text, FileKinds::streams))
        return fail(std::string("cannot read ") + in_path);
    std::string out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // A last line without a line end runs to the end of the text; start then passes
        // text.size() and the loop stops. It still gets CR LF in the output, while an empty input
        // gives an empty file.
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        // The input may already have CR LF ends; without this the CR would be doubled.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // A character takes at most two bytes in Shift-JIS and at least one in UTF-8, so twice the
        // length plus the closing NUL is enough.
        std::vector<char> sjis(line.size() * 2 + 1);
        if (!host_utf8_to_sjis(line.c_str(), sjis.data(), sjis.size()))
            return fail(std::string(in_path) + ": a line cannot be written in Shift-JIS: " + line);
        out += sjis.data();
        out += "\r\n";
        start = end + 1;
    }
    if (!write_bytes(out_path, out.data(), out.size())) return fail(std::string("cannot write ") + out_path);
    return 0;
}

int usage(FILE* out) {
    std::fprintf(out,
                 "usage: novari-demo pictures DIR\n"
                 "       novari-demo bank DIR\n"
                 "       novari-demo midi SCORE OUT.mid\n"
                 "       novari-demo sjis IN.txt OUT\n");
    // Help that was asked for is a success; a wrong command line gives 2, distinct from the 1 of a
    // failed job.
    return out == stdout ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
    static const HostProgramInfo info{"novari-demo"};
    // Help is answered before the host starts, so it does not depend on host_start succeeding.
    if (argc >= 2 && (!std::strcmp(argv[1], "-h") || !std::strcmp(argv[1], "--help"))) return usage(stdout);
    if (!host_start(&argc, argv, &info)) return 1;
    // host_start takes argc by address and may change it, so the argument counts are tested after
    // that call.
    if (argc == 3 && !std::strcmp(argv[1], "pictures")) return make_pictures(argv[2]);
    if (argc == 3 && !std::strcmp(argv[1], "bank")) return make_bank(argv[2]);
    if (argc == 4 && !std::strcmp(argv[1], "midi")) return make_midi(argv[2], argv[3]);
    if (argc == 4 && !std::strcmp(argv[1], "sjis")) return make_sjis(argv[2], argv[3]);
    return usage(stderr);
}
