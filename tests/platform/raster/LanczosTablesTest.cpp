// The fixed-point Lanczos tables of one axis: samples that take an earlier sample's weights
// (their centres at the same fraction of a pixel) against every sample's weights worked out
// on its own, for the scales a zoom and a panning view give, at sub-pixel starts, into odd
// sizes and next to the edges where taps fold.

#include "platform/raster/ResampleGeometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace zavoro::platform::raster::resampling;

namespace {

// A table asked for: `count` samples from `start` on, `step` apart, reading sources lo … hi.
struct TableCase {
    const char* name;
    double start, step;
    int count, lo, hi;
};

// The table worked out the plain way: every sample's kernel values over its taps (sinc(x)·sinc(x / 3)
// from 4096 steps per unit, interpolated), normalised, folded onto the edges, rounded to 14 bits with
// the remainder on the largest weight, shifted back from the last source pixel, zero-padded to a
// multiple of 4 taps and (for an even padding) laid out in pairs of samples.
struct PlainTable {
    int count = 0;
    std::vector<int> first;
    std::vector<std::int16_t> w, wide;
};

double plainKernel(double x) {
    constexpr int steps = 4096;
    auto sinc = [](double v) { return v == 0 ? 1.0 : std::sin(M_PI * v) / (M_PI * v); };
    auto at = [&](int i) {
        return i >= 3 * steps ? 0.0 : sinc(double(i) / steps) * sinc(double(i) / steps / 3);
    };
    if (x >= 3) return 0;
    const int i = int(x * steps);
    const double f = x * steps - i, t0 = at(i);
    return t0 + f * (at(i + 1) - t0);
}

PlainTable plainTable(double srcStart, double step, int count, int lo, int hi, int padTo) {
    const double widen = std::max(step, 1.0), support = 3 * widen;
    std::vector<std::vector<double>> folded(static_cast<std::size_t>(count));
    std::vector<int> firsts(static_cast<std::size_t>(count));
    int taps = 0;
    for (int i = 0; i < count; ++i) {
        const double centre = srcStart + (i + 0.5) * step - 0.5;
        const int a = int(std::floor(centre - support)) + 1, b = int(std::floor(centre + support));
        std::vector<double> v;
        double sum = 0;
        for (int k = a; k <= b; ++k) {
            v.push_back(plainKernel(std::abs(k - centre) / widen));
            sum += v.back();
        }
        const int first = std::clamp(a, lo, hi);
        auto& f = folded[std::size_t(i)];
        f.assign(std::size_t(std::clamp(b, lo, hi) - first + 1), 0.0);
        for (int k = a; k <= b; ++k)
            f[std::size_t(std::clamp(k, lo, hi) - first)] += v[std::size_t(k - a)] / sum;
        firsts[std::size_t(i)] = first;
        taps = std::max(taps, int(f.size()));
    }
    PlainTable t;
    t.count = (taps + 3) / 4 * 4;
    const int padded = (count + padTo - 1) / padTo * padTo;
    t.w.assign(std::size_t(padded * t.count), 0);
    for (int i = 0; i < padded; ++i) {
        if (i >= count) {
            t.first.push_back(count ? t.first.back() : lo);
            continue;
        }
        const int first = std::min(firsts[std::size_t(i)], hi - taps + 1),
                  shift = firsts[std::size_t(i)] - first;
        t.first.push_back(first);
        std::int16_t* q = t.w.data() + i * t.count;
        const auto& f = folded[std::size_t(i)];
        int total = 0, largest = shift;
        for (int k = 0; k + shift < taps && k < int(f.size()); ++k) {
            q[k + shift] = std::int16_t(std::lround(f[std::size_t(k)] * (1 << tapBits)));
            total += q[k + shift];
            if (std::abs(q[k + shift]) > std::abs(q[largest])) largest = k + shift;
        }
        q[largest] = std::int16_t(q[largest] + (1 << tapBits) - total);
    }
    if (padTo % 2 == 0)
        for (int i = 0; i < padded; i += 2)
            for (int k = 0; k < t.count; k += 2)
                for (int s = 0; s < 2; ++s)
                    for (int c = 0; c < 4; ++c)
                        for (int j = 0; j < 2; ++j)
                            t.wide.push_back(t.w[std::size_t((i + s) * t.count + k + j)]);
    return t;
}

} // namespace

TEST(RasterLanczosTables, EveryTableIsThePlainlyWorkedOutOne) {
    const TableCase cases[] = {
        {"a recording 1000 wide into 1920, panned", 37.218, 1000.0 / 1920, 1920, 37, 1037},
        {"its height, 562 into 1080, panned", 12.5517, 562.0 / 1080, 1080, 12, 574},
        {"the whole picture enlarged, folding at both edges", 0.0, 1000.0 / 1920, 1920, 0, 999},
        {"a quarter of a pixel before the first", -0.25, 0.75, 101, 0, 75},
        {"enlarged into an odd count", 480.37, 0.5, 1921, 480, 1441},
        {"barely shrunk", 3.3, 1.07, 333, 3, 360},
        {"shrunk 2.5x, folding at the last pixel", 10.3, 2.5, 383, 10, 968},
        {"the camera, 720 into 250, folding at both edges", 0.0, 720.0 / 250, 250, 0, 719},
        {"shrunk 7.3x (many taps)", 5.5, 7.3, 61, 5, 450},
        {"a plane narrower than the taps", 0.1, 0.5, 9, 0, 3},
        {"a single sample", 2.4, 0.9, 1, 0, 4},
    };
    for (const TableCase& c : cases)
        for (int padTo : {1, 2, 4}) {
            const PlainTable want = plainTable(c.start, c.step, c.count, c.lo, c.hi, padTo);
            // twice: the second table is built in the working space the first one left
            for (int pass = 0; pass < 2; ++pass) {
                const FixedTable got = fixedTable(c.start, c.step, c.count, c.lo, c.hi, padTo);
                ASSERT_EQ(got.count, want.count) << c.name;
                EXPECT_TRUE(
                    std::equal(got.first.begin(), got.first.end(), want.first.begin(), want.first.end()))
                    << c.name << ", padded to " << padTo;
                EXPECT_TRUE(std::equal(got.w.begin(), got.w.end(), want.w.begin(), want.w.end()))
                    << c.name << ", padded to " << padTo;
                EXPECT_TRUE(std::equal(got.wide.begin(), got.wide.end(), want.wide.begin(), want.wide.end()))
                    << c.name << ", padded to " << padTo;
            }
        }
}

TEST(RasterLanczosTables, TakingAnEarlierSamplesWeightsGivesTheSameTable) {
    const TableCase cases[] = {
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
    for (const TableCase& c : cases)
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
