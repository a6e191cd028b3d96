#include "resources/memory.h"

#include <cstdlib>

#include "resources/program.h"

void* mem_alloc(size_t size) {
    // A zero-byte request still gives a block of its own, never null.
    void* block = std::malloc(size ? size : 1);
    if (!block) {
        show_error(SJ("メモリーが不足しています 実行を中止します"));
        exit_program(1);
    }
    return block;
}

void mem_free(void* block) { std::free(block); }
