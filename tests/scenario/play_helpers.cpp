/*
 * Runs a scenario from source text to checkable results inside the test process. The fixture fills
 * a temporary medium with a frame bank and banded pictures, then opens the stage on it. Playing a
 * scenario compiles it, stores it on that medium, queues the player's input and starts the
 * interpreter; the log and pixel queries then read what the run left behind. Interpreter, headless
 * backend and frame buffers are global state, so every fixture resets them at both ends.
 */
#include "tests/scenario/play_helpers.h"

#include "display/frame_buffer.h"
#include "host/common/event_log.h"
#include "host/common/png_io.h"
#include "host/headless/headless.h"
#include "resources/system_reset.h"
#include "scenario/interpreter.h"
#include "scenario/loader.h"
#include "scenario/variables.h"
#include "tools/lib/edo_encoder.h"
#include "tools/lib/hgo_compiler.h"
#include "tools/lib/parts_bank_builder.h"
#include "tools/lib/sample_pictures.h"
#include "tools/lib/scenario_stage.h"

namespace {

void reset_everything() {
    system_reset();
    headless_reset();
}

// Bands of colours 1..15 (colour 0 stays black for the borders).
std::vector<uint8_t> picture(int width, int height, int first_colour) {
    std::vector<uint8_t> pixels(size_t(width) * height);
    // The modulo comes before the 1 is added, so colour 0 cannot occur: with first_colour 0, the
    // pixel at (100, 350) gets 1 + (0 + 2 + 8) % 15 = 11.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[size_t(y) * width + x] = uint8_t(1 + (first_colour + x / 40 + y / 40) % 15);
    EdoPicture p{width, height, pixels.data(), {}};
    for (int c = 0; c < 16; ++c)
        for (int k = 0; k < 3; ++k) p.levels[3 * c + k] = uint8_t((c * (k + 3)) % 16);
    return encode_edo(p, EdoEncodeOptions{});
}

}  // namespace

PlayTest::PlayTest() {
    reset_everything();
    std::vector<BankPart> parts = sample_frame_parts(0, 2, 16, 0, 15, 4);
    std::string error;
    put_file("bank00.itw", build_parts_bank(parts, &error));
    put_picture("ROOM.EDO", 640, 400, 0);
    put_picture("GIRL.EDO", 480, 300, 5);
    put_picture("SMALL.EDO", 64, 40, 9);
    put_picture("WIDE.EDO", 640, 200, 3);
    put_picture("WAKU.EDO", 640, 400, 7);  // what a loaded game starts on
    EXPECT_TRUE(open_scenario_stage("test"));
}

// The medium's files stay because dirs is left alone; only its directories have to be named again
// after the reset, before the stage opens.
void PlayTest::restart() {
    reset_everything();
    headless_set_directories(dirs.prefix().c_str(), dirs.medium().c_str());
    EXPECT_TRUE(open_scenario_stage("test"));
}

void PlayTest::put_picture(const std::string& name, int width, int height, int first_colour) const {
    put_file(name, picture(width, height, first_colour));
}

// This body runs before the member dirs is destroyed, so the reset happens while the temporary
// directory still exists.
PlayTest::~PlayTest() { reset_everything(); }

void PlayTest::put_file(const std::string& name, const std::vector<uint8_t>& bytes) const {
    dirs.dir.write("medium/" + name, std::string(bytes.begin(), bytes.end()));
}

// Each call overwrites START.HGO, so one fixture can play several scenarios in turn. An empty
// script leaves the headless input as it was. A failed EXPECT does not leave the function, hence
// the separate return after a compile error.
bool PlayTest::play(const std::string& source, const std::string& script) {
    std::vector<uint8_t> out;
    std::vector<std::string> errors;
    bool ok = hgo_compile("test.src", source.data(), source.size(), &out, &errors);
    EXPECT_TRUE(ok) << (errors.empty() ? "" : errors[0]) << "\n" << source;
    if (!ok) return false;
    put_file("START.HGO", out);
    if (!script.empty()) {
        EXPECT_TRUE(headless_set_script(script.c_str(), "test")) << headless_script_error();
    }
    interpreter.step_budget = 1'000'000;
    start_scenario("@b:start");
    return !interpreter.faulted;
}

std::vector<std::string> PlayTest::log_lines_with(const std::string& text) const {
    std::vector<std::string> found;
    for (const std::string& line : event_log_lines())
        if (line.find(text) != std::string::npos) found.push_back(line);
    return found;
}

std::vector<std::string> PlayTest::log_of(std::initializer_list<const char*> prefixes) const {
    std::vector<std::string> found;
    for (const std::string& line : event_log_lines())
        for (const char* p : prefixes)
            if (line.rfind(p, 0) == 0) {
                found.push_back(line);
                // A line that starts with two of the prefixes is still listed once.
                break;
            }
    return found;
}

uint16_t PlayTest::global(const char* name) const { return get_variable(name, 0); }

uint8_t PlayTest::pixel(int buffer, int x, int y) const { return *pixel_ptr_in(x, y, buffer); }

uint64_t PlayTest::area_hash(int buffer, int x, int y, int width, int height) const {
    uint64_t h = 1469598103934665603ull;
    for (int r = y; r < y + height; ++r)
        for (int c = x; c < x + width; ++c) h = (h ^ pixel(buffer, c, r)) * 1099511628211ull;
    return h;
}

// Nothing is clipped here, unlike in Shot::colours: the caller keeps the rectangle inside the
// buffer.
int PlayTest::pixels_not(int buffer, int x, int y, int width, int height, int colour) const {
    int n = 0;
    for (int r = y; r < y + height; ++r)
        for (int c = x; c < x + width; ++c) n += pixel(buffer, c, r) != colour;
    return n;
}

bool Shot::inked(int x, int y, int w, int h) const { return colours(x, y, w, h) != 0; }

// Ink 12 over shadow 15 gives (1 << 12) | (1 << 15) = 0x9000. Parts beyond the right or bottom
// edge are ignored, but x and y must not be negative. The mask keeps the shift below 32.
unsigned Shot::colours(int x, int y, int w, int h) const {
    unsigned set = 0;
    for (int r = y; r < y + h && r < height; ++r)
        for (int c = x; c < x + w && c < width; ++c)
            if (at(c, r) != 0) set |= 1u << (at(c, r) & 31);
    return set;
}

Shot read_shot(const std::string& host_path) {
    PngImage image;
    std::string error;
    Shot shot;
    EXPECT_TRUE(png_read_file(host_path.c_str(), &image, &error)) << error;
    EXPECT_TRUE(image.indexed);
    shot.width = image.width;
    shot.height = image.height;
    shot.pixels = image.pixels;
    return shot;
}
