// The fixed-point Lanczos tables of one axis: samples that take an earlier sample's weights
// (their centres at the same fraction of a pixel) against every sample's weights worked out
// on its own, for the scales a zoom and a panning view give, at sub-pixel starts, into odd
// sizes and next to the edges where taps fold.

#include "platform/raster/ResampleGeometry.h"

#include <gtest/gtest.h>

using namespace zavoro::platform::raster::resampling;

TEST(RasterLanczosTables, TakingAnEarlierSamplesWeightsGivesTheSameTable) {
    struct Case {
        const char* name;
        double start, step;
        int count, lo, hi;
    };
    const Case cases[] = {
        {"enlarged 2x, panned between pixels", 480.37, 0.5, 1921, 480, 1441},
        {"enlarged 2x, half a pixel in", 0.25, 0.5, 960, 0, 479},
        {"enlarged 1.6x (eighths of a pixel)", 123.456, 0.625, 1537, 123, 1084},
        {"enlarged by a third", 7.1, 1.0 / 3, 301, 7, 108},
        {"an odd zoom", 351.77, 0.7301, 1079, 351, 1140},
        {"shrunk 2.5x", 10.3, 2.5, 383, 10, 968},
        {"shrunk 4x, its taps folding at both edges", 0.0, 4.0, 97, 0, 387},
        {"across the first pixels", -3.4, 0.5, 45, 0, 19},
        {"reaching past the last pixel", 900.2, 0.5, 301, 900, 1049},
        {"a plane narrower than the taps", 0.1, 0.5, 9, 0, 3},
    };
    for (const Case& c : cases)
        for (int padTo : {1, 4}) {
            const FixedTable reused = fixedTable(c.start, c.step, c.count, c.lo, c.hi, padTo, true);
            const FixedTable own = fixedTable(c.start, c.step, c.count, c.lo, c.hi, padTo, false);
            EXPECT_EQ(reused.count, own.count) << c.name;
            EXPECT_EQ(reused.first, own.first) << c.name;
            EXPECT_EQ(reused.w, own.w) << c.name << ", padded to " << padTo;
            EXPECT_EQ(reused.wide, own.wide) << c.name << ", padded to " << padTo;
            // every sample's weights sum to one in 14 bits
            for (std::size_t i = 0; i < std::size_t(c.count); ++i) {
                int sum = 0;
                for (int k = 0; k < own.count; ++k)
                    sum += own.w[i * std::size_t(own.count) + std::size_t(k)];
                ASSERT_EQ(sum, 1 << tapBits) << c.name << ", sample " << i;
            }
        }
}
