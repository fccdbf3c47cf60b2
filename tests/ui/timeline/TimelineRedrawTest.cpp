// The rows keep each clip's picture between paints: after any change the clips are drawn from,
// the kept view shows exactly what a view made afresh shows.

#include "TimelineFixture.h"

#include <functional>

namespace zavoro::test {
namespace {

using TimelineRedraw = TimelineFixture;

// A stale picture shows up as a difference between two images of the same state, so no reference
// images are kept and a change of look alone does not fail the test.
TEST_F(TimelineRedraw, AKeptViewShowsEveryChangeAsAFreshViewDoes) {
    using zavoro::timeline::EditorTimeline;
    // The changes pile up: none is undone before the next, so "zoom" is drawn with the clip
    // renamed, the other one moved and a track hidden. The order is thus part of the test. Of the
    // two "theme" entries the second is sure to switch, as the first has just set light.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"select", [&] { vm->selectedClipIds.set({ids[3]}); }},
        {"rename",
         [&] { vm->timeline.modify([&](EditorTimeline& doc) { doc.tracks[3].clips[0].name = "Renamed"; }); }},
        {"move",
         [&] { vm->timeline.modify([&](EditorTimeline& doc) { doc.tracks[3].clips[1].startTime = 5.5; }); }},
        {"fade",
         [&] {
             vm->timeline.modify([&](EditorTimeline& doc) {
                 doc.tracks[1].clips[0].audioFade = zavoro::timeline::AudioFadeEffect{1.0, 0.2};
             });
         }},
        {"hide", [&] { vm->timeline.modify([&](EditorTimeline& doc) { doc.tracks[4].isVisible = false; }); }},
        {"zoom", [&] { vm->timelineZoom.set(2.0); }},
        {"theme", [&] { theme.setThemeMode(ui::kit::ThemeMode::light); }},
        {"theme", [&] { theme.setThemeMode(ui::kit::ThemeMode::dark); }},
        {"razor", [&] { vm->razorModeEnabled.set(true); }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        (void)grab(); // the pictures are made and kept
        change();
        settle();
        // Built after the change, this view cannot hold a picture from before it. It takes the
        // kept view's size because images of different sizes never compare equal.
        ui::timeline::EditorTimelineView fresh(*vm, theme);
        fresh.resize(view->size());
        fresh.show();
        settle();
        QImage freshImage(fresh.size(), QImage::Format_ARGB32_Premultiplied);
        // A new QImage starts with undefined pixels; the fill gives a known value to whatever the
        // view leaves unpainted.
        freshImage.fill(Qt::black);
        fresh.render(&freshImage);
        EXPECT_TRUE(grab() == freshImage);
    }
}

TEST_F(TimelineRedraw, HoverAndTheRazorLineFollowThePointer) {
    vm->razorModeEnabled.set(true);
    settle();
    const QRectF t1 = *area().clipBox(ids[3]);
    const QColor orange = ui::kit::systemColor(ui::kit::SystemColor::orange);
    for (const double fx : {0.25, 0.75}) {
        (void)grab();
        move(rows(), QPointF(t1.left() + t1.width() * fx, t1.center().y()).toPoint());
        settle();
        const QImage image = grab();
        EXPECT_TRUE(colourNear(rowPixel(image, {t1.left() + t1.width() * fx, t1.top() + 3}), orange, 40))
            << fx;
        // In the second pass this is where the first pass drew its line, so a line that is added
        // but not erased fails here.
        const double other = fx < 0.5 ? 0.75 : 0.25;
        EXPECT_FALSE(colourNear(rowPixel(image, {t1.left() + t1.width() * other, t1.top() + 3}), orange, 40))
            << fx;
    }
}

TEST_F(TimelineRedraw, TheMiddleOfALongBoxLooksLikeItsPartBeside) {
    vm->timelineZoom.set(4.0);
    settle();
    const QRectF t1 = *area().clipBox(ids[3]);
    // Columns 100 and 300 must both lie inside the box and inside the visible rows, or the scan
    // would compare something else.
    ASSERT_GT(t1.width(), 600);
    ASSERT_LT(t1.left() + 300, rows()->width());
    const QImage image = grab();
    // Past the label, and in a later stretch of the box: the same column of pixels.
    int off = 0;
    for (double y = t1.top() - 2; y <= t1.bottom() + 2; ++y)
        off += rowPixel(image, {t1.left() + 100, y}) != rowPixel(image, {t1.left() + 300, y});
    EXPECT_EQ(off, 0);
}

} // namespace
} // namespace zavoro::test
