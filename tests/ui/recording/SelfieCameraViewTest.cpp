// The camera-only window's picture view over its preview on the real camera hub, fed by
// libavdevice's lavfi test source in place of a camera: black without a picture, then the
// preview's picture covering the view, cut at its longer sides.

#include "ui/recording/SelfieRecordingCameraView.h"

#include "platform/vision/FaceDetector.h"
#include "support/TempDir.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace zavoro;
using test::waitUntil;

namespace {

QImage rendered(QWidget& view) {
    QImage shot(view.size(), QImage::Format_RGB32);
    shot.fill(Qt::red);
    view.render(&shot);
    return shot;
}

} // namespace

TEST(SelfieCameraView, IsBlackWithoutAPictureThenTheCameraCoversIt) {
    zavoro::capture::CameraHub hub;
    auto view = std::make_unique<zavoro::ui::recording::SelfieRecordingCameraView>(
        zavoro::ui::recording::SelfieRecordingCameraView::Camera{
            hub,
            [] {
                return std::optional(capture::CameraSource{
                    QStringLiteral("lavfi"), QStringLiteral("testsrc2=s=640x360:r=30,realtime")});
            },
            [] { return true; }, QSize(640, 360), 30},
        [] { return std::unique_ptr<platform::vision::FaceDetector>(); });
    view->resize(480, 480);
    for (const QPoint p : {QPoint(0, 0), QPoint(240, 240), QPoint(479, 479)})
        EXPECT_EQ(rendered(*view).pixel(p), qRgb(0, 0, 0)) << "black before the first picture";

    view->update(false, false);
    ASSERT_TRUE(waitUntil([&] { return view->preview().picturesShown() > 2; }, 20000)) << "no preview";
    QCoreApplication::processEvents();
    const QImage picture = view->shownImage();
    ASSERT_EQ(picture.size(), QSize(640, 360));
    const QImage shot = rendered(*view);
    int black = 0;
    for (int x = 0; x < shot.width(); x += 16)
        black += shot.pixel(x, 2) == qRgb(0, 0, 0) && shot.pixel(x, 477) == qRgb(0, 0, 0);
    EXPECT_LT(black, 4) << "the picture (which has no black) reaches the top and the bottom";

    view->update(true, false); // a start: the preview lets go, no picture until the recorder's
    EXPECT_TRUE(view->shownImage().isNull());
    EXPECT_EQ(rendered(*view).pixel(240, 240), qRgb(0, 0, 0));
    view.reset();
    QCoreApplication::processEvents();
}
