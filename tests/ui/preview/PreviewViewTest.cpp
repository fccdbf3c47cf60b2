#include "ui/preview/PreviewView.h"
#include "preview/PreviewFixtures.h"
#include "support/TempDir.h"

#include "platform/raster/PainterBridge.h"

#include <gtest/gtest.h>

using namespace zavoro;

TEST(PreviewView, ShowsThePlayersFrameFittedWithItsAspect) {
    QTemporaryDir dir;
    const QString main = test::makeTimedVideo(dir, "main.mkv", 1.0, 60);
    ASSERT_FALSE(main.isEmpty());
    preview::PreviewBuildInputs in;
    in.mainVideoURL = QUrl::fromLocalFile(main);
    auto built = preview::PreviewCompositionBuilder::buildComposition(in);
    ASSERT_TRUE(built);
    preview::PreviewPlayer player;
    // a plain white picture per frame, so the view's pixels are known
    player.setBuild(
        *built, 0,
        [size = built->videoComposition.renderSize](double, const std::map<std::int32_t, av::VideoFrame>&) {
            QImage white(size, QImage::Format_ARGB32_Premultiplied);
            white.fill(Qt::white);
            return Expected<raster::Frame8, QString>(raster::frameFromImage(white));
        });
    ui::PreviewView view;
    view.resize(400, 400);
    view.setPlayer(&player);
    ASSERT_TRUE(test::waitUntil([&] { return !player.currentFrame().isNull(); }));
    const QRect r = view.frameRect();
    EXPECT_EQ(r.width(), 400);
    EXPECT_NEAR(double(r.height()), 400.0 * 32 / 58, 1.0); // the 58x32 render size, fitted
    const QImage shot = view.grab().toImage();
    EXPECT_EQ(QColor(shot.pixel(200, 200)), QColor(Qt::white));
    EXPECT_EQ(QColor(shot.pixel(200, 5)), QColor(Qt::black));
}
