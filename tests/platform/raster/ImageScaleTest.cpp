/*
 * Holds scaleInto to two references: a plain source must keep its exact pixel value, and a
 * gradient must stay near Qt's smooth scaling. The caller allocates the target, whose size sets
 * the scale, and asks scalesInto first whether the pair is supported. The limits of that answer
 * are tested separately.
 */
#include "platform/raster/ImageScale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using namespace zavoro;

namespace {
struct Case {
    QSize from, to;
};
// Shrinking cases stay above half size on both axes, e.g. 854 to 500 is about 0.59, because
// scalesInto must accept every pair.
const Case cases[] = {{{854, 480}, {1600, 900}}, {{1920, 1080}, {1600, 900}}, {{58, 32}, {400, 221}},
                      {{854, 480}, {855, 481}},  {{854, 480}, {500, 300}},    {{2, 2}, {7, 3}}};
} // namespace

TEST(ImageScale, APlainColourStaysExactAndAGradientFollowsTheSmoothScale) {
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from.width() << "x" << c.from.height() << " to " << c.to.width()
                                        << "x" << c.to.height());
        ASSERT_TRUE(platform::raster::scalesInto(QImage(c.from, QImage::Format_ARGB32_Premultiplied), c.to));
        for (const QColor colour : {QColor(Qt::white), QColor(10, 200, 30), QColor(0, 0, 0, 0)}) {
            QImage plain(c.from, QImage::Format_ARGB32_Premultiplied);
            plain.fill(colour);
            // Starts uninitialised, so scaleInto has to write every pixel, the transparent ones
            // included.
            QImage out(c.to, QImage::Format_ARGB32_Premultiplied);
            platform::raster::scaleInto(plain, out);
            int off = 0;
            for (int y = 0; y < out.height(); ++y)
                for (int x = 0; x < out.width(); ++x)
                    off += out.pixel(x, y) != plain.pixel(0, 0);
            EXPECT_EQ(off, 0) << colour.name(QColor::HexArgb).toStdString();
        }
        QImage ramp(c.from, QImage::Format_RGB32);
        for (int y = 0; y < ramp.height(); ++y)
            for (int x = 0; x < ramp.width(); ++x)
                ramp.setPixel(x, y, qRgb(x * 255 / ramp.width(), y * 255 / ramp.height(), 128));
        QImage out(c.to, QImage::Format_RGB32);
        platform::raster::scaleInto(ramp, out);
        const QImage smooth = ramp.scaled(c.to, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        int worst = 0;
        for (int y = 0; y < out.height(); ++y)
            for (int x = 0; x < out.width(); ++x) {
                const QRgb a = out.pixel(x, y), b = smooth.pixel(x, y);
                worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                  std::abs(qBlue(a) - qBlue(b))});
            }
        // A source two pixels wide has reds of only 0 and 127, so a small difference in sampling
        // position shifts a channel far; at 854 wide, neighbours differ by at most 1.
        EXPECT_LE(worst, c.from.width() <= 2 ? 40 : 2);
    }
}

TEST(ImageScale, LeavesShrinkingPastHalfAndOtherFormatsToTheCaller) {
    const QImage frame(QSize(1920, 1080), QImage::Format_ARGB32_Premultiplied);
    // Only the width is too small here: 900 is under half of 1920, while 540 is exactly half of
    // 1080.
    EXPECT_FALSE(platform::raster::scalesInto(frame, {900, 540}));
    EXPECT_TRUE(platform::raster::scalesInto(frame, {960, 540}));
    EXPECT_FALSE(platform::raster::scalesInto(QImage(QSize(64, 64), QImage::Format_RGB888), {100, 100}));
    // Two columns are enough, as the 2 × 2 case above shows; one is refused.
    EXPECT_FALSE(platform::raster::scalesInto(QImage(QSize(1, 64), QImage::Format_RGB32), {100, 100}));
}
