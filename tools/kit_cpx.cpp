// novari-kit cpx: compressed blocks to and from plain files.
#include <cstdlib>
#include <cstring>

#include "resources/block_codec.h"
#include "tools/kit.h"

namespace {

// The output is checked first, then the block is read, recognised and decoded in memory. The
// output is written only after a full decode, so a damaged block leaves the old file alone.
int cpx_decode(const char* in_path, const char* out_path) {
    if (!kit_check_output(out_path)) return 1;
    unsigned char* block = nullptr;
    size_t block_size = 0;
    if (!kit_read_file(in_path, &block, &block_size, KIT_MAX_BLOCK))
        return kit_fail("cannot read %s", in_path);
    // The kind is needed just to tell a block from other data; block_decoded_size and decode_block
    // are given the bytes again and not the kind.
    int kind = block_kind(block, block_size);
    if (kind == BLOCK_NONE) {
        std::free(block);
        return kit_fail("%s: not a compressed block", in_path);
    }
    if (block_size > KIT_MAX_BLOCK) block_size = KIT_MAX_BLOCK;  // what follows cannot belong to the block
    uint16_t size = block_decoded_size(block, block_size);
    // The size comes from the block and may be 0; one byte is then allocated so that there is
    // still a buffer to pass on and free.
    auto* data = static_cast<unsigned char*>(std::malloc(size ? size : 1));
    // A block that says it holds nothing decodes to nothing, like the game.
    bool ok = size == 0 || decode_block(data, size, block, block_size) == size;
    std::free(block);
    if (!ok) {
        std::free(data);
        return kit_fail("%s: damaged compressed block", in_path);
    }
    // A size of 0 still goes through the write, so an empty block yields an empty output file.
    bool written = kit_write_file(out_path, data, size);
    std::free(data);
    return written ? 0 : kit_write_failed(out_path);
}

// Takes at most BLOCK_MAX_DECODED_SIZE bytes. Longer input is refused, not cut, because one block
// could not give it all back.
int cpx_encode(const char* in_path, const char* out_path, int kind, BlockMethod method) {
    if (!kit_check_output(out_path)) return 1;
    unsigned char* data = nullptr;
    size_t size = 0;
    if (!kit_read_file(in_path, &data, &size, BLOCK_MAX_DECODED_SIZE))
        return kit_fail("cannot read %s", in_path);
    if (size > BLOCK_MAX_DECODED_SIZE) {
        std::free(data);
        return kit_fail("%s: more than %zu bytes, a block holds at most %zu", in_path, BLOCK_MAX_DECODED_SIZE,
                        BLOCK_MAX_DECODED_SIZE);
    }
    // The buffer is sized by block_encode_bound, since the encoded form need not be smaller than
    // the input.
    size_t capacity = block_encode_bound(size);
    auto* block = static_cast<unsigned char*>(std::malloc(capacity));
    size_t block_size = encode_block(block, capacity, data, size, kind, method);
    std::free(data);
    // A block_size of 0 means nothing was encoded. The && then skips the write, so out_path is not
    // replaced by an empty file.
    bool written = block_size && kit_write_file(out_path, block, block_size);
    std::free(block);
    return written ? 0 : kit_write_failed(out_path);
}

}  // namespace

int kit_cpx(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "decode") == 0) return cpx_decode(argv[2], argv[3]);
    if (argc >= 4 && std::strcmp(argv[1], "encode") == 0) {
        int kind = BLOCK_LONG;
        BlockMethod method = BLOCK_COMPRESSED;
        // The options may stand anywhere after "encode", as with hgo compile.
        const char* files[2] = {};
        // Counts the file names, with 3 standing for "too many". Since only 2 leads to encoding,
        // one name or three both fall through to the usage message. A lone "-" lacks the second
        // dash of an option and so counts as a file.
        int file_count = 0;
        for (int i = 2; i < argc; ++i) {
            if (std::strcmp(argv[i], "--short") == 0)
                kind = BLOCK_SHORT;
            else if (std::strcmp(argv[i], "--stored") == 0)
                method = BLOCK_STORED;
            else if (argv[i][0] == '-' && argv[i][1] == '-')
                return kit_usage_error("cpx encode: unknown option '%s'", argv[i]);
            else if (file_count < 2)
                files[file_count++] = argv[i];
            else
                file_count = 3;
        }
        if (file_count == 2) return cpx_encode(files[0], files[1], kind, method);
    }
    return kit_fail("usage: cpx decode IN OUT | cpx encode IN OUT [--short] [--stored]");
}
