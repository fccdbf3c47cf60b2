// What the timeline draws: clip kinds, selection outline, razor line, fade envelope,
// transition bars, hidden and locked tracks, light and dark, scale 1 and 2.

#include "TimelineFixture.h"

#include "ui/kit/AppButton.h"
#include "ui/timeline/TimeRulerView.h"
#include "ui/timeline/TimelineToolbar.h"
#include "ui/timeline/TrackHeadersView.h"

#include <QSlider>

namespace zavoro::test {
namespace {

using TimelineLook = TimelineFixture;

TEST_F(TimelineLook, PicturesForLookingAt) {
    const QString dir = qEnvironmentVariable("ZAVORO_TIMELINE_SHOTS");
    if (dir.isEmpty()) GTEST_SKIP() << "set ZAVORO_TIMELINE_SHOTS to a folder to write the pictures";
    QDir().mkpath(dir);
    vm->selectedClipIds.set({ids[3]});
    vm->currentTime.set(1.5);
    for (bool dark : {false, true}) {
        theme.setThemeMode(dark ? ThemeMode::dark : ThemeMode::light);
        settle();
        for (double dpr : {1.0, 2.0})
            grab(dpr).save(dir +
                           QStringLiteral("/timeline-%1-%2x.png").arg(dark ? "dark" : "light").arg(dpr));
    }
}

} // namespace
} // namespace zavoro::test

namespace zavoro::test {
namespace {

int brightness(const QColor& c) {
    return c.red() + c.green() + c.blue();
}

// How far the pixels of the 20-point square around `centre` stray from the row's plain
// background below it: a drawn marker strays, an empty row does not.
int markerContrast(const TimelineFixture& f, const QImage& image, QPointF centre) {
    const QColor plain = f.rowPixelAt(image, centre + QPointF(0, 16));
    int most = 0;
    for (int dy = -9; dy <= 9; ++dy)
        for (int dx = -9; dx <= 9; ++dx) {
            const QColor c = f.rowPixelAt(image, centre + QPointF(dx, dy));
            most = std::max(most, std::abs(brightness(c) - brightness(plain)));
        }
    return most;
}

TEST_F(TimelineLook, ThumbnailsOutlineAndTheTintedBoxWhileMoving) {
    const QRectF v1 = *area().clipBox(ids[0]);
    EXPECT_EQ(area().decodedThumbnailCount(ids[0]), 2);
    QImage image = grab();
    // Two stored pictures share the clip's width.
    EXPECT_TRUE(colourNear(rowPixel(image, {v1.left() + v1.width() * 0.25, v1.center().y()}), Qt::red));
    EXPECT_TRUE(colourNear(rowPixel(image, {v1.left() + v1.width() * 0.75, v1.center().y()}), Qt::blue));

    // A selected clip is outlined white; an unselected text clip is not.
    const QRectF title = *area().clipBox(ids[3]);
    const QPointF topEdge(title.center().x(), title.top());
    EXPECT_FALSE(colourNear(rowPixel(image, topEdge), Qt::white, 30));
    vm->selectedClipIds.set({ids[3]});
    settle();
    image = grab();
    EXPECT_TRUE(colourNear(rowPixel(image, topEdge), Qt::white, 30));

    // While it moves, a video clip is its kind's tint without pictures.
    const QPoint from = clipPoint(ids[0]);
    QTest::mousePress(rows(), Qt::LeftButton, {}, from);
    QTest::mouseMove(rows(), from + QPoint(10, 0));
    QTest::mouseMove(rows(), from + QPoint(20, 0));
    image = grab();
    const QRectF moved = *area().clipBox(ids[0]);
    const QColor middle = rowPixel(image, {moved.left() + moved.width() * 0.25, moved.center().y()});
    EXPECT_FALSE(colourNear(middle, Qt::red, 60));
    EXPECT_GT(middle.blue(), middle.green()); // purple
    QTest::mouseRelease(rows(), Qt::LeftButton, {}, from + QPoint(20, 0));
}

TEST_F(TimelineLook, FadeEnvelopeTransitionBarsHiddenAndLockedTracks) {
    QImage image = grab();
    const QRectF a1 = *area().clipBox(ids[2]); // fades of 0.5 s over 2 s
    const QColor aboveRamp = rowPixel(image, {a1.left() + 8, a1.top() + 4});
    const QColor lit = rowPixel(image, {a1.center().x(), a1.top() + 4});
    EXPECT_GT(brightness(lit), brightness(aboveRamp) + 15);

    const QRectF v2 = *area().clipBox(ids[1]); // an out-transition of 0.5 s: the bar at the top right
    const QColor bar = rowPixel(image, {v2.right() - 10, v2.top() + 1});
    const QColor accent = theme.colors().accentPrimary;
    EXPECT_TRUE(colourNear(bar, accent, 70)) << bar.name().toStdString();
    EXPECT_FALSE(colourNear(rowPixel(image, {v2.left() + 10, v2.top() + 1}), accent, 40));

    // A hidden track's clips fade to 0.3; the row itself keeps its look.
    const QRectF title = *area().clipBox(ids[3]);
    const QPointF inside(title.center().x(), title.center().y() + 8);
    const QColor shown = rowPixel(image, inside);
    const QPointF gap = area().gapMarkerCentre(2, area().rows()[2].gaps.back());
    const int marker = markerContrast(*this, image, gap);
    EXPECT_GT(marker, 30);
    vm->toggleTrackVisibility(vm->timeline().tracks[3]);
    settle();
    image = grab();
    EXPECT_FALSE(colourNear(rowPixel(image, inside), shown, 20));
    EXPECT_NEAR(markerContrast(*this, image, gap), marker, 4);

    // A locked track shows its clips but no gap markers.
    vm->toggleTrackLock(vm->timeline().tracks[3]);
    settle();
    image = grab();
    EXPECT_LT(markerContrast(*this, image, gap), 4);
    EXPECT_TRUE(area().rows()[2].gaps.empty());
    // Its header shows the closed lock in the accent colour while hovered.
    auto& headers = *view->headers();
    QTest::mouseMove(&headers, QPoint(40, 2 * 44 + 20));
    QImage column(headers.size(), QImage::Format_ARGB32_Premultiplied);
    column.fill(Qt::black);
    headers.render(&column);
    const QRect lock = headers.lockButtonRect(2).toAlignedRect();
    bool accentFound = false;
    for (int y = lock.top(); y <= lock.bottom(); ++y)
        for (int x = lock.left(); x <= lock.right(); ++x)
            accentFound = accentFound || colourNear(column.pixelColor(x, y), accent, 30);
    EXPECT_TRUE(accentFound);
}

} // namespace
} // namespace zavoro::test

namespace zavoro::test {
namespace {

TEST_F(TimelineLook, EveryToolbarControlSitsInTheMiddleOfItsRow) {
    ui::TimelineToolbar& bar = *view->toolbar();
    ASSERT_EQ(bar.height(), 44);
    const QStringList ids{"playback-back", "playback-toggle", "playback-forward", "undo",    "redo",
                          "tool-select",   "tool-razor",      "auto-snap",        "zoom-out", "zoom-in"};
    for (const QString& id : ids) {
        SCOPED_TRACE(id.toStdString());
        const QWidget* control = bar.button(id);
        ASSERT_NE(control, nullptr);
        const QRect box(control->mapTo(&bar, QPoint(0, 0)), control->size());
        EXPECT_GE(box.top(), 0);
        EXPECT_LE(box.bottom(), bar.height() - 1);
        EXPECT_NEAR(box.top() + box.height() / 2.0, bar.height() / 2.0, 0.5);
    }
    const QRect slider(bar.zoomSlider()->mapTo(&bar, QPoint(0, 0)), bar.zoomSlider()->size());
    EXPECT_NEAR(slider.top() + slider.height() / 2.0, bar.height() / 2.0, 0.5);
}

} // namespace
} // namespace zavoro::test
