// The frame pool keeps released pictures for the next request of their size, and lets them go
// when asked (once a long run is over).

#include "platform/raster/RasterFrame.h"

#include <gtest/gtest.h>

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
}
