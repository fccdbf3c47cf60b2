/*
 * Checks the drawing and geometry helpers of the compositors by calling them directly on small
 * inputs. Pictures are judged by single pixels, and crops, radii and keys by exact values that can
 * be worked out by hand. Many of the cases sit at the edges of the ranges: NaN, infinity, zero
 * sizes, empty lists and times outside the keyframes.
 */
#include "compositing/CompositingUtilities.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace zavoro;
using namespace zavoro::compositing;

namespace {

// Opaque red reads {0, 0, 255, 255}, as the bytes lie in the order B, G, R, A. The caller keeps x
// and y inside the frame; nothing is checked here.
std::array<int, 4> bgraAt(const platform::raster::Frame8& f, int x, int y) {
    const std::uint8_t* p = f.row(y) + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

TEST(CompositingUtilities, SolidAndGradientCanvases) {
    const timeline::Color red{1, 0, 0, 1}, blue{0, 0, 1, 1}, green{0, 1, 0, 1};
    EXPECT_EQ(bgraAt(makeGradientImage({red}, 4, 4), 2, 3), (std::array<int, 4>{0, 0, 255, 255}));
    EXPECT_EQ(bgraAt(makeGradientImage({}, 4, 4), 1, 1), (std::array<int, 4>{0, 0, 0, 255}));
    const auto g = makeGradientImage({red, blue, green}, 3, 11);       // the third colour is ignored
    EXPECT_EQ(bgraAt(g, 1, 0), (std::array<int, 4>{0, 0, 255, 255}));  // first colour on top
    EXPECT_EQ(bgraAt(g, 1, 10), (std::array<int, 4>{255, 0, 0, 255})); // second at the bottom
    // A fractional width is rounded up, 10.2 to 11, and a NaN height becomes one pixel.
    const auto odd = makeSolidColorImage(red, 10.2, std::nan(""));
    EXPECT_EQ(odd.width(), 11);
    EXPECT_EQ(odd.height(), 1);
}

TEST(CompositingUtilities, ShapesFollowTheirGeometry) {
    timeline::ShapeClipData s;
    s.position = {0.5, 0.5};
    s.fillColor = {1, 0, 0, 1};
    s.strokeColor = {1, 0, 0, 1};
    s.opacity = 1;
    // a wide bar rotated 90° stands upright
    s.shapeType = timeline::ShapeClipData::ShapeType::rectangle;
    // Around the centre (32, 32) the unrotated bar would span x 12 to 52 and y 29 to 35. Turned,
    // it spans x 29 to 35 and y 12 to 52, so (32, 15) is inside and (15, 32) outside.
    s.size = {40, 6};
    s.rotation = 90;
    auto f = renderShapeImage(s, 64, 64);
    ASSERT_TRUE(f);
    EXPECT_EQ(bgraAt(*f, 32, 15)[3], 255);
    EXPECT_EQ(bgraAt(*f, 15, 32)[3], 0);
    // an arrow 10 px high still has a 6 px shaft (plus the stroke)
    s.rotation = 0;
    s.shapeType = timeline::ShapeClipData::ShapeType::arrow;
    // The 6 px shaft lies between y 29 and y 35. A stroke of width 1 adds half a pixel outside it,
    // up to 28.5, so row 28 is touched and row 27 stays empty.
    s.size = {40, 10};
    s.strokeWidth = 0; // strokes with width 1
    f = renderShapeImage(s, 64, 64);
    EXPECT_EQ(bgraAt(*f, 20, 32)[3], 255);
    EXPECT_EQ(bgraAt(*f, 20, 27)[3], 0); // the stroke's half pixel reaches row 28
    // a size of zero draws a one-pixel shape; an infinite canvas draws nothing
    s.shapeType = timeline::ShapeClipData::ShapeType::roundedRect;
    s.size = {0, 0};
    EXPECT_TRUE(renderShapeImage(s, 8, 8));
    EXPECT_FALSE(renderShapeImage(s, std::numeric_limits<double>::infinity(), 8));
}

TEST(CompositingUtilities, ColourAdjustmentsAndCornerRadius) {
    timeline::ColorAdjustments a;
    EXPECT_FALSE(colorAdjustmentMatrix(a)); // neutral: the picture is left alone
    a.vignette = 20;                        // only decides that the colour controls run, at neutral values
    const auto m = colorAdjustmentMatrix(a);
    ASSERT_TRUE(m);
    for (int i = 0; i < 12; ++i)
        EXPECT_NEAR(m->m[std::size_t(i)], platform::raster::ColorMatrix{}.m[std::size_t(i)], 1e-12);
    a = {};
    // The next two pairs show 6500 as the value without warmth: a warmth of 60 adds 500, and a
    // tint of 40 arrives halved with its sign turned.
    a.warmth = 60;
    EXPECT_EQ(temperatureTargetNeutral(a), (std::array<double, 2>{7000, 0}));
    a = {};
    a.tint = 40;
    EXPECT_EQ(temperatureTargetNeutral(a), (std::array<double, 2>{6500, -20}));
    a = {};
    // Without saturation red keeps just its luma, 0.2126 × 255 ≈ 54, in each colour channel.
    a.saturation = 0;
    platform::raster::Frame8 f = makeSolidColorImage({1, 0, 0, 1}, 1, 1);
    applyColorAdjustments(f, f.rect(), a);
    EXPECT_NEAR(bgraAt(f, 0, 0)[0], 54, 1); // grey of Rec. 709 luma
    EXPECT_NEAR(bgraAt(f, 0, 0)[2], 54, 1);
    a = {};
    a.warmth = 80; // warmer: red up against blue
    f = makeSolidColorImage({0.5, 0.5, 0.5, 1}, 1, 1);
    applyColorAdjustments(f, f.rect(), a);
    EXPECT_GT(bgraAt(f, 0, 0)[2], bgraAt(f, 0, 0)[0]);

    timeline::TransformSettings t;
    t.cameraShape = timeline::CameraShape::circle;
    // A circle's radius is half the shorter side: 200 / 2.
    EXPECT_DOUBLE_EQ(cameraOverlayCornerRadius(t, 300, 200, 1920, 1080), 100);
    t.cameraShape = timeline::CameraShape::square;
    t.cameraCornerRadius = 40;
    EXPECT_DOUBLE_EQ(cameraOverlayCornerRadius(t, 400, 400, 1920, 1080), 40);
    // The radius is meant for a 1920 × 1080 output and grows with it: twice the width and height
    // give 80 for 40.
    EXPECT_DOUBLE_EQ(cameraOverlayCornerRadius(t, 400, 400, 3840, 2160), 80);
    // Too large a radius is held one below half the side: 400 / 2 − 1.
    t.cameraCornerRadius = 500;
    EXPECT_DOUBLE_EQ(cameraOverlayCornerRadius(t, 400, 400, 1920, 1080), 199);
}

TEST(CompositingUtilities, FaceBoundsAreInterpolatedOverSortedKeyframes) {
    using K = timeline::FaceBlurClipData::FaceBlurKeyframe;
    const timeline::Rect a{{0.1, 0.1}, {0.2, 0.2}}, b{{0.5, 0.3}, {0.4, 0.2}};
    // stored out of order: sorted before interpolating
    const std::vector<K> track{{3.0, b}, {1.0, a}};
    // Outside the track the nearest keyframe holds for a limited time: 1.5 s away it still counts,
    // 2.5 s away there are no bounds.
    EXPECT_EQ(interpolatedFaceBounds(track, -0.5), a); // 1.5 s before the first
    EXPECT_FALSE(interpolatedFaceBounds(track, 5.5));  // 2.5 s after the last
    EXPECT_EQ(interpolatedFaceBounds(track, 4.0), b);
    const auto mid = interpolatedFaceBounds(track, 2.0);
    ASSERT_TRUE(mid);
    EXPECT_NEAR(mid->origin.x, 0.3, 1e-12);
    EXPECT_NEAR(mid->size.width, 0.3, 1e-12);
    // The time is 0.4 of the way between two keyframes 0.00005 s apart. So close together they are
    // not mixed; the earlier one is returned exactly.
    EXPECT_EQ(interpolatedFaceBounds({{1.0, a}, {1.00005, b}}, 1.00002), a);
    EXPECT_FALSE(interpolatedFaceBounds({}, 0));
}

TEST(CompositingUtilities, CropsAndKeys) {
    EXPECT_EQ(centerCropToSize(QRectF(0, 0, 1920.3, 1080), 1920, 1080), QRectF(0, 0, 1920.3, 1080));
    // A width below the target is kept, while the height is cut evenly: (2000 − 1080) / 2 = 460.
    EXPECT_EQ(centerCropToSize(QRectF(0, 0, 1000, 2000), 1920, 1080), QRectF(0, 460, 1000, 1080));
    // The square crop leaves 1920 − 1080 = 840 px to move in: an x of 1 puts it at the right end,
    // −1 at the left, and no point at all centres it, as the 420 below shows.
    EXPECT_EQ(cropToAspect(QRectF(0, 0, 1920, 1080), QPointF(1, 0), 1.0), QRectF(840, 0, 1080, 1080));
    EXPECT_EQ(cropToAspect(QRectF(0, 0, 1920, 1080), QPointF(-1, 0), 1.0), QRectF(0, 0, 1080, 1080));
    EXPECT_EQ(cropToAspect(QRectF(0, 0, 1080, 1920), std::nullopt, 1.0), QRectF(0, 420, 1080, 1080));
    EXPECT_FALSE(aspectFillImage(QRectF(0, 0, 0, 10), 100, 100));
    // The larger of the ratios 100 / 200 and 100 / 100 is the scale, and the 100 px of width left
    // over are cut evenly, 50 on the left.
    const auto fillWide = aspectFillImage(QRectF(0, 0, 200, 100), 100, 100);
    ASSERT_TRUE(fillWide);
    EXPECT_DOUBLE_EQ(fillWide->scale, 1.0);
    EXPECT_EQ(fillWide->sourceRect, QRectF(50, 0, 100, 100));
    EXPECT_EQ(roundedMaskCacheKey(10, 20, 200, 100, 12, 1920, 1080),
              QStringLiteral("10_20_200_100_12_1920_1080"));
    // never undefined: NaN and out-of-range values are pinned
    const double inf = std::numeric_limits<double>::infinity();
    // NaN becomes 0, values beyond 64 bits stop at the ends of the range, and fractions are cut
    // towards zero: 1.9 to 1, −0.5 to 0.
    EXPECT_EQ(roundedMaskCacheKey(std::nan(""), -inf, 1e300, 1.9, -0.5, inf, 7),
              QStringLiteral("0_-9223372036854775808_9223372036854775807_1_0_9223372036854775807_7"));
}

TEST(CompositingUtilities, BlurFiltersAreMadeOncePerRadius) {
    CompositorBlurFilterCache cache;
    const auto a = cache.blurFilter(12.5);
    ASSERT_TRUE(a);
    EXPECT_EQ(cache.blurFilter(12.5), a);
    EXPECT_NE(cache.blurFilter(12.0), a);
    EXPECT_FALSE(cache.blurFilter(std::nan("")));
    // Two entries, for 12.5 and 12.0: the repeated radius added none, and neither did NaN.
    EXPECT_EQ(cache.size(), 2);
    cache.reset();
    EXPECT_EQ(cache.size(), 0);
}

} // namespace
