/*
 * Encodes a sample picture and the frame tiles first, and writes files only when both have
 * succeeded; the remaining files are short texts. Failures come back as false with a reason in
 * error.
 */
#include "tests/support/setup_medium.h"

#include <sys/stat.h>

#include <cstdio>
#include <vector>

#include "tools/lib/edo_encoder.h"
#include "tools/lib/parts_bank_builder.h"
#include "tools/lib/sample_pictures.h"

namespace {

bool write(const std::string& path, const std::vector<uint8_t>& data) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    // A failed close counts as a failed write, since buffered data may go out only then.
    return std::fclose(f) == 0 && ok;
}

bool write_text(const std::string& path, const std::string& text) {
    return write(path, std::vector<uint8_t>(text.begin(), text.end()));
}

}  // namespace

bool write_setup_medium(const std::string& dir, std::string* error) {
    // The empty name makes the directory itself and must come first, as the other two lie inside
    // it. Existing directories are no error here; a missing one shows up when its files are
    // written.
    for (const char* sub : {"", "/BIN", "/INFO"}) mkdir((dir + sub).c_str(), 0755);
    uint8_t levels[48];
    std::vector<uint8_t> pixels = make_sample_picture(SAMPLE_FLAT, 480, 280, levels);
    // White and black stay what the help strip and the frames expect.
    for (int c : {0, 15}) {
        // All three levels get the same value, so entries 0 to 2 become black and 45 to 47 white.
        for (int k = 0; k < 3; ++k) levels[c * 3 + k] = c == 0 ? 0 : 15;
    }
    EdoPicture picture{480, 280, pixels.data(), {}};
    std::copy(levels, levels + 48, picture.levels);
    std::vector<uint8_t> edo = encode_edo(picture, EdoEncodeOptions{});
    std::vector<BankPart> parts;
    const int first_tiles[] = {0, 10, 30, 40};
    for (int style = 0; style < 4; ++style) {
        std::vector<BankPart> tiles = sample_frame_parts(first_tiles[style], 2, 16, 14, 15, 1 + style);
        parts.insert(parts.end(), tiles.begin(), tiles.end());
    }
    std::vector<uint8_t> bank = build_parts_bank(parts, error);
    if (edo.empty() || bank.empty()) {
        // A reason already given by the bank builder is kept.
        if (error->empty()) *error = "the picture cannot be encoded";
        return false;
    }
    // The chain stops at the first failure, leaving later files unwritten.
    bool ok = write(dir + "/TS1.EDO", edo) && write(dir + "/BANK00.ITW", bank) &&
              write_text(dir + "/BIN/WNOVARI.EXE", "NOVARI-PROGRAM wnovari\r\n") &&
              write_text(dir + "/BIN/DDRAW.DLL", "DDRAW from the medium\r\n") &&
              write_text(dir + "/BIN/DDRAW16.DLL", "DDRAW16 from the medium\r\n") &&
              write_text(dir + "/INFO/ZIDIVO05.DOC", "The software catalogue.\r\n") &&
              write_text(dir + "/WNOVARI.TXT", "Help for the game.\r\n");
    if (!ok) *error = "cannot write into " + dir;
    return ok;
}
