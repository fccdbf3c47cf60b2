// The preview: its fades over an injected clock, the still of each rebuild, the letterboxed
// frame of each aspect ratio, the veils, the quality menu, and the on-canvas boxes driven by
// the mouse against the real editor state of a lavfi project.

#include "ui/editor/EditorContentView.h"
#include "ui/editor/EditorPreviewView.h"
#include "ui/editor/EditorView.h"
#include "ui/editor/EditorViewFixture.h"
#include "ui/editor/OverlayControlsLayer.h"
#include "ui/editor/OverlayGeometry.h"
#include "ui/editor/PreviewFades.h"
#include "ui/editor/PreviewGeometry.h"

#include "editor/EditorMedia.h"
#include "editor/EditorTimelineEditing.h"
#include "editor/EditorViewModel.h"
#include "editor/EditorZoomSegments.h"
#include "preview/PreviewPlayer.h"
#include "ui/preview/PreviewView.h"

#include <QMenu>
#include <QTest>

namespace zavoro::ui::test {
namespace {

using editor::overlay::Handle;
using ui::kit::test::near;
using ui::kit::test::pixelAt;

// The clock is a lambda that reads `now` by reference, so assigning `now` moves the time without
// any waiting, and each opacity is worked out for the moment it is asked. The still fades in over
// the player while the player's opacity drops to 0, and the return runs the other way.
TEST(PreviewFades, StillFreezesForARebuildAndReturnsAfterItsDelay) {
    double now = 0;
    editor::PreviewFades f([&] { return now; });
    EXPECT_DOUBLE_EQ(f.playerOpacity(), 1);
    f.rebuildStarted(true);
    // Part way through the fade in, only the open range between 0 and 1 is checked, so the shape
    // of the curve is left free.
    now = 0.09;
    EXPECT_GT(f.stillOpacity(), 0.0);
    EXPECT_LT(f.stillOpacity(), 1.0);
    now = 0.2;
    EXPECT_DOUBLE_EQ(f.stillOpacity(), 1);
    EXPECT_DOUBLE_EQ(f.playerOpacity(), 0);
    f.rebuildEnded();
    // One millisecond before the hold ends at 0.32 the still must be full.
    now = 0.2 + 0.119;
    EXPECT_DOUBLE_EQ(f.stillOpacity(), 1) << "the still stays for 0.12 s";
    // The return takes the 0.12 s hold and then a 0.18 s fade, so the rebuild that ended at 0.2 is
    // fully undone at 0.5.
    now = 0.2 + 0.12 + 0.18;
    EXPECT_DOUBLE_EQ(f.stillOpacity(), 0);
    EXPECT_DOUBLE_EQ(f.playerOpacity(), 1);
    EXPECT_FALSE(f.isAnimating());
}

TEST(PreviewFades, ARebuildRestartedWithinTheDelayKeepsTheStillWithoutFlicker) {
    double now = 0;
    editor::PreviewFades f([&] { return now; });
    f.rebuildStarted(true);
    now = 0.5;
    f.rebuildEnded();
    // The loop leaves `now` at about 0.6, which is less than 0.12 s after the rebuild ended at
    // 0.5, so the restart below falls within the hold.
    for (now = 0.5; now < 0.6; now += 0.01)
        EXPECT_DOUBLE_EQ(f.stillOpacity(), 1);
    f.rebuildStarted(true);
    // This loop has no start value on purpose: it goes on from where the last one stopped. It
    // passes 0.62 and 0.80, where the first rebuild's return would have begun and ended, so a
    // return that the restart failed to cancel would show as a dip.
    for (; now < 1.5; now += 0.05)
        EXPECT_DOUBLE_EQ(f.stillOpacity(), 1) << now;
}

TEST(PreviewFades, WithoutAStillThePlayerStaysVisibleAndVeilsFadeOnTheirOwn) {
    double now = 0;
    editor::PreviewFades f([&] { return now; });
    // The loading veil is full at time 0, with no fade in, because a page that opens on a loading
    // video starts in that state.
    f.startAt(true, false);
    EXPECT_DOUBLE_EQ(f.loadingVeilOpacity(), 1);
    // False says there is no still to show. The player must then keep its full opacity, since
    // hiding it would leave nothing beneath the rebuild veil.
    f.rebuildStarted(false);
    f.setLoadingVideo(false);
    f.setAnalyzing(true);
    now = 1.0;
    EXPECT_DOUBLE_EQ(f.playerOpacity(), 1);
    EXPECT_DOUBLE_EQ(f.rebuildVeilOpacity(), 1);
    EXPECT_DOUBLE_EQ(f.loadingVeilOpacity(), 0);
    EXPECT_DOUBLE_EQ(f.analysisVeilOpacity(), 1);
    // All the fades have settled by 1.0, but the rebuild has not been ended. Code that waits for
    // `isAnimating()` to turn false therefore has to see the rebuild end first.
    EXPECT_TRUE(f.isAnimating()) << "the shimmer runs while rebuilding";
    // The band sweeps from beyond the left edge to beyond the right once a second.
    now = 0.0;
    // Time is wound back here, which works because the offset is computed from the clock. The two
    // samples lie on a line that rises by 2.5 a second: from -1 at 0 to -1 + 2.5 × 0.5 = 0.25 at
    // half a second.
    EXPECT_NEAR(f.shimmerOffset(), -1.0, 1e-9);
    now = 0.5;
    EXPECT_NEAR(f.shimmerOffset(), 0.25, 1e-9);
}

TEST(PreviewGeometry, OutputRatiosAreFittedAndCentred) {
    struct Case {
        zavoro::editor::AspectRatio ratio;
        QRectF expected;
    };
    const QRectF space(0, 0, 800, 450);
    // In this wide space the height is the limit for each ratio. For 9:16 the width is 450 × 9 /
    // 16 = 253.125, and half of that is taken from the middle at 400. For 4:3 it is 600, which
    // leaves 100 on either side.
    const Case cases[] = {
        {zavoro::editor::AspectRatio::landscape16x9, QRectF(0, 0, 800, 450)},
        {zavoro::editor::AspectRatio::portrait9x16, QRectF(400 - 126.5625, 0, 253.125, 450)},
        {zavoro::editor::AspectRatio::square1x1, QRectF(175, 0, 450, 450)},
        {zavoro::editor::AspectRatio::classic4x3, QRectF(100, 0, 600, 450)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(editor::fittedPreviewArea(space, c.ratio), c.expected) << int(c.ratio);
    // In a space taller than the ratio the width is the limit instead: 400 × 9 / 16 = 225 high,
    // centred about y = 450.
    EXPECT_EQ(editor::fittedPreviewArea(QRectF(0, 0, 400, 900), zavoro::editor::AspectRatio::landscape16x9),
              QRectF(0, 450 - 112.5, 400, 225));
}

TEST(OverlayGeometry, ZoomBoxFollowsTheSegmentAndItsDrags) {
    using zavoro::timeline::MagicZoomSegment;
    // A segment that never goes above 1.0 has no zoomed keyframe to take its centre from, so the
    // first keyframe's centre is used and the later one at (0.6, 0.6) is ignored.
    MagicZoomSegment flat;
    flat.keyframes = {{0, {0.2, 0.3}, 1.0}, {1, {0.6, 0.6}, 1.0}};
    // Here the centre and scale come from the keyframes at 1.9, not from the 1.0 keyframes that
    // lead in and out.
    MagicZoomSegment zoomed;
    zoomed.keyframes = {
        {0, {0.5, 0.5}, 1.0}, {1, {0.25, 0.75}, 1.9}, {2, {0.25, 0.75}, 1.9}, {3, {0.5, 0.5}, 1.0}};
    MagicZoomSegment empty;
    const std::vector<MagicZoomSegment> segments{flat, zoomed, empty};
    const QSizeF area(400, 200);

    EXPECT_EQ(editor::overlay::segmentCenter(segments, 0), (zavoro::timeline::Point{0.2, 0.3}));
    // The box's side is 40 points for each unit of scale: 40 at 1.0, 76 at 1.9 and 60 at 1.5.
    EXPECT_DOUBLE_EQ(editor::overlay::baseSide(editor::overlay::segmentScale(segments, 0)), 40);
    EXPECT_EQ(editor::overlay::segmentCenter(segments, 1), (zavoro::timeline::Point{0.25, 0.75}));
    EXPECT_DOUBLE_EQ(editor::overlay::baseSide(editor::overlay::segmentScale(segments, 1)), 76);
    // A segment without keyframes and an index past the end both give 1.5, so callers get a usable
    // scale without checking the index first.
    EXPECT_DOUBLE_EQ(editor::overlay::segmentScale(segments, 2), 1.5);
    EXPECT_DOUBLE_EQ(editor::overlay::segmentScale(segments, 7), 1.5);
    // With no keyframes the centre falls back to the middle, (0.5, 0.5), which is (200, 100) in
    // this area.
    const editor::overlay::Box none =
        editor::overlay::zoomBox(editor::overlay::segmentCenter(segments, 2), 1.5, area, {});
    EXPECT_EQ(none.center, QPointF(200, 100));
    EXPECT_DOUBLE_EQ(none.width, 60);

    // bottomRight by (+30, +10) on 1.9: the box 106 × 86 while dragging, 2.2 committed.
    editor::overlay::DragState drag{{}, Handle::bottomRight, {30, 10}};
    // While dragging, width and height follow the pointer separately: 76 + 30 and 76 + 10. The
    // centre starts at (0.25 × 400, 0.75 × 200) = (100, 150) and moves by half the drag, which
    // keeps the opposite corner in place.
    const editor::overlay::Box b = editor::overlay::zoomBox({0.25, 0.75}, 1.9, area, drag);
    EXPECT_DOUBLE_EQ(b.width, 106);
    EXPECT_DOUBLE_EQ(b.height, 86);
    EXPECT_EQ(b.center, QPointF(100 + 15, 150 + 5));
    // The committed scale is a single number, unlike the free box above. It follows the 10 points
    // and not the 30: 86 / 40 = 2.15, which rounds to 2.2.
    EXPECT_NEAR(editor::overlay::zoomResizeScale(1.9, Handle::bottomRight, {30, 10}), 2.2, 1e-9);
    EXPECT_NEAR(editor::overlay::zoomBadgeScale(1.9, drag), 2.2, 1e-9)
        << "the badge shows what release commits";
    // topLeft by (−30, +10) moves outward by −10: the box shrinks.
    EXPECT_NEAR(editor::overlay::zoomResizeScale(1.9, Handle::topLeft, {-30, 10}), 1.6, 1e-9);
    // Both ends are clamped: pulling inward cannot go below 1.0, and pulling far outward stops at
    // 4.0.
    EXPECT_DOUBLE_EQ(editor::overlay::zoomResizeScale(1.0, Handle::topLeft, {50, 50}), 1.0);
    EXPECT_DOUBLE_EQ(editor::overlay::zoomResizeScale(1.0, Handle::bottomRight, {500, 500}), 4.0);
    // A drag of 1000 over a width of 400 would put the centre at x = 3, so it is held at the edge.
    // The y value stays as it was.
    EXPECT_EQ(editor::overlay::draggedCenter({0.5, 0.5}, area, {1000, 0}),
              (zavoro::timeline::Point{1.0, 0.5}));
    struct Round {
        double in, out;
    };
    // Scales snap to steps of 0.2 within 1.0 to 4.0. 1.65 is 8.25 steps and goes down to 8, 2.15
    // is 10.75 and goes up to 11, and 1.1, exactly half way at 5.5, goes up to 6. The last two
    // cases are clamped.
    for (const Round r : {Round{1.65, 1.6}, Round{2.15, 2.2}, Round{1.1, 1.2}, Round{0.2, 1.0}, Round{9, 4}})
        EXPECT_NEAR(editor::overlay::roundedScale(r.in), r.out, 1e-9) << r.in;
}

TEST(OverlayGeometry, BlurBoxResizeKeepsItsLimits) {
    zavoro::timeline::BlurClipData data;
    data.position = {0.5, 0.5};
    data.size = {0.1, 0.2};
    data.cornerRadius = 6;
    const QSizeF area(400, 200);
    // Shrinking through a left handle stops at 0.05 and moves the centre by half the drag.
    const auto r = editor::overlay::resizedBlur(data, Handle::topLeft, {40, 0}, area);
    // The box is 0.1 × 400 = 40 points wide, so a drag of 40 would leave no width and the lower
    // limit applies. The centre still moves by the full half drag, (40 / 400) / 2 = 0.05, even
    // though the size stopped early.
    EXPECT_DOUBLE_EQ(r.size.width, 0.05);
    EXPECT_DOUBLE_EQ(r.position.x, 0.55);
    EXPECT_DOUBLE_EQ(r.cornerRadius, 6);
    const editor::overlay::Box b = editor::overlay::blurBox(data, area, {{}, Handle::topLeft, {40, 0}});
    EXPECT_DOUBLE_EQ(b.width, 20) << "20 points at least while dragging";
    // A drag of twice the area's width would give a size of 2.1 and a centre of 1.5. Both are held
    // at 1.0.
    const auto grown = editor::overlay::resizedBlur(data, Handle::bottomRight, {800, 400}, area);
    EXPECT_DOUBLE_EQ(grown.size.width, 1.0);
    EXPECT_DOUBLE_EQ(grown.position.x, 1.0);
}

// The page is a member and the fixture a base class, so the page is destroyed first, while the
// environment it was built from still exists. Moving the page into a longer-lived place would
// break that order.
class EditorPreviewTest : public ::testing::Test, public EditorPageFixture {
protected:
    // The returned view belongs to `page`. It is valid until the test ends or `page` is assigned
    // again.
    editor::EditorView* open(const project::ProjectPtr& project) {
        page = openEditorPage(*this, project);
        return page->editorView();
    }
    std::unique_ptr<editor::EditorContentView> page;
};

TEST_F(EditorPreviewTest, EachRebuildFreezesOnTheFrameShownAsItBegins) {
    editor::EditorView* view = open(addProject(QStringLiteral("Stills")));
    zavoro::editor::EditorViewModel& vm = view->viewModel();
    zavoro::preview::PreviewPlayer* player = view->preview()->picture()->player();
    vm.rebuildComposition(false);
    // The still is read straight after the call, with no wait between, so it has to be taken as
    // the rebuild starts and not when it ends.
    const QImage first = view->preview()->still();
    ASSERT_FALSE(first.isNull());
    ASSERT_TRUE(waitFor([&] { return !vm.isRebuildingComposition(); }, 20, &scheduler));
    vm.seek(1.5);
    // Waiting for a frame past 1.0 makes sure that the player shows something other than the frame
    // the first still was taken from.
    ASSERT_TRUE(waitFor([&] { return player->currentFrameTime() > 1.0; }, 20, &scheduler));
    const QImage shown = player->currentFrame();
    vm.rebuildComposition(false);
    // Copies of a QImage share their cache key until one is changed, so equal keys mean that the
    // still is the very image the player was showing and not a new rendering of it. No events run
    // between reading `shown` and the rebuild.
    EXPECT_EQ(view->preview()->still().cacheKey(), shown.cacheKey());
    EXPECT_NE(view->preview()->still().cacheKey(), first.cacheKey());
}

TEST_F(EditorPreviewTest, LetterboxedFrameOfEachRatioAndTheVeils) {
    editor::EditorView* view = open(addProject(QStringLiteral("Ratios")));
    zavoro::editor::EditorViewModel& vm = view->viewModel();
    editor::EditorPreviewView* preview = view->preview();
    const QColor background = theme.colors().backgroundPrimary;
    // The widescreen ratio comes last, so the veil check after the loop runs on that frame.
    for (auto ratio : {zavoro::editor::AspectRatio::portrait9x16, zavoro::editor::AspectRatio::square1x1,
                       zavoro::editor::AspectRatio::classic4x3, zavoro::editor::AspectRatio::landscape16x9}) {
        vm.setOutputAspectRatio(ratio);
        zavoro::preview::PreviewPlayer* player = preview->picture()->player();
        // All three conditions are needed before sampling: during a rebuild or a fade the
        // rendering would mix in the still or a veil, and without a frame there is no picture to
        // find.
        ASSERT_TRUE(waitFor(
            [&] {
                const QImage f = player->currentFrame();
                return !vm.isRebuildingComposition() && !preview->fades().isAnimating() && !f.isNull();
            },
            20, &scheduler))
            << vm.isRebuildingComposition() << preview->fades().isAnimating()
            << player->currentFrame().width() << "x" << player->currentFrame().height();
        const QRect area = preview->previewArea();
        // The area is in whole pixels, so its ratio can only come near the exact one.
        EXPECT_NEAR(double(area.width()) / area.height(), editor::aspectValue(ratio), 0.01);
        for (double dpr : {1.0, 2.0}) {
            const QImage image = ui::kit::test::render(*preview, background, dpr);
            // Beside the frame the main area shows; inside it the picture (testsrc is bright).
            if (area.left() > 4) {
                EXPECT_TRUE(near(pixelAt(image, QPointF(area.left() - 3, area.center().y())), background));
            }
            // Somewhere along the middle row the picture is bright.
            int brightest = 0;
            // The test pattern has dark parts too, so one fixed probe could fail on a good
            // picture. The brightest sum of red, green and blue along the row, at most 765, is
            // used instead.
            for (int x = area.left() + 2; x < area.right() - 2; x += 2) {
                const QColor c = pixelAt(image, QPointF(x, area.center().y()));
                brightest = std::max(brightest, c.red() + c.green() + c.blue());
            }
            EXPECT_GT(brightest, 300) << int(ratio);
        }
    }
    // "Analyzing..." darkens the picture by 0.55.
    const QRect area = preview->previewArea();
    const QPointF probe(area.left() + 4, area.center().y());
    // The same point is read before and after the veil, so the check needs no knowledge of the
    // picture's own colour there.
    const QColor before = pixelAt(ui::kit::test::render(*preview, background), probe);
    vm.beginAnalysis();
    // Only a veil at exactly 1.0 gives its full darkening. A green of 200 should then come out at
    // 200 × 0.45 = 90, with 6 levels allowed for rounding.
    ASSERT_TRUE(waitFor([&] { return preview->fades().analysisVeilOpacity() == 1.0; }));
    const QColor after = pixelAt(ui::kit::test::render(*preview, background), probe);
    EXPECT_NEAR(after.green(), before.green() * 0.45, 6);
    keepShot(*preview, QStringLiteral("preview-analyzing"));
    vm.endAnalysis();
}

TEST_F(EditorPreviewTest, AMissingVideoFileIsToldInPlaceOfTheLoadingRing) {
    project::ProjectPtr project = addProject(QStringLiteral("Gone"), QDateTime::currentDateTimeUtc(), false);
    project->setMainVideoPath(QStringLiteral("main.mov"));
    store->saveProject(project);
    page = std::make_unique<editor::EditorContentView>(environment(), project);
    page->resize(1300, 1000);
    page->show();
    editor::EditorView* view = page->editorView();
    // The page must finish loading and rebuilding even though the video cannot be opened.
    ASSERT_TRUE(waitFor([&] { return view->isLoaded() && !view->viewModel().isRebuildingComposition(); }, 20,
                        &scheduler));
    editor::EditorPreviewView* preview = view->preview();
    EXPECT_EQ(preview->accessibleDescription(),
              QStringLiteral("The recording's video file is missing: main.mov"));
    ASSERT_TRUE(waitFor([&] { return !preview->fades().isAnimating(); }));
    // The fades have come to rest with the veil still full: it carries the message, so it must not
    // clear once loading gives up.
    EXPECT_DOUBLE_EQ(preview->fades().loadingVeilOpacity(), 1.0);
    // The warning sign is drawn in red where the ring would turn.
    const QRect area = preview->previewArea();
    const QImage image = ui::kit::test::render(*preview, theme.colors().backgroundPrimary);
    int red = 0;
    // The scan covers the 40 × 40 points directly above the middle. More than 40 of the 1600 must
    // be red, enough to rule out a few stray edge pixels.
    for (int y = area.center().y() - 40; y < area.center().y(); ++y)
        for (int x = area.center().x() - 20; x < area.center().x() + 20; ++x)
            if (const QColor c = pixelAt(image, QPointF(x, y)); c.red() > 150 && c.green() < 110) ++red;
    EXPECT_GT(red, 40);
    keepShot(*preview, QStringLiteral("preview-video-missing"));
}

TEST_F(EditorPreviewTest, QualityMenuMarksTheCurrentResolutionAndSwitchesIt) {
    editor::EditorView* view = open(addProject(QStringLiteral("Quality")));
    zavoro::editor::EditorViewModel& vm = view->viewModel();
    // The menu is made without a parent, so the test owns it and has to delete it.
    std::unique_ptr<QMenu> menu(view->preview()->makeQualityMenu(nullptr));
    const auto actions = menu->actions();
    ASSERT_EQ(actions.size(), 6);
    EXPECT_EQ(actions[0]->text(), QStringLiteral("Preview Quality"));
    // The first entry is only a title, so it is disabled. The resolutions therefore start at index
    // 1.
    EXPECT_FALSE(actions[0]->isEnabled());
    QStringList labels;
    int checked = 0;
    for (int i = 1; i < 6; ++i) {
        labels << actions[i]->text();
        checked += actions[i]->isChecked() ? 1 : 0;
    }
    EXPECT_EQ(labels, (QStringList{"360p", "480p", "540p", "720p", "1080p (Full)"}));
    // Counting the marks over all five entries catches a second one that checking 480p alone would
    // miss.
    EXPECT_EQ(checked, 1);
    EXPECT_TRUE(actions[2]->isChecked()); // 480p
    // Triggering the action runs its handler without showing the menu. Index 4 is 720p, as the
    // title takes index 0.
    actions[4]->trigger();
    EXPECT_EQ(vm.previewResolution(), core::PreviewResolution::p720);
}

TEST_F(EditorPreviewTest, ZoomBoxDragsMoveTheCentreAndCornersCommitTheBadgeScale) {
    editor::EditorView* view = open(addProject(QStringLiteral("Zoom")));
    zavoro::editor::EditorViewModel& vm = view->viewModel();
    vm.zoomSegments().addMagicZoomSegment(std::nullopt, 0.2, 1.9, 1.5);
    // Adding a segment also selects it, and the on-canvas box belongs to the selected segment, so
    // the controls appear without a further step.
    ASSERT_TRUE(vm.zoomSegments().selectedMagicZoomSegmentIndex().has_value());
    const int index = *vm.zoomSegments().selectedMagicZoomSegmentIndex();
    editor::OverlayControlsLayer* controls = view->preview()->controls();
    ASSERT_TRUE(controls->isVisible());
    auto box = controls->zoomBox();
    ASSERT_TRUE(box);
    EXPECT_DOUBLE_EQ(box->width, 76);
    EXPECT_EQ(controls->zoomBadgeText(), QStringLiteral("1.9x"));

    // A corner dragged by (+30, +10): the badge shows 2.2x while dragging, and 2.2 lands.
    const QPoint corner = box->handlePosition(Handle::bottomRight).toPoint();
    QTest::mousePress(controls, Qt::LeftButton, {}, corner);
    QTest::mouseMove(controls, corner + QPoint(15, 5));
    QTest::mouseMove(controls, corner + QPoint(30, 10));
    // This is read before the button is released, so it checks the preview of the drag. The check
    // after the release then shows that the model received the same value.
    EXPECT_EQ(controls->zoomBadgeText(), QStringLiteral("2.2x"));
    QTest::mouseRelease(controls, Qt::LeftButton, {}, corner + QPoint(30, 10));
    EXPECT_NEAR(editor::overlay::segmentScale(vm.magicZoomSegments(), index), 2.2, 1e-9);

    // The box dragged far right: the centre's x becomes 1.
    box = controls->zoomBox();
    const QPoint middle = box->center.toPoint();
    QTest::mousePress(controls, Qt::LeftButton, {}, middle);
    QTest::mouseMove(controls, middle + QPoint(20, 0));
    // The pointer goes far outside the widget, as it can in a real drag. The centre must stop at
    // the edge instead of following it.
    QTest::mouseMove(controls, middle + QPoint(5000, 0));
    QTest::mouseRelease(controls, Qt::LeftButton, {}, middle + QPoint(5000, 0));
    EXPECT_NEAR(editor::overlay::segmentCenter(vm.magicZoomSegments(), index).x, 1.0, 1e-9);
    keepShot(*view->preview(), QStringLiteral("preview-zoom-box"));
}

TEST_F(EditorPreviewTest, ADelayedBlurWriteLandsOnTheClipItWasDraggedOn) {
    editor::EditorView* view = open(addProject(QStringLiteral("Blur")));
    zavoro::editor::EditorViewModel& vm = view->viewModel();
    ASSERT_TRUE(vm.addBlurClip(0.0, 1.0));
    const QUuid first = *vm.selectedClipId();
    ASSERT_TRUE(vm.addBlurClip(0.5, 1.0));
    const QUuid second = *vm.selectedClipId();
    // Each added clip takes the selection, so the first one has to be selected again before its
    // box can be dragged.
    vm.setSelectedClipId(first);
    editor::OverlayControlsLayer* controls = view->preview()->controls();
    const auto box = controls->blurBox();
    ASSERT_TRUE(box);
    // This returns a copy, so a value taken from it does not change with the timeline and can be
    // compared later.
    const auto blurOf = [&](const QUuid& id) {
        for (const auto& t : vm.timeline().tracks)
            for (const auto& c : t.clips)
                if (c.id == id) return *c.clipData.get<zavoro::timeline::BlurClipData>();
        return zavoro::timeline::BlurClipData{};
    };
    const zavoro::timeline::BlurClipData secondBefore = blurOf(second);
    const QPoint at = box->center.toPoint();
    QTest::mousePress(controls, Qt::LeftButton, {}, at);
    QTest::mouseMove(controls, at + QPoint(20, 0));
    QTest::mouseMove(controls, at + QPoint(40, 0));
    QTest::mouseRelease(controls, Qt::LeftButton, {}, at + QPoint(40, 0));
    // The release alone writes nothing to the clip, which still has its default position.
    EXPECT_EQ(blurOf(first).position, (zavoro::timeline::BlurClipData{}.position))
        << "nothing written before 50 ms";
    vm.setSelectedClipId(second); // the selection moves on within the delay
    // Advancing by 0.06 s passes the 50 ms delay and lets the pending write run. The write must
    // use the clip remembered from the drag, because the selection now names the other one.
    scheduler.advance(0.06);
    // The drag is divided by the layer's width to get a fraction: on a layer 400 points wide, 40
    // points would move the centre from 0.5 to 0.6.
    EXPECT_NEAR(blurOf(first).position.x, 0.5 + 40.0 / controls->width(), 1e-6);
    EXPECT_EQ(blurOf(second), secondBefore);
    keepShot(*view->preview(), QStringLiteral("preview-blur-box"));
}

// A logo with a transparent quarter imported through the editor's import and moved above the
// recording: the preview shows the recording through that quarter and the logo's grey elsewhere.
TEST_F(EditorPreviewTest, APictureLetsTheRecordingShowThroughItsTransparentPart) {
    // The recording is one flat colour, 0x3250C8 or (50, 80, 200), so any point of it can be
    // recognised wherever the logo lets it through.
    editor::EditorView* view = open(addProject(QStringLiteral("Logo"), QDateTime::currentDateTimeUtc(), true,
                                               QStringLiteral("color=c=0x3250C8:s=160x90:r=25:d=2[out0];"
                                                              "sine=f=440:d=2[out1]")));
    zavoro::editor::EditorViewModel& vm = view->viewModel();
    QImage logo(160, 160, QImage::Format_ARGB32);
    logo.fill(qRgba(60, 60, 60, 255));
    // The top left quarter is light grey with zero alpha. If transparency were lost on the way,
    // the probe there would read about 200 in each channel instead of the recording's blue.
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 80; ++x)
            logo.setPixel(x, y, qRgba(200, 200, 200, 0));
    const QString file = QDir(home.path()).filePath(QStringLiteral("logo.png"));
    ASSERT_TRUE(logo.save(file));
    const std::size_t before = vm.timeline().tracks.size();
    vm.media().importImageFile(file, 5.0);
    // The import finishes later, and a new track is the sign that it has.
    ASSERT_TRUE(waitFor([&] { return vm.timeline().tracks.size() > before; }, 20, &scheduler));
    const auto& tracks = vm.timeline().tracks;
    // The imported picture becomes a video clip, found by the ending of its file's name. The type
    // and the empty check come first because `front()` and the clip's video data need them.
    const auto still = std::find_if(tracks.begin(), tracks.end(), [](const timeline::EditorTrack& t) {
        return t.type == timeline::TrackType::video && !t.clips.empty() &&
               t.clips.front().clipData.get<timeline::VideoClipData>()->url.path().endsWith("_still.mp4");
    });
    ASSERT_NE(still, tracks.end());
    // The front track is drawn on top, so the logo's track is moved there. The reordering can
    // leave `still` pointing at another track, so the timeline is read afresh below.
    vm.timelineEditing().moveTrack(still->id, tracks.front().id);
    ASSERT_EQ(vm.timeline().tracks.front().clips.front().name, "logo");
    vm.seek(1.0);
    editor::EditorPreviewView* preview = view->preview();
    zavoro::preview::PreviewPlayer* player = preview->picture()->player();
    // A frame time above 0.5 shows that the seek has taken effect, so the frame is not one from
    // the start.
    ASSERT_TRUE(waitFor(
        [&] {
            return !vm.isRebuildingComposition() && !preview->fades().isAnimating() &&
                   !player->currentFrame().isNull() && player->currentFrameTime() > 0.5;
        },
        20, &scheduler));
    const QRect area = preview->previewArea();
    const QPointF centre = QRectF(area).center();
    // Subtracting this offset from the centre lands up and left, in the transparent quarter.
    // Adding it lands down and right, in the opaque part.
    const double d = 0.15 * area.height(); // within the logo's quarters, about its middle
    for (double dpr : {1.0, 2.0}) {
        const QImage image = ui::kit::test::render(*preview, theme.colors().backgroundPrimary, dpr);
        // The picture passes through video encoding, which shifts colours slightly, hence the
        // tolerance of 14.
        EXPECT_TRUE(near(pixelAt(image, centre - QPointF(d, d)), QColor(50, 80, 200), 14));
        EXPECT_TRUE(near(pixelAt(image, centre + QPointF(d, d)), QColor(60, 60, 60), 14));
    }
    keepShot(*preview, QStringLiteral("preview-transparent-logo"));
}

} // namespace
} // namespace zavoro::ui::test
