#include "compositing/MagicZoomResolver.h"
#include "compositing/ClipZoom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace zavoro;
using namespace zavoro::compositing;
using timeline::MagicZoomSegment;

namespace {

MagicZoomSegment segment(double start, double end, std::vector<MagicZoomSegment::ZoomKeyframe> keys) {
    MagicZoomSegment s;
    s.startTime = start;
    s.endTime = end;
    s.keyframes = std::move(keys);
    return s;
}

// Zooms in to `scale` at `center` for the middle of [start, end].
MagicZoomSegment zoom(double start, double end, timeline::Point center, double scale) {
    return segment(
        start, end,
        {{start, center, 1.0}, {start + 0.3, center, scale}, {end - 0.3, center, scale}, {end, center, 1.0}});
}

TEST(MagicZoomState, InvalidSegmentsAreIgnoredWhole) {
    EXPECT_FALSE(resolveMagicZoomState({}, 1.0));
    const double inf = std::numeric_limits<double>::infinity();
    auto badScale = zoom(0, 4, {0.3, 0.3}, 2);
    badScale.keyframes[2].scale = 0;
    auto badTime = zoom(0, 4, {0.3, 0.3}, 2);
    badTime.keyframes[1].time = inf;
    auto reversed = zoom(0, 4, {0.3, 0.3}, 2);
    reversed.startTime = 5;
    for (const auto& s : {badScale, badTime, reversed, segment(0, 4, {})}) {
        EXPECT_FALSE(isValidMagicZoomSegment(s));
        EXPECT_FALSE(resolveMagicZoomState({s}, 2.0));
    }
}

TEST(MagicZoomState, OverlapsBoundsAndBridgedGaps) {
    const auto a = zoom(0, 4, {0.2, 0.2}, 2.0);
    const auto b = zoom(2, 6, {0.8, 0.8}, 3.0);
    // overlap: the earlier start decides; equal starts: the earlier in the list
    EXPECT_DOUBLE_EQ(resolveMagicZoomState({b, a}, 3.0)->center.x, 0.2);
    const auto a2 = zoom(0, 4, {0.6, 0.6}, 2.0);
    EXPECT_DOUBLE_EQ(resolveMagicZoomState({a2, a}, 2.0)->center.x, 0.6);

    // a gap of exactly 1.2 s is bridged: constant larger scale, centre eased, halfway at the midpoint
    const auto p = zoom(0, 4, {0.2, 0.4}, 2.0);
    const auto n = zoom(5.2, 8, {0.6, 0.8}, 3.0);
    for (double t : {4.1, 4.6, 5.1}) {
        const auto z = resolveMagicZoomState({p, n}, t);
        ASSERT_TRUE(z) << t;
        EXPECT_DOUBLE_EQ(z->scale, 3.0);
    }
    const auto mid = resolveMagicZoomState({p, n}, 4.6);
    EXPECT_NEAR(mid->center.x, 0.4, 1e-12);
    EXPECT_NEAR(mid->center.y, 0.6, 1e-12);
    // at the segment's own end its state (steered toward the next) is used, not the bridge
    const auto end = resolveMagicZoomState({p, n}, 4.0);
    EXPECT_NEAR(end->center.x, 0.6, 1e-12);
    const double z4 = p.zoomState(4.0)->scale;
    EXPECT_NEAR(end->scale, z4 + (std::max(z4, 3.0) - z4) * 0.18, 1e-12);
    // a longer gap is not bridged
    const auto far = zoom(5.2001, 8, {0.6, 0.8}, 3.0);
    EXPECT_FALSE(resolveMagicZoomState({p, far}, 4.6));
}

TEST(MagicZoomState, ZoomOutStartAndCameraScale) {
    EXPECT_DOUBLE_EQ(zoomOutStartTime(zoom(0, 4, {0.5, 0.5}, 2)), 3.7);
    EXPECT_DOUBLE_EQ(zoomOutStartTime(segment(0, 4, {{0, {0.5, 0.5}, 1.0}})), 3.0);
    struct Case {
        std::optional<double> z;
        double b, expected;
    } cases[] = {
        {1.2, 2.0, 1.5}, {1.4, 2.0, 1.0}, {3.0, 2.0, 1.0}, {1.2, 1.39, 1.39}, {std::nullopt, 2.0, 2.0}};
    for (const Case& c : cases)
        EXPECT_NEAR(zoomAdjustedCameraScale(c.z, c.b, 1.4), c.expected, 1e-12);
}

TEST(ClipZoomEffects, RampsHoldsAndTheExtentIsKept) {
    auto effect = [](double start, double duration, double scale) {
        timeline::ClipEffect e;
        e.startTime = start;
        e.duration = duration;
        e.zoomScale = scale;
        return std::vector<timeline::ClipEffect>{e};
    };
    // 1 s: half-second ramps, no hold; 10 s: 1 s ramps and an 8 s hold
    EXPECT_DOUBLE_EQ(clipZoomEffectScale(effect(0, 1, 2), 0.5), 2.0);
    EXPECT_DOUBLE_EQ(clipZoomEffectScale(effect(0, 1, 2), 0.25), 1.5);
    EXPECT_DOUBLE_EQ(clipZoomEffectScale(effect(0, 10, 2), 0.5), 1.5);
    EXPECT_DOUBLE_EQ(clipZoomEffectScale(effect(0, 10, 2), 5), 2.0);
    EXPECT_DOUBLE_EQ(clipZoomEffectScale(effect(0, 10, 2), 10), 1.0); // over at its end
    EXPECT_DOUBLE_EQ(clipZoomEffectScale(effect(0, 10, 2), 0), 1.0);  // at its start: 1, skipped
    EXPECT_DOUBLE_EQ(clipZoomEffectScale(effect(0, 0.01, 3), 0.009),
                     1 + 2 * (1 - std::pow(2 - 2 * 0.9, 3) / 2));
    // zoomed 2×: the layer keeps its extent and shows the centred half of the picture
    const QRectF extent(100, 50, 400, 200);
    EXPECT_EQ(applyClipZoomEffects(extent, effect(0, 10, 2), 5), QRectF(200, 100, 200, 100));
    EXPECT_EQ(applyClipZoomEffects(extent, effect(0, 10, 1), 5), extent);
    // a rectangle of the picture (a face, the cursor) moves and grows about the same centre
    EXPECT_EQ(zoomedRect(QRectF(250, 125, 100, 50), extent, 2), QRectF(200, 100, 200, 100));
}

TEST(ZoomClips, LatestStartWinsAndRampsEase) {
    using E = timeline::CameraZoomClipData::CameraZoomEasing;
    const auto list = zoomClipList({{0, 10, 2.0, 0, E::linear},
                                    {4, 2, 3.0, 0, E::linear},
                                    {20, 4, 0.8, 0, E::linear},
                                    {30, 4, 2.0, 0, E::spring}});
    EXPECT_DOUBLE_EQ(activeZoomClip(list, 5)->targetScale, 3.0); // the later start decides while both run
    EXPECT_DOUBLE_EQ(zoomClipFactor(list, 0.5), 1.5);
    EXPECT_DOUBLE_EQ(zoomClipFactor(list, 5), 3.0);
    EXPECT_DOUBLE_EQ(zoomClipFactor(list, 21), 1.0); // below 1 never zooms out
    EXPECT_DOUBLE_EQ(zoomClipFactor(list, 15), 1.0);
    double peak = 0;
    for (double t = 30; t < 31; t += 0.01)
        peak = std::max(peak, zoomClipFactor(list, t));
    EXPECT_GT(peak, 2.0); // the spring overshoots, then settles
    EXPECT_DOUBLE_EQ(zoomClipFactor(list, 32), 2.0);
}

TEST(OverlayLookup, WindowedWalkStopsAtTheLongestDuration) {
    std::vector<OverlayClipInfo> clips;
    for (auto [start, duration] : {std::pair{0.0, 1.0}, {0.5, 10.0}, {3.0, 2.0}, {4.0, 0.5}, {4.0, 3.0}}) {
        OverlayClipInfo c;
        c.startTime = start;
        c.duration = duration;
        clips.push_back(c);
    }
    const auto list = overlayClipList(clips);
    auto starts = [&](double t) {
        std::vector<std::pair<double, double>> out;
        for (const auto* c : activeOverlayClips(list, t))
            out.emplace_back(c->startTime, c->duration);
        return out;
    };
    EXPECT_EQ(starts(4.2),
              (std::vector<std::pair<double, double>>{{0.5, 10.0}, {3.0, 2.0}, {4.0, 0.5}, {4.0, 3.0}}));
    EXPECT_EQ(starts(1.0), (std::vector<std::pair<double, double>>{{0.5, 10.0}}));
    EXPECT_TRUE(starts(-1).empty());
    // a window shorter than a clip's length misses it: the list's own longest duration is the bound
    std::vector<OverlayClipInfo> one{clips[1], clips[2]};
    EXPECT_EQ(overlayClipList(one).maxDuration(), 10.0);
}

TEST(ClipLookups, KeyframesBecomeMoveEventsInTheirOrder) {
    const auto s = segment(0, 4, {{3, {0.1, 0.2}, 2}, {1, {0.3, 0.4}, 1}, {2, {0.5, 0.6}, 1.5}});
    const auto events = keyframesAsCursorEvents(s);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].timestamp, 3);
    EXPECT_EQ(events[1].position, (timeline::Point{0.3, 0.4}));
    EXPECT_EQ(events[2].eventType, timeline::CursorEvent::EventType::move);
    using P = timeline::CameraPositionClipData::CameraPositionEasing;
    EXPECT_DOUBLE_EQ(applyCameraPositionEasing(P::snappy, 0.5), 0.875);
    EXPECT_DOUBLE_EQ(applyCameraPositionEasing(P::spring, 1.0), 1.0);
    EXPECT_DOUBLE_EQ(applyCameraPositionEasing(P::easeInOut, 0.25), 0.125);
}

} // namespace
