// The camera-only window's background blur on synthetic pictures (a face cannot be in them,
// so a stand-in detector says where one is).

#include "media/SelfieBackgroundBlur.h"

#include "platform/vision/BandPool.h"
#include "platform/vision/FaceDetector.h"

#include <gtest/gtest.h>

using namespace zavoro;

namespace {

// One-pixel black and white squares: a blur makes them grey.
QImage checkerboard(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, (x + y) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    return image;
}

// Output pixel for source pixel (x, y): the result is mirrored left to right.
int greyAt(const QImage& out, int x, int y) {
    return qGreen(out.pixel(out.width() - 1 - x, y));
}

// Says a face is where the test put it: the pictures are synthetic.
class InjectedFaceDetector final : public platform::vision::FaceDetector {
public:
    explicit InjectedFaceDetector(std::vector<std::vector<QRectF>> answers) : answers_(std::move(answers)) {}
    std::vector<QRectF> detect(const QImage& picture) override {
        sizes.push_back(picture.size());
        if (answers_.empty()) return {};
        auto a = answers_.front();
        if (answers_.size() > 1) answers_.erase(answers_.begin());
        return a;
    }
    std::vector<QSize> sizes;

private:
    std::vector<std::vector<QRectF>> answers_;
};

} // namespace

TEST(SelfieBackgroundBlur, SharpBlendedAndBlurredZonesMirrored) {
    platform::raster::BandPool pool(2);
    const QImage frame = checkerboard(640, 360);
    const zavoro::media::SharpCircle circle{{200.5, 180.5}, 100};
    const QImage out = blurBackground(frame, circle, pool);
    ASSERT_EQ(out.size(), frame.size());
    EXPECT_EQ(blurBackground(frame, circle, platform::raster::BandPool::shared()), out)
        << "the same bytes on any pool";
    struct Case {
        const char* zone;
        int x, y;
        double sharpShare;
    };
    const Case cases[] = {
        {"centre", 200, 180, 1},   {"inside 0.6 R", 250, 180, 1}, {"half way", 280, 180, 0.5},
        {"beyond R", 320, 180, 0}, {"far corner", 600, 20, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zone);
        const int source = qGreen(frame.pixel(c.x, c.y));
        const double expected = c.sharpShare * source + (1 - c.sharpShare) * 127.5;
        EXPECT_NEAR(greyAt(out, c.x, c.y), expected, c.sharpShare == 1 ? 0 : 12);
    }
    // Without a face everything is blurred.
    const QImage all = zavoro::media::blurBackground(frame, std::nullopt, pool);
    for (QPoint p : {QPoint(200, 180), QPoint(10, 10), QPoint(630, 350)})
        EXPECT_NEAR(greyAt(all, p.x(), p.y()), 127.5, 12);
}

TEST(SelfieBackgroundBlur, TheFaceIsLookedForEveryFewPicturesOnASmallCopy) {
    platform::raster::BandPool pool(2);
    auto detector = std::make_unique<InjectedFaceDetector>(
        std::vector<std::vector<QRectF>>{{QRectF(0.25, 0.25, 0.1, 0.2)}, {}});
    auto* seen = detector.get();
    zavoro::media::SelfieBlurProcessor blur(std::move(detector), pool, 3);
    const QImage frame = checkerboard(1280, 720);
    EXPECT_EQ(zavoro::media::sharpCircleAround(QRectF(0.25, 0.25, 0.1, 0.2), frame.size()).radius, 1.5 * 144);
    for (int i = 0; i < 3; ++i) {
        const QImage out = blur.process(frame);
        // The face's centre (384, 252) stays sharp in each of them.
        EXPECT_EQ(greyAt(out, 384, 252), qGreen(frame.pixel(384, 252))) << i;
    }
    EXPECT_EQ(seen->sizes, (std::vector<QSize>{QSize(320, 180)})) << "one look, on a small copy";
    const QImage later = blur.process(frame); // the second look finds none: all blurred
    EXPECT_EQ(seen->sizes.size(), 2u);
    EXPECT_FALSE(blur.lastFace());
    EXPECT_NEAR(greyAt(later, 384, 252), 127.5, 12);
}
