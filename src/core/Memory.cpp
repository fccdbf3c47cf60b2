#include "core/Memory.h"

// <cstdlib> first: it is what defines __GLIBC__, which the checks below read.
#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace zavoro::core::memory {

namespace {
// Blocks from this size up are mapped on their own: a 1080p picture is 8 MB, its planes of
// 4:2:0 at least 0.5 MB; smaller blocks stay in the pools, where they are cheap.
constexpr int largeBlockBytes = 512 * 1024;
} // namespace

void returnFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void mapLargeBlocksOnTheirOwn() {
#if defined(__GLIBC__)
    // Setting the threshold also stops the library from raising it on each free.
    mallopt(M_MMAP_THRESHOLD, largeBlockBytes);
#endif
}

} // namespace zavoro::core::memory
