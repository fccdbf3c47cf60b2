// The camera preview (of the camera-only window here) on the real camera hub, fed by libavdevice's lavfi
// test source in place of a camera: handed over at Start, the recorder's pictures meanwhile,
// one picture in flight at a time.

#include "recording/CameraPreview.h"

#include "platform/vision/FaceDetector.h"
#include "support/TempDir.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <thread>

using namespace zavoro;
using test::waitUntil;

namespace {

zavoro::capture::CameraSource lavfi() {
    return {QStringLiteral("lavfi"), QStringLiteral("testsrc2=s=640x360:r=30,realtime")};
}

struct CameraPreviewOnHub : ::testing::Test {
    zavoro::capture::CameraHub hub;
    std::unique_ptr<zavoro::recording::CameraPreview> preview =
        std::make_unique<zavoro::recording::CameraPreview>(
            zavoro::recording::CameraPreview::Camera{hub, [] { return std::optional(lavfi()); },
                                                     [] { return true; }, QSize(640, 360), 30},
            [] { return std::unique_ptr<platform::vision::FaceDetector>(); });
    void TearDown() override {
        preview.reset();
        QCoreApplication::processEvents();
    }
};

} // namespace

TEST_F(CameraPreviewOnHub, StartHandsTheCameraToTheRecorderAndShowsItsPictures) {
    preview->update(false, false);
    ASSERT_TRUE(waitUntil([&] { return preview->picturesShown() > 2; }, 20000)) << "no preview";
    EXPECT_TRUE(preview->isRunning());
    EXPECT_TRUE(hub.isOpen());
    const int opens = hub.opens();

    preview->update(true, false);
    EXPECT_FALSE(preview->isRunning());
    EXPECT_FALSE(hub.isOpen()) << "the preview lets the camera go before the recorder asks";
    ASSERT_TRUE(hub.acquire(lavfi(), QSize(1280, 720), 30).hasValue());
    EXPECT_EQ(hub.opens(), opens + 1) << "the recorder opens the camera itself, at its own size";
    const int before = preview->picturesShown();
    ASSERT_TRUE(waitUntil([&] { return preview->picturesShown() > before + 2; }, 20000));
    EXPECT_TRUE(preview->showsRecorderPictures());
    hub.release();

    preview->update(false, false); // after the recording the own preview comes back
    ASSERT_TRUE(waitUntil([&] { return preview->isRunning() && hub.isOpen(); }, 20000));
}

TEST_F(CameraPreviewOnHub, AStartWhileTheCameraOpensLetsItGoOnceOpened) {
    preview->update(false, false);
    EXPECT_TRUE(preview->isSettingUp());
    preview->update(true, false);
    QCoreApplication::processEvents();
    ASSERT_TRUE(waitUntil([&] { return !preview->isSettingUp(); }));
    // Whenever the opening returns, the camera is let go.
    EXPECT_TRUE(waitUntil([&] { return hub.opens() > 0 && !hub.isOpen(); }, 20000))
        << "the camera opened after the start stays held";
    EXPECT_FALSE(preview->isRunning());
}

TEST_F(CameraPreviewOnHub, PicturesArrivingWhileOneIsInFlightAreDropped) {
    preview->update(false, true); // blurred: the slow path
    ASSERT_TRUE(waitUntil([&] { return preview->picturesShown() > 0; }, 20000));
    const int shown = preview->picturesShown();
    // The GUI thread is busy (it turns no events) while the camera's pictures keep coming.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (preview->picturesDropped() <= 5 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_GT(preview->picturesDropped(), 5);
    QCoreApplication::processEvents();
    EXPECT_LE(preview->picturesShown(), shown + 1) << "no backlog reaches the GUI thread";
    EXPECT_FALSE(preview->picture().isNull());
}

TEST_F(CameraPreviewOnHub, APreviewAskedForAgainWhileAnOpeningRunsOpensAfterItAndHoldsTheCameraOnce) {
    preview->update(false, false);
    preview->update(true, false);  // a start while the camera opens
    preview->update(false, false); // and back before that opening returned
    ASSERT_TRUE(waitUntil([&] { return preview->isRunning(); }, 20000));
    EXPECT_TRUE(hub.isOpen());
    preview->stopSession();
    EXPECT_FALSE(hub.isOpen()) << "the older opening let its camera go";
}
