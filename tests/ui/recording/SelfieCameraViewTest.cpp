// The camera-only window's picture: the background blur on synthetic pictures (a face
// cannot be in them, so a stand-in detector says where one is), and the preview on the real
// camera hub fed by libavdevice's lavfi test source in place of a camera: handed over at
// Start, the recorder's pictures meanwhile, one picture in flight at a time.

#include "ui/recording/SelfieBackgroundBlur.h"
#include "ui/recording/SelfieRecordingCameraView.h"

#include "platform/vision/BandPool.h"
#include "platform/vision/FaceDetector.h"
#include "support/TempDir.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <thread>

using namespace zavoro;
using test::waitUntil;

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
class InjectedFaceDetector final : public vision::FaceDetector {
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
    raster::BandPool pool(2);
    const QImage frame = checkerboard(640, 360);
    const SharpCircle circle{{200.5, 180.5}, 100};
    const QImage out = blurBackground(frame, circle, pool);
    ASSERT_EQ(out.size(), frame.size());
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
    const QImage all = blurBackground(frame, std::nullopt, pool);
    for (QPoint p : {QPoint(200, 180), QPoint(10, 10), QPoint(630, 350)})
        EXPECT_NEAR(greyAt(all, p.x(), p.y()), 127.5, 12);
}

TEST(SelfieBackgroundBlur, TheFaceIsLookedForEveryFewPicturesOnASmallCopy) {
    raster::BandPool pool(2);
    auto detector = std::make_unique<InjectedFaceDetector>(
        std::vector<std::vector<QRectF>>{{QRectF(0.25, 0.25, 0.1, 0.2)}, {}});
    auto* seen = detector.get();
    SelfieBlurProcessor blur(std::move(detector), pool, 3);
    const QImage frame = checkerboard(1280, 720);
    EXPECT_EQ(sharpCircleAround(QRectF(0.25, 0.25, 0.1, 0.2), frame.size()).radius, 1.5 * 144);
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

namespace {

CameraSource lavfi() {
    return {QStringLiteral("lavfi"), QStringLiteral("testsrc2=s=640x360:r=30,realtime")};
}

struct CameraViewOnHub : ::testing::Test {
    CameraHub hub;
    std::unique_ptr<SelfieRecordingCameraView> view = std::make_unique<SelfieRecordingCameraView>(
        SelfieRecordingCameraView::Camera{hub, [] { return std::optional(lavfi()); }, [] { return true; },
                                          QSize(640, 360), 30},
        [] { return std::unique_ptr<vision::FaceDetector>(); });
    void TearDown() override {
        view.reset();
        QCoreApplication::processEvents();
    }
};

} // namespace

TEST_F(CameraViewOnHub, StartHandsTheCameraToTheRecorderAndShowsItsPictures) {
    view->resize(480, 480);
    view->update(false, false);
    ASSERT_TRUE(waitUntil([&] { return view->picturesShown() > 2; }, 20000)) << "no preview";
    EXPECT_TRUE(view->isRunning());
    EXPECT_TRUE(hub.isOpen());
    const int opens = hub.opens();

    view->update(true, false);
    EXPECT_FALSE(view->isRunning());
    EXPECT_FALSE(hub.isOpen()) << "the preview lets the camera go before the recorder asks";
    ASSERT_TRUE(hub.acquire(lavfi(), QSize(1280, 720), 30).hasValue());
    EXPECT_EQ(hub.opens(), opens + 1) << "the recorder opens the camera itself, at its own size";
    const int before = view->picturesShown();
    ASSERT_TRUE(waitUntil([&] { return view->picturesShown() > before + 2; }, 20000));
    EXPECT_TRUE(view->showsRecorderPictures());
    hub.release();

    view->update(false, false); // after the recording the own preview comes back
    ASSERT_TRUE(waitUntil([&] { return view->isRunning() && hub.isOpen(); }, 20000));
}

TEST_F(CameraViewOnHub, AStartWhileTheCameraOpensLetsItGoOnceOpened) {
    view->update(false, false);
    EXPECT_TRUE(view->isSettingUp());
    view->update(true, false);
    QCoreApplication::processEvents();
    ASSERT_TRUE(waitUntil([&] { return !view->isSettingUp(); }));
    // Whenever the opening returns, the camera is let go.
    test::waitUntil([] { return false; }, 1500);
    EXPECT_FALSE(hub.isOpen());
    EXPECT_FALSE(view->isRunning());
}

TEST_F(CameraViewOnHub, PicturesArrivingWhileOneIsInFlightAreDropped) {
    view->update(false, true); // blurred: the slow path
    ASSERT_TRUE(waitUntil([&] { return view->picturesShown() > 0; }, 20000));
    const int shown = view->picturesShown();
    std::this_thread::sleep_for(std::chrono::milliseconds(600)); // the GUI thread is busy
    EXPECT_GT(view->picturesDropped(), 5);
    QCoreApplication::processEvents();
    EXPECT_LE(view->picturesShown(), shown + 1) << "no backlog reaches the GUI thread";
    EXPECT_FALSE(view->shownImage().isNull());
}
