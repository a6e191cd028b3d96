// The blits with coordinates as scenarios give them: any 16-bit value. The
// input is a sequence of operations, each an opcode byte and its arguments
// as little-endian 16-bit words; nothing may read or write outside a buffer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "display/frame_buffer.h"
#include "display/palette.h"
#include "display/presentation.h"
#include "host/headless/headless.h"
#include "platform/message_pump.h"
#include "resources/program.h"
#include "resources/system_reset.h"

namespace {

// Turns the input bytes into a run of drawing calls on one window. Reader hands out bytes and
// words and gives zeros once the data ends, so a cut-off operation still gets its arguments. The
// loop in run picks an operation from each opcode byte, then drains the message queue before the
// next one. The window and frame buffers are made once and shared by all inputs.
struct Reader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    bool more() const { return at < size; }
    uint8_t byte() { return at < size ? data[at++] : 0; }
    int word() {
        // The low byte is read in a statement of its own, which fixes the order: bytes FE FF give
        // 0xFFFE, that is -2.
        int low = byte();
        return static_cast<int16_t>(low | byte() << 8);
    }
};

void drain() {
    HostMessage msg;
    while (host_peek_message(&msg, true)) {
        // WM_QUIT is taken off the queue but not dispatched, and the loop goes on until the queue
        // is empty.
        if (msg.message != WM_QUIT) host_dispatch_message(&msg);
    }
}

// A block as a caller sizes it for save_rect (8 + width x 8 x height).
std::vector<uint8_t> block_storage(int width_columns, int height) {
    // Width 2 and height 10 give 16 x 10 = 160 pixel bytes, besides the header and 8 spare bytes.
    size_t w = static_cast<size_t>(std::abs(width_columns) % 96) * 8;
    size_t h = static_cast<size_t>(std::abs(height) % 420);
    return std::vector<uint8_t>(sizeof(PixelBlock) + w * h + 8);
}

// A block from a file: its header is whatever the bytes say, its rows exactly
// as many as the header claims.
void draw_file_block(Reader& in, bool keyed) {
    int column = in.word(), y = in.word();
    // Adding 1 keeps both sizes in 1 to 256, so the block is never empty.
    int width = in.byte() + 1, height = in.byte() + 1;
    std::vector<uint8_t> storage(pixel_block_size(width, height));
    auto* block = reinterpret_cast<PixelBlock*>(storage.data());
    *block = PixelBlock{static_cast<int16_t>(width), static_cast<int16_t>(height),
                        static_cast<int16_t>(in.word()), 0};
    // The rows get a repeating 0 to 255 pattern, which takes no input bytes.
    for (size_t i = sizeof(PixelBlock); i < storage.size(); ++i) storage[i] = static_cast<uint8_t>(i);
    if (keyed) {
        draw_rect_keyed(column, y, block);
    } else {
        restore_rect(column, y, block);
    }
}

void run(Reader& in) {
    // Holds at most one saved area, null when there is none.
    SavedArea* area = nullptr;
    while (in.more()) {
        // Opcodes wrap, so byte 27 gives 13, the default case.
        switch (in.byte() % 14) {
        case 0: {
            int x = in.word(), y = in.word(), w = in.word(), h = in.word();
            fill_rect(x, y, w, h, in.byte());
            break;
        }
        case 1: {
            int sb = in.word() % 3, sc = in.word(), sy = in.word(), w = in.word(), h = in.word();
            int tb = in.word() % 3, tc = in.word(), ty = in.word();
            copy_rect(sb, sc, sy, w, h, tb, tc, ty);
            break;
        }
        case 2: {
            int column = in.word(), y = in.word(), w = in.word() % 96, h = in.word() % 420;
            // The remainder keeps its sign: -5 % 96 is -5, and such sizes end the operation here
            // with its first four words used up.
            if (w < 0 || h < 0) break;  // callers size blocks for what they save
            std::vector<uint8_t> storage = block_storage(w, h);
            auto* block = reinterpret_cast<PixelBlock*>(storage.data());
            save_rect(column, y, w, h, block);
            restore_rect(in.word(), in.word(), block);
            draw_rect_keyed(in.word(), in.word(), block);
            break;
        }
        case 3: draw_file_block(in, false); break;
        case 4: draw_file_block(in, true); break;
        case 5: {
            // The earlier area is released before its pointer is overwritten. Negative sizes do
            // reach save_area, unlike in case 2.
            free_area(area);
            int column = in.word(), y = in.word(), w = in.word() % 96, h = in.word() % 420;
            area = save_area(column, y, w, h);
            break;
        }
        case 6: restore_area(area); break;
        case 7:
            restore_area_and_free(area);
            area = nullptr;
            break;
        case 8: draw_buffer(in.word()); break;
        case 9: shown_buffer(in.word()); break;
        case 10: in.byte() & 1 ? push_draw_buffer() : static_cast<void>(pop_draw_buffer()); break;
        case 11: in.byte() & 1 ? create_scroll_buffer() : free_scroll_buffer(); break;
        case 12: set_scroll_offset(in.word(), in.word()); break;
        default: {
            // Sizes run from 1 to 2000; -32768 gives 768 + 1 = 769.
            int width = std::abs(in.word()) % 2000 + 1, height = std::abs(in.word()) % 2000 + 1;
            host_set_client_size(main_window(), width, height);
            int x = in.word(), y = in.word(), w = in.word(), h = in.word();
            invalidate_area(x, y, w, h);
            break;
        }
        }
        drain();
    }
    // The last saved area and the scroll buffer must not outlive this input.
    free_area(area);
    free_scroll_buffer();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    system_reset();
    HostWindow window = host_create_window("fuzz", 640, 400);
    set_main_window(window, "fuzz");
    host_set_window_proc(main_window_proc);
    palette_init(16);
    init_frame_buffers();
    host_show_window(window, true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Reader in{data, size};
    // An earlier input may have left other buffers selected.
    draw_buffer(0);
    shown_buffer(0);
    run(in);
    return 0;
}
