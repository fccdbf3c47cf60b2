/*
 * Checks how recorded pointer samples become what is drawn: a position between samples, a fading
 * trail and a pointer picture. CursorAnimator turns events, a movement style and a time into a
 * point in 0 to 1 coordinates. CursorOverlayBuilder maps such points into a rectangle and returns
 * the trail as a cropped frame with its origin. Pictures come from the recording's folder or from
 * built-in art, and a builder remembers the folder it has read, so there the order of calls
 * matters.
 */
#include "compositing/SyntheticCursor.h"
#include "platform/raster/Blend.h"
#include "platform/raster/Masks.h"

#include <QDir>
#include <QTemporaryDir>

#include <cstring>

#include <gtest/gtest.h>

using namespace zavoro;
using namespace zavoro::compositing;
using timeline::CursorMovementStyle;
using Type = timeline::CursorEvent::EventType;

namespace {

CursorEvent event(double t, double x, double y, Type type = Type::move) {
    CursorEvent e;
    e.timestamp = t;
    e.position = {x, y};
    e.eventType = type;
    return e;
}

const CursorMovementStyle allStyles[] = {CursorMovementStyle::easy, CursorMovementStyle::normal,
                                         CursorMovementStyle::tension, CursorMovementStyle::raw};

TEST(SyntheticCursor, PositionsAcrossGapsClicksAndStyles) {
    // With no events the two position functions differ: the animator gives the centre, the linear
    // one the top left corner. The index is 0 even though no such element exists, so a caller has
    // to rule out an empty list before using it.
    EXPECT_EQ(CursorAnimator::cursorPosition({}, CursorMovementStyle::normal, 1), QPointF(0.5, 0.5));
    EXPECT_EQ(linearCursorPosition({}, 1), QPointF(0, 0));
    EXPECT_EQ(findCursorEventIndex({}, 1), 0);
    // two samples 0.2 s apart: hold, then jump
    const std::vector<CursorEvent> gap{event(0, 0.1, 0.1), event(0.2, 0.9, 0.9)};
    // The jump comes exactly at the later sample's time and in no style before it: 0.15 still
    // gives the first point, 0.2 the second.
    for (auto style : allStyles) {
        EXPECT_EQ(CursorAnimator::cursorPosition(gap, style, 0.15), QPointF(0.1, 0.1));
        EXPECT_EQ(CursorAnimator::cursorPosition(gap, style, 0.2), QPointF(0.9, 0.9));
    }
    // raw moves linearly between close samples; a single event holds everywhere
    const std::vector<CursorEvent> close{event(0, 0.1, 0.1), event(0.1, 0.3, 0.5), event(0.2, 0.3, 0.9)};
    const QPointF half = CursorAnimator::cursorPosition(close, CursorMovementStyle::raw, 0.05);
    EXPECT_NEAR(half.x(), 0.2, 1e-12);
    EXPECT_NEAR(half.y(), 0.3, 1e-12);
    EXPECT_EQ(CursorAnimator::cursorPosition({event(1, 0.4, 0.6)}, CursorMovementStyle::easy, 7),
              QPointF(0.4, 0.6));
    // next to a click every style draws the straight line
    const std::vector<CursorEvent> click{event(0, 0.0, 0.0), event(0.1, 0.1, 0.1),
                                         event(0.2, 0.3, 0.1, Type::click), event(0.3, 0.3, 0.4)};
    // 0.15 is halfway from (0.1, 0.1) to the click at (0.3, 0.1). A curve would be bent by the
    // point after the click, at y 0.4; a y of exactly 0.1 shows the straight line.
    for (auto style : allStyles) {
        const QPointF p = CursorAnimator::cursorPosition(click, style, 0.15);
        EXPECT_NEAR(p.x(), 0.2, 1e-12);
        EXPECT_NEAR(p.y(), 0.1, 1e-12);
    }
    // a fast move is drawn with tension 0.92 whatever the style: all styles agree
    const std::vector<CursorEvent> fast{event(0, 0.0, 0.0), event(0.1, 0.5, 0.0), event(0.2, 0.5, 0.5),
                                        event(0.3, 0.9, 0.5)};
    // From 0.1 to 0.2 the pointer covers 0.5 in a tenth of a second, against 0.01 in the slow list
    // below.
    const QPointF easyFast = CursorAnimator::cursorPosition(fast, CursorMovementStyle::easy, 0.15);
    const QPointF tenseFast = CursorAnimator::cursorPosition(fast, CursorMovementStyle::tension, 0.15);
    EXPECT_NEAR(easyFast.x(), tenseFast.x(), 1e-12);
    // a slow one keeps each style's own tension
    const std::vector<CursorEvent> slow{event(0, 0.0, 0.0), event(0.1, 0.01, 0.0), event(0.2, 0.01, 0.01),
                                        event(0.3, 0.02, 0.01)};
    // Both ends of this stretch have x 0.01, so a straight line would give the same x in every
    // style; the difference comes from the curve's tension alone.
    EXPECT_NE(CursorAnimator::cursorPosition(slow, CursorMovementStyle::easy, 0.15).x(),
              CursorAnimator::cursorPosition(slow, CursorMovementStyle::tension, 0.15).x());
}

TEST(SyntheticCursor, TrailDotsFadeAndShrink) {
    timeline::CursorSettings s;
    s.trailOpacity = 1.0;
    const QRectF rect(0, 0, 200, 100);
    // The newest point gets no dot, so a single point leaves nothing to draw.
    EXPECT_FALSE(CursorOverlayBuilder::renderTrail({{0.5, 0.5}}, s, rect, 20));
    // five points: four dots (2 to 5) at 0.8, 0.6, 0.4, 0.2 with radii 0.27 ... 0.18 × size
    std::vector<QPointF> pts{{0.1, 0.5}, {0.2, 0.5}, {0.4, 0.5}, {0.6, 0.5}, {0.8, 0.5}};
    auto trail = CursorOverlayBuilder::renderTrail(pts, s, rect, 100);
    ASSERT_TRUE(trail);
    // Takes a canvas position, moves it into the cropped frame by the origin and reads the fourth
    // byte, alpha.
    auto alphaAt = [&](QPointF p) {
        const QPoint q = (p - QPointF(trail->origin)).toPoint();
        return int(trail->frame.row(q.y())[q.x() * 4 + 3]);
    };
    EXPECT_NEAR(alphaAt({40, 50}), 204, 6); // 0.8 at the centre of dot 2 (the newest point is not drawn)
    EXPECT_NEAR(alphaAt({160, 50}), 51, 3); // 0.2 at dot 5
    // Pixel 53 has its centre at 53.5, which is 13.5 from the dot's centre at 40. That is half of
    // the radius 27, so half of 204 remains, about 102.
    EXPECT_NEAR(alphaAt({40 + 13, 50}), 204 * (1 - 13.5 / 27.0), 4); // radius 0.27 × 100
    // The frame is cropped to the dots: it starts one radius left of the first dot and ends at
    // most a pixel past the last one, whose radius is 18.
    EXPECT_EQ(trail->origin.x(), 40 - 27);
    EXPECT_LE(trail->origin.x() + trail->frame.width(), 160 + 18 + 1);
}

namespace {
// Each dot laid with a mask of the whole trail's area: what the trail is drawn as, one dot's
// pixels at a time.
platform::raster::Frame8 trailWithWholeAreaMasks(const std::vector<QPointF>& points, double opacity,
                                                 QRectF rect, double size, QRect area) {
    platform::raster::Frame8 out = platform::raster::FramePool::shared().frame8(area.width(), area.height());
    const double n = double(points.size());
    for (std::size_t i = 1; i < points.size(); ++i) {
        const double o = (1 - double(i) / n) * opacity;
        // The cut-off, the fade, the radius and the drawing order all have to follow renderTrail,
        // or the bytes differ where dots overlap.
        if (o <= 0.01) continue;
        const QPointF c(rect.x() + points[i].x() * rect.width(), rect.y() + points[i].y() * rect.height());
        const double r = 0.3 * size * (1 - 0.5 * double(i) / n);
        platform::raster::fillMasked(
            out, *platform::raster::radialMask(area.size(), c - QPointF(area.topLeft()), r), {0, 0},
            {1, 1, 1, 1}, o);
    }
    return out;
}
} // namespace

TEST(SyntheticCursor, TrailDotsAreTheSameBytesAsWithMasksOfTheWholeArea) {
    timeline::CursorSettings s;
    s.trailOpacity = 0.7;
    // Fractional edges and sizes put the dots' centres between pixels, where a mask shifted by a
    // fraction would change bytes.
    const QRectF rect(13.25, 7.5, 640.5, 360.25);
    const std::vector<std::vector<QPointF>> trails{
        {{0.1, 0.5}, {0.2, 0.5}, {0.4, 0.5}, {0.6, 0.5}, {0.8, 0.5}},                        // apart
        {{0.5, 0.5}, {0.503, 0.501}, {0.507, 0.503}, {0.511, 0.504}, {0.516, 0.507}},        // overlapping
        {{0.0, 0.0}, {0.001, 0.9999}, {0.9999, 0.0013}, {0.3337, 0.6671}, {0.7771, 0.1234}}, // sub-pixel, far
    };
    for (double size : {7.3, 48.0, 131.7})
        for (const auto& pts : trails) {
            const auto trail = CursorOverlayBuilder::renderTrail(pts, s, rect, size);
            ASSERT_TRUE(trail);
            // The reference borrows the trail's own origin and size, so this compares pixel
            // values; where the box lies is checked in the test before.
            const platform::raster::Frame8 want = trailWithWholeAreaMasks(
                pts, s.trailOpacity, rect, size,
                QRect(trail->origin, QSize(trail->frame.width(), trail->frame.height())));
            for (int y = 0; y < want.height(); ++y)
                ASSERT_EQ(std::memcmp(trail->frame.row(y), want.row(y), std::size_t(want.width()) * 4), 0)
                    << "size " << size << ", row " << y;
        }
}

TEST(SyntheticCursor, RecordingPicturesFallBackToOurOwn) {
    QTemporaryDir dir;
    QImage three(16, 16, QImage::Format_ARGB32_Premultiplied);
    three.fill(Qt::red);
    ASSERT_TRUE(three.save(QDir(dir.path()).filePath("cursor_3.png")));
    CursorOverlayBuilder builder;
    const auto arrow = builder.cursorImage(timeline::CursorType::arrow, dir.path());
    const auto hand = builder.cursorImage(timeline::CursorType::hand, dir.path());
    ASSERT_TRUE(arrow);
    ASSERT_TRUE(hand);
    // The folder holds only cursor_3.png, which serves neither of these types, so both fall back
    // to built-in art although one recorded picture was read.
    EXPECT_FALSE(arrow->fromRecording);
    EXPECT_FALSE(hand->fromRecording);
    EXPECT_EQ(builder.recordingImageCount(), 1);
    // the same folder again does not read the disk: a new picture there goes unseen
    three.save(QDir(dir.path()).filePath("cursor_0.png"));
    EXPECT_FALSE(builder.cursorImage(timeline::CursorType::arrow, dir.path())->fromRecording);
    // A new builder has read nothing yet, so it finds the cursor_0.png saved since, the arrow's
    // picture.
    CursorOverlayBuilder fresh;
    EXPECT_TRUE(fresh.cursorImage(timeline::CursorType::arrow, dir.path())->fromRecording);
    // our own art puts the arrow's tip and the hand's fingertip at their hot spots
    const QImage a = CursorOverlayBuilder::builtInCursorImage(timeline::CursorType::arrow);
    // The tip at (12, 23) is painted, and a point 4 left and 5 above it is clear, so the art does
    // not spill past its hot spot there.
    EXPECT_GT(qAlpha(a.pixel(12, 23)), 0);
    EXPECT_EQ(qAlpha(a.pixel(8, 18)), 0);
    const QImage h = CursorOverlayBuilder::builtInCursorImage(timeline::CursorType::hand);
    EXPECT_GT(qAlpha(h.pixel(22, 3)), 0);
    EXPECT_EQ(qAlpha(h.pixel(10, 3)), 0);
}

} // namespace
