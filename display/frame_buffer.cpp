// The frame buffers and their blits. Every operation clips against the
// picture so that nothing reads or writes outside a buffer, whatever the
// caller's coordinates.
#include "display/frame_buffer.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "display/palette.h"
#include "display/presentation.h"
#include "platform/message_pump.h"
#include "resources/little_endian.h"
#include "resources/memory.h"
#include "resources/program.h"

namespace {

// A power of two, so the unsigned counter may wrap: a pop at 0 goes to the largest unsigned value,
// which is slot 15.
constexpr int DRAW_RING_SLOTS = 16;

// draw and shown are indexes 0 or 1 into buffers. While they are equal, drawing goes to the
// picture on show and has to ask for a repaint. The pointers are null until init_frame_buffers
// runs.
struct FrameBuffers {
    FrameBuffer* buffers[2] = {nullptr, nullptr};
    int draw = 0;
    int shown = 0;
    uint8_t ring[DRAW_RING_SLOTS] = {};
    unsigned ring_counter = 0;  // the slot used is the counter modulo 16
};

FrameBuffers fb;

// The visible part [from, to) of a run of pixels starting at x; empty when
// from >= to. Computed wide so that no caller value overflows.
struct Span {
    // Half open. length() is meaningful only when the span is not empty, as it would be negative
    // otherwise.
    int64_t from, to;
    bool empty() const { return from >= to; }
    int length() const { return static_cast<int>(to - from); }
};

// With x -8, length 24 and a limit of 320 the result is [0, 16).
Span visible_span(int64_t x, int64_t length, int64_t limit) {
    return Span{std::max<int64_t>(x, 0), std::min<int64_t>(x + length, limit)};
}

// Rows i of [0, height) whose picture row y + i lies inside the picture.
Span visible_rows(int64_t y, int64_t height) {
    // Clips in picture rows, then subtracts y to get rows of the block: y -5 and height 20 show
    // picture rows [0, 15), which are block rows [5, 20). When nothing is visible from >= to, so
    // the callers' loops simply do not run.
    Span rows = visible_span(y, height, PICTURE_HEIGHT);
    return Span{rows.from - y, rows.to - y};
}

// Row 0 is the last row in memory. Nothing is checked here; callers clip first.
uint8_t* pixel_of(FrameBuffer* buffer, int64_t x, int64_t y) {
    return buffer->pixels + (PICTURE_HEIGHT - 1 - y) * PICTURE_WIDTH + x;
}

FrameBuffer* buffer_named(int buffer) {
    if (buffer == SCROLL_BUFFER && scroll_buffer()) return scroll_buffer();
    return fb.buffers[buffer & 1];
}

// Copies one block into the draw buffer; with a key, pixels of that colour
// are left as they are. The block keeps full rows, so hidden pixels are
// stepped over.
void blit_block(int column, int y, const PixelBlock* block, bool keyed) {
    FrameBuffer* target = fb.buffers[fb.draw];
    if (!block || !target || block->width <= 0 || block->height <= 0) return;
    int64_t x = static_cast<int64_t>(column) * 8;
    Span span = visible_span(x, block->width, PICTURE_WIDTH);
    if (span.empty()) return;
    Span rows = visible_rows(y, block->height);
    const uint8_t* data = block_pixels(block);
    for (int64_t i = rows.from; i < rows.to; ++i) {
        // Skips the hidden rows and the pixels cut off at the left: column -1 gives x -8 and
        // span.from 0, so 8 pixels are passed over.
        const uint8_t* from = data + i * block->width + (span.from - x);
        uint8_t* to = pixel_of(target, span.from, y + i);
        if (!keyed) {
            std::memcpy(to, from, static_cast<size_t>(span.length()));
            continue;
        }
        for (int k = 0; k < span.length(); ++k) {
            if (from[k] != block->key) to[k] = from[k];
        }
    }
    mark_dirty(static_cast<int>(span.from), y, span.length(), block->height);
}

}  // namespace

// Buffers --------------------------------------------------------------------

void init_frame_buffer_header(FrameBuffer* buffer) {
    uint8_t* h = buffer->header;
    // Header fields not set below stay zero, which in this bitmap layout includes the compression
    // field: plain uncompressed pixels.
    std::memset(h, 0, BITMAP_HEADER_SIZE);
    put_u32(h, BITMAP_HEADER_SIZE);
    put_u32(h + 4, PICTURE_WIDTH);
    put_u32(h + 8, PICTURE_HEIGHT);  // positive: rows stored bottom-up
    put_u16(h + 12, 1);              // planes
    put_u16(h + 14, 8);              // bits per pixel
    copy_shadow_colour_table(buffer->colour_table, palette_entry_count());
}

void init_frame_buffers() {
    // The first pointer tells whether both buffers exist, so a second call allocates nothing and
    // only registers the handler again.
    if (!fb.buffers[0]) {
        for (FrameBuffer*& buffer : fb.buffers) {
            buffer = static_cast<FrameBuffer*>(mem_alloc(sizeof(FrameBuffer)));
            std::memset(buffer, 0, sizeof(FrameBuffer));
            init_frame_buffer_header(buffer);
        }
    }
    register_window_handler(paint_handler);
}

FrameBuffer* frame_buffer(int index) { return fb.buffers[index & 1]; }

int draw_buffer(int index) {
    // A negative index only asks for the current buffer; otherwise the low bit selects it.
    if (index >= 0) fb.draw = index & 1;
    return fb.draw;
}

int shown_buffer(int index) {
    if (index >= 0 && (index & 1) != fb.shown) {
        // The index changes before the repaint, so whatever runs inside host_update_window already
        // sees the new buffer.
        fb.shown = index & 1;
        host_invalidate_rect(main_window(), nullptr, true);
        host_update_window(main_window());
    }
    return fb.shown;
}

int shown_buffer_deferred(int index) {
    if (index >= 0 && (index & 1) != fb.shown) {
        fb.shown = index & 1;
        // For other display kinds only the index changes and no repaint is requested here.
        if (display_kind() == 1) {
            host_invalidate_rect(main_window(), nullptr, true);
            host_update_window(main_window());
        }
    }
    return fb.shown;
}

void push_draw_buffer() {
    // The counter names the next free slot, so a push writes and then counts up, while a pop
    // counts down and then reads. A 17th nested push overwrites the oldest entry.
    fb.ring[fb.ring_counter % DRAW_RING_SLOTS] = static_cast<uint8_t>(fb.draw);
    ++fb.ring_counter;
}

int pop_draw_buffer() {
    --fb.ring_counter;
    fb.draw = fb.ring[fb.ring_counter % DRAW_RING_SLOTS] & 1;
    return fb.draw;
}

// The address of the FrameBuffer structure itself, not of its pixels.
uint8_t* draw_buffer_base() { return reinterpret_cast<uint8_t*>(fb.buffers[fb.draw]); }

uint8_t* pixel_ptr(int x, int y) { return pixel_ptr_in(x, y, fb.draw); }

uint8_t* pixel_ptr_in(int x, int y, int buffer) {
    // Callers must expect null outside the picture. Rows are stored bottom-up, so the pixel one
    // row lower on the picture is at the pointer minus PICTURE_WIDTH.
    if (x < 0 || x >= PICTURE_WIDTH || y < 0 || y >= PICTURE_HEIGHT) return nullptr;
    FrameBuffer* target = buffer_named(buffer);
    return target ? pixel_of(target, x, y) : nullptr;
}

// Repaint notification -------------------------------------------------------

AreaRect window_area_of(int x, int y, int width, int height) {
    ClientLayout layout = client_layout();
    int64_t left = x, top = y;
    int64_t right = left + width, bottom = top + height;
    if (layout.full_screen) {
        top += layout.picture_top;
        bottom += layout.picture_top;
    } else {
        if (layout.client_width != PICTURE_WIDTH) {
            // Division drops the fraction, so the area grows by one pixel on each side to cover
            // partly touched ones. For a picture 320 wide in a client 500 wide, 3 to 10 scales to
            // 4.7 to 15.6 and becomes 3 to 16.
            left = left * layout.client_width / PICTURE_WIDTH - 1;
            right = right * layout.client_width / PICTURE_WIDTH + 1;
        }
        if (layout.client_height != PICTURE_HEIGHT) {
            top = top * layout.client_height / PICTURE_HEIGHT - 1;
            bottom = bottom * layout.client_height / PICTURE_HEIGHT + 1;
        }
    }
    auto narrow = [](int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    return AreaRect{narrow(left), narrow(top), narrow(right), narrow(bottom)};
}

void invalidate_area(int x, int y, int width, int height) {
    AreaRect area = window_area_of(x, y, width, height);
    HostRect rect{area.left, area.top, area.right, area.bottom};
    host_invalidate_rect(main_window(), &rect, false);
}

void mark_dirty(int x, int y, int width, int height) {
    // Drawing in the hidden buffer needs no repaint now; shown_buffer repaints the whole window
    // when it switches.
    if (fb.draw == fb.shown) invalidate_area(x, y, width, height);
}

void mark_dirty_in(int x, int y, int width, int height, int buffer) {
    // Compares pointers, not numbers, because the number may name the scroll buffer or have higher
    // bits set.
    if (buffer_named(buffer) == fb.buffers[fb.shown]) invalidate_area(x, y, width, height);
}

// Drawing --------------------------------------------------------------------

void fill_rect(int x, int y, int width, int height, int colour) {
    Span span = visible_span(x, width, PICTURE_WIDTH);
    if (span.empty() || height <= 0) return;
    FrameBuffer* target = fb.buffers[fb.draw];
    Span rows = visible_rows(y, height);
    // Before the buffers exist the loop writes nothing.
    for (int64_t i = rows.from; target && i < rows.to; ++i) {
        std::memset(pixel_of(target, span.from, y + i), static_cast<uint8_t>(colour),
                    static_cast<size_t>(span.length()));
    }
    mark_dirty(static_cast<int>(span.from), y, span.length(), height);
}

void clear_screen(int colour) {
    fill_rect(0, 0, PICTURE_WIDTH, PICTURE_HEIGHT, colour);
    host_update_window(main_window());
}

void copy_rect(int source_buffer, int source_column, int source_y, int width_columns, int height,
               int target_buffer, int target_column, int target_y) {
    int64_t sc = source_column, tc = target_column, w = width_columns;
    // Cutting columns off one side shifts the other by as many: source -2, target 3 and width 10
    // become 0, 5 and 8. The second step can only raise sc, so it does not undo the first.
    if (sc < 0) {
        w += sc;
        tc -= sc;
        sc = 0;
    }
    if (tc < 0) {
        w += tc;
        sc -= tc;
        tc = 0;
    }
    w = std::min({w, PICTURE_COLUMNS - sc, PICTURE_COLUMNS - tc});
    if (w <= 0 || height <= 0) return;
    FrameBuffer* source = buffer_named(source_buffer);
    FrameBuffer* target = buffer_named(target_buffer);
    if (!source || !target) return;
    int64_t sx = sc * 8, tx = tc * 8, bytes = w * 8;
    // Rows whose source and target both lie inside the picture.
    int64_t first = std::max<int64_t>({0, -int64_t{source_y}, -int64_t{target_y}});
    int64_t last =
        std::min<int64_t>({height, PICTURE_HEIGHT - int64_t{source_y}, PICTURE_HEIGHT - int64_t{target_y}});
    bool top_down = target_y < source_y;  // overlapping copies within one buffer stay right
    for (int64_t n = first; n < last; ++n) {
        // When the target is lower, the rows go from last to first, so each source row is read
        // before the copy overwrites it.
        int64_t i = top_down ? n : last - 1 - (n - first);
        // memmove, because with equal y the two runs can overlap within a row.
        std::memmove(pixel_of(target, tx, target_y + i), pixel_of(source, sx, source_y + i),
                     static_cast<size_t>(bytes));
    }
    mark_dirty_in(static_cast<int>(tx), target_y, static_cast<int>(bytes), height, target_buffer);
}

void save_rect(int column, int y, int width_columns, int height, PixelBlock* block) {
    int64_t width = static_cast<int64_t>(width_columns) * 8;
    // The block's fields are filled in even when nothing is visible. Pixels outside the picture
    // are not written to the block; restoring at the same place skips them too.
    block->width = static_cast<int16_t>(width);
    block->height = static_cast<int16_t>(height);
    block->key = -1;
    block->zero = 0;
    FrameBuffer* source = fb.buffers[fb.draw];
    int64_t x = static_cast<int64_t>(column) * 8;
    Span span = visible_span(x, width, PICTURE_WIDTH);
    if (!source || span.empty() || height <= 0) return;
    Span rows = visible_rows(y, height);
    uint8_t* data = block_pixels(block);
    for (int64_t i = rows.from; i < rows.to; ++i) {
        std::memcpy(data + i * width + (span.from - x), pixel_of(source, span.from, y + i),
                    static_cast<size_t>(span.length()));
    }
}

void restore_rect(int column, int y, const PixelBlock* block) { blit_block(column, y, block, false); }

void draw_rect_keyed(int column, int y, const PixelBlock* block) { blit_block(column, y, block, true); }

SavedArea* save_area(int column, int y, int width_columns, int height) {
    auto* area = static_cast<SavedArea*>(mem_alloc(sizeof(SavedArea)));
    area->column = static_cast<int16_t>(column);
    area->row = static_cast<int16_t>(y);
    // restore_area and free_area stop at the first null, so unused entries must be null.
    std::fill(std::begin(area->strips), std::end(area->strips), nullptr);
    // A column takes 8 pixels in each of 10 rows, hence 80 bytes, and 32 more are added for the
    // block's own fields: 4 columns need 352. The 80 and the loop's step of 10 must agree with
    // SAVED_AREA_STRIP_ROWS. A height of 25 makes strips of 10, 10 and 5 rows.
    size_t strip_size = static_cast<size_t>(std::max(width_columns, 0)) * 80 + 32;
    int strip = 0;
    for (int64_t r = y; r < int64_t{y} + height && strip < SAVED_AREA_STRIPS; r += 10, ++strip) {
        auto* block = static_cast<PixelBlock*>(mem_alloc(strip_size));
        area->strips[strip] = block;
        int rows = static_cast<int>(std::min<int64_t>(SAVED_AREA_STRIP_ROWS, int64_t{y} + height - r));
        save_rect(column, static_cast<int>(r), width_columns, rows, block);
    }
    return area;
}

void restore_area(const SavedArea* area) {
    // The area does not record its buffer: the strips go to whichever is the draw buffer now.
    if (!area) return;
    for (int i = 0; i < SAVED_AREA_STRIPS && area->strips[i]; ++i) {
        restore_rect(area->column, area->row + SAVED_AREA_STRIP_ROWS * i, area->strips[i]);
    }
}

void free_area(SavedArea* area) {
    if (!area) return;
    // The strips go first, since their pointers are stored in the area.
    for (int i = 0; i < SAVED_AREA_STRIPS && area->strips[i]; ++i) mem_free(area->strips[i]);
    mem_free(area);
}

void restore_area_and_free(SavedArea* area) {
    restore_area(area);
    free_area(area);
}

void reset_frame_buffers() {
    for (FrameBuffer* buffer : fb.buffers) {
        if (!buffer) continue;
        std::memset(buffer->pixels, 0, sizeof buffer->pixels);
        init_frame_buffer_header(buffer);
    }
    // The allocations are kept across the assignment, which would otherwise lose them; draw, shown
    // and the ring return to zero.
    FrameBuffer* kept[2] = {fb.buffers[0], fb.buffers[1]};
    fb = FrameBuffers{};
    fb.buffers[0] = kept[0];
    fb.buffers[1] = kept[1];
}
