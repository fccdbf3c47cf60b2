// Giving freed memory back: large blocks are mapped on their own whatever was freed before, and
// what a run freed in the pools leaves the process's resident memory when asked.

#include "core/Memory.h"

#include <gtest/gtest.h>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

std::size_t residentBytes() {
    long pages = 0, resident = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return std::size_t(resident) * std::size_t(sysconf(_SC_PAGESIZE));
}

// Allocated and written, in a way the compiler cannot leave out.
void* touched(std::size_t bytes) {
    void* p = std::malloc(bytes);
    std::memset(p, 1, bytes);
    asm volatile("" : : "r"(p) : "memory");
    return p;
}

constexpr std::size_t MB = std::size_t(1) << 20;

TEST(Memory, LargeBlocksStayMappedOnTheirOwnAfterABiggerOneWasFreed) {
    zavoro::core::memory::mapLargeBlocksOnTheirOwn();
    // The picture is larger than all that the pools hold free (what earlier tests in this process
    // left there could serve a smaller one), so only a mapping of its own or a grown pool can hold it.
    const std::size_t pictureBytes = std::max(2 * MB, mallinfo2().fordblks + MB);
    // Left to itself, the C library raises its threshold to the size of a mapped block once it
    // is freed (a block of up to 32 MB), and serves the next blocks below that size from its pools.
    if (2 * pictureBytes > 32 * MB) GTEST_SKIP() << "the pools hold too much free memory to show it";
    std::free(touched(2 * pictureBytes));
    const std::size_t mappedBefore = mallinfo2().hblkhd;
    void* picture = touched(pictureBytes);
    EXPECT_GE(mallinfo2().hblkhd, mappedBefore + pictureBytes);
    std::free(picture);
    EXPECT_LT(mallinfo2().hblkhd, mappedBefore + pictureBytes);
}

TEST(Memory, WhatARunFreedBetweenLiveBlocksLeavesTheResidentMemory) {
    // Every other block stays: the freed ones lie between live ones, where freeing them alone
    // gives nothing back.
    std::vector<void*> blocks;
    for (int i = 0; i < 1600; ++i)
        blocks.push_back(touched(96 * 1024));
    for (std::size_t i = 0; i < blocks.size(); i += 2)
        std::free(blocks[i]);
    const std::size_t before = residentBytes();
    zavoro::core::memory::returnFreedMemory();
    const std::size_t after = residentBytes();
    EXPECT_LT(after + 50 * MB, before)
        << "resident " << before / MB << " MB before, " << after / MB << " after";
    for (std::size_t i = 1; i < blocks.size(); i += 2)
        std::free(blocks[i]);
}

} // namespace
