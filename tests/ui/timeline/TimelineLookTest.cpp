// What the timeline draws: clip kinds, selection outline, razor line, fade envelope,
// transition bars, hidden and locked tracks, trimmed clips, the toolbar's row (pictures of it in
// both themes and at both scales for a person to look at: tests/tools/TimelineLook.cpp).

#include "TimelineFixture.h"

#include "editor/EditorTimelineEditing.h"
#include "ui/kit/AppButton.h"
#include "ui/timeline/TimeRulerView.h"
#include "ui/timeline/TimelineToolbar.h"
#include "ui/timeline/TrackHeadersView.h"

#include <QSlider>

namespace zavoro::test {
namespace {

using TimelineLook = TimelineFixture;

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
    EXPECT_EQ(area().decodedThumbnailCount(ids[0]), 4);
    QImage image = grab();
    // 200 points hold four pictures, each of its own time.
    const QColor quarters[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(colourNear(rowPixel(image, {v1.left() + v1.width() * (i + 0.5) / 4, v1.center().y()}),
                               quarters[i]))
            << "cell " << i;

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
    // Over one pitch of the waveform's bars (a bar and the gap beside it), so that both probes
    // see as much of the bars.
    const auto across = [&](double x, double y) {
        int sum = 0;
        for (int dx = 0; dx < 3; ++dx)
            sum += brightness(rowPixel(image, {x + dx, y}));
        return sum / 3;
    };
    const int aboveRamp = across(a1.left() + 8, a1.top() + 4);
    const int lit = across(a1.center().x(), a1.top() + 4);
    EXPECT_GT(lit, aboveRamp + 15);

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
    vm->timelineEditing().toggleTrackVisibility(vm->timeline().tracks[3]);
    settle();
    image = grab();
    EXPECT_FALSE(colourNear(rowPixel(image, inside), shown, 20));
    EXPECT_NEAR(markerContrast(*this, image, gap), marker, 4);

    // A locked track shows its clips but no gap markers.
    vm->timelineEditing().toggleTrackLock(vm->timeline().tracks[3]);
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

// A trimmed video clip shows the pictures of the range it plays, as many as fit its box.
TEST_F(TimelineLook, ATrimmedVideoClipShowsItsOwnRangeAsManyPicturesAsFit) {
    vm->timeline.modify([&](zavoro::timeline::EditorTimeline& doc) {
        auto& v1 = doc.tracks[0].clips[0];
        v1.sourceStartTime = 1.0;
        v1.duration = 1.0;
    });
    settle();
    const QRectF box = *area().clipBox(ids[0]);
    ASSERT_NEAR(box.width(), 100, 0.5);
    const QImage image = grab();
    EXPECT_TRUE(colourNear(rowPixel(image, {box.left() + box.width() * 0.25, box.center().y()}), Qt::blue));
    EXPECT_TRUE(colourNear(rowPixel(image, {box.left() + box.width() * 0.75, box.center().y()}), Qt::yellow));

    // Zoomed in, more cells than pictures: a cell shows a picture from within its own share of
    // the source until its own comes (here never: the file is gone), else the placeholder (the
    // track's colour, never black); no picture is stretched over its neighbours.
    vm->timeline.modify([&](zavoro::timeline::EditorTimeline& doc) {
        doc.tracks[0].clips[0].clipData.get<zavoro::timeline::VideoClipData>()->url =
            QUrl::fromLocalFile(QStringLiteral("/nonexistent/gone.mp4"));
    });
    vm->setTimelineZoom(3.0);
    settle();
    const QRectF wide = *area().clipBox(ids[0]);
    ASSERT_NEAR(wide.width(), 300, 0.5); // five cells of 60 points, at 1.1, 1.3, … 1.9 s
    const QImage zoomed = grab();
    const std::optional<QColor> expected[] = {std::nullopt, Qt::blue, std::nullopt, Qt::yellow, std::nullopt};
    for (int i = 0; i < 5; ++i) {
        const QColor shown = rowPixel(zoomed, {wide.left() + 60 * (i + 0.5), wide.center().y()});
        if (expected[i]) {
            EXPECT_TRUE(colourNear(shown, *expected[i])) << "cell " << i;
        } else {
            for (const QColor& other : {QColor(Qt::black), QColor(Qt::blue), QColor(Qt::yellow)})
                EXPECT_FALSE(colourNear(shown, other)) << "cell " << i << " " << shown.name().toStdString();
        }
    }
}

// A trimmed audio clip draws the levels of the source range it plays: the loud second half.
TEST_F(TimelineLook, ATrimmedAudioClipDrawsTheSourceRangeItPlays) {
    vm->timeline.modify([&](zavoro::timeline::EditorTimeline& doc) {
        auto& a2 = doc.tracks[4].clips[0];
        std::vector<float> levels(20, 0.02f);
        std::fill(levels.begin() + 10, levels.end(), 1.0f);
        a2.clipData.get<zavoro::timeline::AudioClipData>()->waveform = levels;
        a2.sourceStartTime = 1.0;
        a2.duration = 1.0;
    });
    settle();
    const QRectF box = *area().clipBox(ids[5]);
    ASSERT_NEAR(box.width(), 100, 0.5);
    const QImage image = grab();
    if (const QString dir = qEnvironmentVariable("ZAVORO_TIMELINE_SHOTS"); !dir.isEmpty())
        image.save(dir + QStringLiteral("/timeline-trimmed-audio.png"));
    // Bars are 2 points wide on a 3-point pitch; a loud one reaches near the box's bottom.
    int bars = 0;
    int loud = 0;
    const double y = box.bottom() - 5;
    for (double x = box.left() + 3; x + 3 < box.right() - 3; x += 3) {
        ++bars;
        if (!colourNear(rowPixel(image, {x + 1, y}), rowPixel(image, {x + 2, y}), 6)) ++loud;
    }
    EXPECT_GT(bars, 25);
    EXPECT_EQ(loud, bars) << "every bar of the clip is of the loud half";
}

} // namespace
} // namespace zavoro::test

namespace zavoro::test {
namespace {

TEST_F(TimelineLook, EveryToolbarControlSitsInTheMiddleOfItsRow) {
    ui::timeline::TimelineToolbar& bar = *view->toolbar();
    ASSERT_EQ(bar.height(), 44);
    const QStringList ids{"playback-back", "playback-toggle", "playback-forward", "undo",     "redo",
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
