// What a screen recording keeps when the encoder cannot make every picture of the rate asked:
// a whole rate that divides the one asked, every k-th tick of its grid and none at random,
// chosen from what the encoder makes and raised while recording when the writer gives up too
// many pictures.

#include "capture/FramePacing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zavoro::capture;

namespace {

// The first `ticks` ticks of the asked grid, "x" where a picture is taken, "." where not, for a
// capture that takes every kept tick (`late` lists ticks at which it wakes up late, past the
// next kept one: it skips to the one after, never off the grid).
std::string pattern(int step, int ticks, const std::vector<int>& late = {}) {
    std::string out(std::size_t(ticks), '.');
    std::int64_t tick = 0;
    while (tick < ticks) {
        for (int l : late)
            if (l == tick) tick = nextKeptTick(tick + step, step); // the one due was missed
        if (tick >= ticks) break;
        out[std::size_t(tick)] = 'x';
        tick = nextKeptTick(tick + 1, step);
    }
    return out;
}

} // namespace

TEST(FramePacing, TheEncodersPaceGivesAnEvenWholeRate) {
    struct Case {
        int asked;
        double encoderKeeps; // pictures a second
        int fps;
        const char* kept; // the first twelve ticks of the asked grid
    };
    const Case cases[] = {
        {60, 75.0, 60, "xxxxxxxxxxxx"}, {60, 60.0, 60, "xxxxxxxxxxxx"}, {60, 45.0, 30, "x.x.x.x.x.x."},
        {60, 30.0, 30, "x.x.x.x.x.x."}, {60, 25.0, 20, "x..x..x..x.."}, {60, 16.0, 15, "x...x...x..."},
        {60, 11.0, 10, "x.....x....."}, {30, 29.0, 15, "x.x.x.x.x.x."}, {30, 12.0, 10, "x..x..x..x.."},
        {24, 20.0, 12, "x.x.x.x.x.x."}, {60, 0.5, 1, "x..........."},   {60, 0.0, 1, "x..........."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.asked) + " asked, the encoder keeps " + std::to_string(c.encoderKeeps));
        const int step = keptFrameStep(c.asked, c.encoderKeeps);
        EXPECT_EQ(c.asked / step, c.fps);
        EXPECT_EQ(c.asked % step, 0);
        EXPECT_EQ(pattern(step, 12), c.kept);
    }
    // A capture that wakes up late stays on the grid: the next picture is the next kept tick.
    EXPECT_EQ(pattern(2, 12, {2}), "x...x.x.x.x.");
    EXPECT_EQ(pattern(3, 12, {0}), "...x..x..x..");
}

TEST(FramePacing, ARecordingThatKeepsLosingPicturesSlowsDownEvenlyAndStaysThere) {
    struct Window {
        std::int64_t due, lost;
    };
    struct Case {
        const char* name;
        int asked, step;
        std::vector<Window> seconds; // one window a second
        int fps;                     // after them
    };
    const std::vector<Case> cases = {
        {"keeps pace", 60, 1, {{60, 0}, {60, 0}, {60, 3}, {60, 5}, {60, 0}}, 60},
        {"losses only in the first two seconds", 60, 1, {{60, 40}, {60, 40}, {60, 2}}, 60},
        {"one bad second", 60, 1, {{60, 0}, {60, 0}, {60, 30}, {60, 0}, {60, 30}}, 60},
        {"keeps 40 of 60", 60, 1, {{60, 20}, {60, 20}, {60, 20}, {60, 20}}, 30},
        {"keeps 22 of 60: half the rate, then on", 60, 1, {{60, 38}, {60, 38}, {60, 38}, {60, 38}}, 30},
        {"keeps 22 of 60, and of the half",
         60,
         1,
         {{60, 38}, {60, 38}, {60, 38}, {60, 38}, {30, 8}, {30, 8}},
         15},
        {"at 30, keeps 25", 60, 2, {{30, 5}, {30, 5}, {30, 5}, {30, 5}}, 20},
        {"slowed, then calm again",
         60,
         1,
         {{60, 30}, {60, 30}, {60, 30}, {60, 30}, {30, 0}, {30, 0}, {30, 0}},
         30},
        {"a stall of two seconds halves the rate, no more",
         60,
         2,
         {{30, 0}, {30, 0}, {30, 30}, {30, 29}, {15, 0}, {15, 0}},
         15},
        {"nothing kept: half the rate at a time",
         30,
         1,
         {{30, 30}, {30, 30}, {30, 30}, {30, 30}, {15, 15}, {15, 15}},
         6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PaceWatch watch(c.asked, c.step);
        for (const Window& w : c.seconds)
            watch.next(w.due, w.lost, 1.0);
        EXPECT_EQ(watch.fps(), c.fps);
        EXPECT_EQ(c.asked % watch.step(), 0);
    }
}
