/*
 * Plays a short generated video through the preview player into a square view and checks, from the
 * view's geometry and its grabbed pixels, that the picture is fitted with its aspect kept and
 * black around it.
 */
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
    zavoro::preview::PreviewBuildInputs in;
    in.mainVideoURL = QUrl::fromLocalFile(main);
    auto built = zavoro::preview::PreviewCompositionBuilder::buildComposition(in);
    ASSERT_TRUE(built);
    zavoro::preview::PreviewPlayer player;
    // a plain white picture per frame, so the view's pixels are known
    player.setBuild(*built, 0,
                    [size = built->videoComposition.renderSize](
                        double, const std::map<std::int32_t, platform::av::VideoFrame>&) {
                        // The decoded frames are ignored, but the white picture takes the render
                        // size, so the view still fits the video's own aspect.
                        QImage white(size, QImage::Format_ARGB32_Premultiplied);
                        white.fill(Qt::white);
                        return zavoro::core::Expected<platform::raster::Frame8, QString>(
                            platform::raster::frameFromImage(white));
                    });
    zavoro::ui::preview::PreviewView view;
    view.resize(400, 400);
    view.setPlayer(&player);
    // The first frame need not be there when setPlayer returns, so the geometry and pixels are
    // read only once the player holds one.
    ASSERT_TRUE(test::waitUntil([&] { return !player.currentFrame().isNull(); }));
    const QRect r = view.frameRect();
    EXPECT_EQ(r.width(), 400);
    EXPECT_NEAR(double(r.height()), 400.0 * 32 / 58, 1.0); // the 58x32 render size, fitted
    const QImage shot = view.grab().toImage();
    EXPECT_EQ(QColor(shot.pixel(200, 200)), QColor(Qt::white));
    // A picture 400 wide is about 221 high (400 × 32 / 58), which leaves some 179 rows uncovered.
    // Row 5 is one of them.
    EXPECT_EQ(QColor(shot.pixel(200, 5)), QColor(Qt::black));
}
