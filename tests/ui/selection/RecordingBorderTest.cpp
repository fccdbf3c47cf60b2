/*
 * Checks the border drawn around a recorded area, first as a view rendered onto white and as a
 * window shape, then through the controller that owns its window. The view is 3 larger than the
 * area on every side, so the area's own edge lies at 3 in view coordinates. The controller keeps
 * at most one window through show, a second show and remove.
 */
#include "ui/selection/RecordingAreaBorder.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace zavoro::ui::selection {
namespace {

QImage renderOnto(QWidget& w, QColor background, double dpr = 1.0) {
    QImage image(w.size() * dpr, QImage::Format_ARGB32_Premultiplied);
    // The ratio has to be set before rendering, so that the widget paints in its own units onto
    // the larger image.
    image.setDevicePixelRatio(dpr);
    image.fill(background);
    // Without DrawWindowBackground the widget's background is not filled in, so pixels the view
    // leaves alone keep the given colour.
    w.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

TEST(RecordingBorder, TheRingLiesOnTheAreasEdgeWithADotNearEachCorner) {
    RecordingBorderView view(1280, 720);
    EXPECT_EQ(view.size(), QSize(1286, 726)) << "the area grown by 3 on every side";
    const auto dots = view.dotCentres();
    // The centres lie 8 in from the view's edges, for example 1286 - 8 = 1278 and 726 - 8 = 718.
    EXPECT_EQ(dots[0], QPointF(8, 8));
    EXPECT_EQ(dots[1], QPointF(1278, 8));
    EXPECT_EQ(dots[2], QPointF(8, 718));
    EXPECT_EQ(dots[3], QPointF(1278, 718));

    for (double dpr : {1.0, 2.0}) {
        const QImage image = renderOnto(view, Qt::white, dpr);
        auto at = [&](double x, double y) { return image.pixelColor(int(x * dpr), int(y * dpr)); };
        EXPECT_GT(at(3, 300).red(), 200) << "on the area's left edge";
        EXPECT_LT(at(3, 300).green(), 120);
        EXPECT_GT(at(640, 723).red(), 200) << "on the bottom edge";
        EXPECT_EQ(at(20, 300), QColor(Qt::white)) << "inside: nothing drawn";
        EXPECT_EQ(at(640, 360), QColor(Qt::white));
        EXPECT_LT(at(1278, 718).green(), 120) << "the bottom-right dot";
    }
}

TEST(RecordingBorder, TheWindowShapeHoldsOnlyTheRingAndTheDots) {
    RecordingBorderView view(400, 300);
    const QRegion shape = view.paintedRegion();
    EXPECT_TRUE(shape.contains(QPoint(0, 150)));
    // The view is 400 + 6 = 406 wide, so 405 is its last column.
    EXPECT_TRUE(shape.contains(QPoint(405, 150)));
    EXPECT_TRUE(shape.contains(QPoint(200, 1)));
    EXPECT_TRUE(shape.contains(QPoint(10, 10))) << "a dot";
    EXPECT_FALSE(shape.contains(QPoint(200, 150)));
    EXPECT_FALSE(shape.contains(QPoint(30, 150)));
    EXPECT_FALSE(shape.contains(QPoint(200, 20)));
}

TEST(RecordingBorder, ASecondShowLeavesOneWindowAndRemoveIsSafeTwice) {
    RecordingAreaBorderController border;
    border.show(QRectF(320, 180, 1280, 720));
    // A QPointer turns null when its widget is deleted. No event loop runs before the check below,
    // so show has to delete the old window itself.
    QPointer<QWidget> first = border.borderWindow();
    ASSERT_TRUE(first);
    border.show(QRectF(0, 0, 200, 100));
    EXPECT_FALSE(first) << "the first window is gone";
    ASSERT_TRUE(border.borderWindow());
    EXPECT_EQ(border.borderWindow()->size(), QSize(206, 106));
    EXPECT_TRUE(border.borderWindow()->testAttribute(Qt::WA_TransparentForMouseEvents) ||
                border.borderWindow()->windowFlags().testFlag(Qt::WindowTransparentForInput));
    border.remove();
    EXPECT_EQ(border.borderWindow(), nullptr);
    border.remove();
    EXPECT_EQ(border.borderWindow(), nullptr);

    border.show(QRectF(10, 10, 0, 0));
    ASSERT_TRUE(border.borderWindow()) << "an empty area still gets its small window";
    EXPECT_EQ(border.borderWindow()->size(), QSize(6, 6));
}

} // namespace
} // namespace zavoro::ui::selection
