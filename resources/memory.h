// Memory that never comes back empty-handed.
#pragma once

#include <cstddef>

// A block from the heap; when there is none the player is told and the
// program ends with code 1, so callers never test for null.
void* mem_alloc(size_t size);
void mem_free(void* block);
