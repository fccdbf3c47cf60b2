// The frame pool keeps released pictures for the next request of their size, and lets them go
// when asked (once a long run is over); a sparse frame takes memory only where it is written.

#include "platform/raster/RasterFrame.h"

#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

using namespace zavoro::platform::raster;

TEST(FramePool, KeepsReleasedPicturesForReuseUntilToldToLetThemGo) {
    FramePool pool(4);
    const std::uint8_t* first = nullptr;
    {
        Frame8 f = pool.frame8(640, 360);
        first = f.bytes();
    }
    EXPECT_GE(pool.idleBytes(), std::size_t(640 * 360 * 4));
    {
        Frame8 again = pool.frame8(640, 360);
        EXPECT_EQ(again.bytes(), first);
        EXPECT_EQ(pool.idleBytes(), 0u);
    }
    pool.releaseIdle();
    EXPECT_EQ(pool.idleBytes(), 0u);
    Frame8 fresh = pool.frame8(320, 180);
    EXPECT_FALSE(fresh.isNull());
    // a kernel's working memory comes back the same way, aligned for vector loads
    const std::uint8_t* planes = nullptr;
    {
        auto scratch = pool.scratch(1000);
        ASSERT_TRUE(scratch);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(scratch.get()) % 64, 0u);
        planes = scratch.get();
    }
    EXPECT_EQ(pool.scratch(1000).get(), planes);
    // a region a little smaller or larger than the last gets the same memory back
    {
        auto last = pool.scratch(700'000);
        planes = last.get();
    }
    EXPECT_EQ(pool.scratch(699'000).get(), planes);
    EXPECT_EQ(pool.scratch(701'000).get(), planes);
}

// A sparse frame reads transparent everywhere and takes memory only under what is drawn on it.
TEST(FramePool, ASparseFrameHoldsMemoryOnlyWhereItIsWritten) {
    const int w = 1920, h = 1080;
    Frame8 f = FramePool::sparseFrame8(w, h);
    ASSERT_FALSE(f.isNull());
    EXPECT_EQ(f.stride() % 64, 0);
    const long page = sysconf(_SC_PAGESIZE);
    const std::size_t bytes = std::size_t(f.stride()) * std::size_t(h);
    auto resident = [&] {
        std::vector<unsigned char> in((bytes + std::size_t(page) - 1) / std::size_t(page));
        EXPECT_EQ(mincore(f.bytes(), bytes, in.data()), 0);
        return std::count_if(in.begin(), in.end(), [](unsigned char c) { return c & 1; });
    };
    EXPECT_EQ(resident(), 0);
    // a 250 × 250 picture drawn near a corner
    for (int y = 800; y < 1050; ++y)
        std::memset(f.row(y) + 1650 * 4, 0xFF, 250 * 4);
    const long touched = resident();
    EXPECT_GE(touched, 250);
    EXPECT_LE(touched, 2 * 250); // a row of it spans at most two pages
    for (int y = 0; y < h; y += 37)
        for (int x = 0; x < 1650; x += 101)
            ASSERT_EQ(f.row(y)[4 * x + 3], 0) << x << ", " << y;
}
