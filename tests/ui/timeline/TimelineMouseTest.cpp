// The timeline driven with the mouse over the real editor state: clicks, Ctrl, double clicks,
// the razor, moves across rows and tracks, group moves, trims, fades, the marquee, gap markers,
// headers, the ruler and the toolbar, checked against the committed timeline, the selection,
// the open panel and the undo history.

#include "TimelineFixture.h"

#include "editor/EditorTimelineEditing.h"
#include "ui/kit/AppButton.h"
#include "ui/timeline/TimeRulerView.h"
#include "ui/timeline/TimelineToolbar.h"
#include "ui/timeline/TrackHeadersView.h"

#include <QMimeData>
#include <QScrollBar>
#include <QSlider>

namespace zavoro::test {
namespace {

using zavoro::editor::ActivePanel;
using zavoro::timeline::TrackType;
using TimelineMouse = TimelineFixture;

TEST_F(TimelineMouse, ClicksSelectCtrlTogglesAndDoubleClicksOpenThePanel) {
    const QUuid title = ids[3];
    const QUuid a2 = ids[5];
    QTest::mouseClick(rows(), Qt::LeftButton, {}, clipPoint(title));
    settle();
    EXPECT_EQ(vm->selectedClipIds(), (std::set<QUuid>{title}));
    EXPECT_EQ(vm->selectedTrackId(), trackHolding(title)->id);

    QTest::mouseClick(rows(), Qt::LeftButton, Qt::ControlModifier, clipPoint(a2));
    settle();
    EXPECT_EQ(vm->selectedClipIds(), (std::set<QUuid>{title, a2}));
    EXPECT_EQ(vm->selectedTrackId(), trackHolding(a2)->id);
    QTest::mouseClick(rows(), Qt::LeftButton, Qt::ControlModifier, clipPoint(title));
    settle();
    EXPECT_EQ(vm->selectedClipIds(), (std::set<QUuid>{a2}));

    QTest::mouseDClick(rows(), Qt::LeftButton, {}, clipPoint(title));
    settle();
    EXPECT_EQ(vm->selectedClipIds(), (std::set<QUuid>{title}));
    EXPECT_EQ(vm->activePanel(), ActivePanel::textProperties);
    QTest::mouseDClick(rows(), Qt::LeftButton, {}, clipPoint(ids[2]));
    settle();
    EXPECT_EQ(vm->activePanel(), ActivePanel::audioSettings);
    EXPECT_TRUE(vm->undoStack().empty()); // selection is no edit
}

TEST_F(TimelineMouse, TheRazorCutsWhereThePointerIsAndDoubleClicksDoNothing) {
    vm->razorModeEnabled.set(true);
    settle();
    const QUuid title = ids[3];               // 1 … 3 s at zoom 1
    const QPoint at = clipPoint(title, 0.25); // 0.5 s into the clip
    QTest::mouseMove(rows(), at);
    const QImage image = grab();
    EXPECT_TRUE(colourNear(rowPixel(image, at), ui::kit::systemColor(ui::kit::SystemColor::orange)));
    QTest::mouseClick(rows(), Qt::LeftButton, {}, at);
    settle();
    const auto& text = vm->timeline().tracks[3];
    ASSERT_EQ(text.clips.size(), 3u);
    EXPECT_NEAR(text.clips[0].duration, 0.5, 0.011);
    EXPECT_EQ(text.clips[1].name, "Title (2)");
    EXPECT_EQ(vm->undoStack().size(), 1u);

    vm->activePanel.set(ActivePanel::none);
    QTest::mouseDClick(rows(), Qt::LeftButton, {}, clipPoint(ids[4], 0.5));
    settle();
    EXPECT_EQ(vm->activePanel(), ActivePanel::none);

    // On empty row space the razor cuts only a clip of the row under the time: none here, and
    // the playhead stays.
    const std::size_t undoSteps = vm->undoStack().size();
    QTest::mouseClick(rows(), Qt::LeftButton, {}, QPoint(100, int(3.5 * 44)));
    settle();
    EXPECT_EQ(vm->undoStack().size(), undoSteps);
    EXPECT_EQ(vm->currentTime(), 0.0);
}

TEST_F(TimelineMouse, TheCursorFollowsTheToolAndWhatLiesUnderThePointer) {
    // The rows' own cursor: the application's stays untouched, so nothing shows elsewhere.
    const auto shown = [&] {
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "a cursor for the whole application";
        return rows()->testAttribute(Qt::WA_SetCursor) ? rows()->cursor().shape() : Qt::ArrowCursor;
    };
    const QUuid title = ids[3]; // 1 … 3 s at zoom 1
    const QPoint emptyRow(100, int(3.5 * 44));
    QTest::mouseMove(rows(), clipPoint(title, 0.25));
    EXPECT_EQ(shown(), Qt::ArrowCursor);
    vm->razorModeEnabled.set(true);
    EXPECT_EQ(shown(), Qt::CrossCursor) << "the razor taken over a clip";

    // A cut makes new clips under the pointer: still the razor over them, the arrow off them.
    QTest::mouseClick(rows(), Qt::LeftButton, {}, clipPoint(title, 0.25));
    settle();
    ASSERT_EQ(vm->timeline().tracks[3].clips.size(), 3u);
    QTest::mouseMove(rows(), clipPoint(vm->timeline().tracks[3].clips[1].id, 0.5));
    EXPECT_EQ(shown(), Qt::CrossCursor);
    QTest::mouseMove(rows(), emptyRow);
    EXPECT_EQ(shown(), Qt::ArrowCursor) << "the crosshair stayed off the clips";
    QTest::mouseMove(rows(), clipPoint(vm->timeline().tracks[3].clips[2].id, 0.5));
    EXPECT_EQ(shown(), Qt::CrossCursor);
    vm->razorModeEnabled.set(false); // V
    EXPECT_EQ(shown(), Qt::ArrowCursor) << "the crosshair outlived the razor";

    // The resize arrows over a selected clip's trim handle, through the trim and not after it.
    const QUuid v2 = ids[1];
    vm->selectedClipIds.set({v2});
    settle();
    const QRectF box = *area().clipBox(v2);
    const QPoint right(int(box.right() - 2), int(box.center().y()));
    QTest::mouseMove(rows(), right);
    EXPECT_EQ(shown(), Qt::SizeHorCursor);
    QTest::mousePress(rows(), Qt::LeftButton, {}, right);
    QTest::mouseMove(rows(), right + QPoint(-3, 0));
    QTest::mouseMove(rows(), right + QPoint(-40, 0));
    EXPECT_EQ(shown(), Qt::SizeHorCursor);
    QTest::mouseRelease(rows(), Qt::LeftButton, {}, right + QPoint(-40, 0));
    settle();
    QTest::mouseMove(rows(), emptyRow);
    EXPECT_EQ(shown(), Qt::ArrowCursor);
}

TEST_F(TimelineMouse, AClickOnEmptyRowSpaceMovesThePlayheadWithinTheTimeline) {
    QTest::mouseClick(rows(), Qt::LeftButton, {}, QPoint(250, int(1.5 * 44)));
    settle();
    EXPECT_NEAR(vm->currentTime(), 2.5, 1e-9);
    QTest::mouseClick(rows(), Qt::LeftButton, {}, QPoint(850, int(1.5 * 44)));
    settle();
    EXPECT_NEAR(vm->currentTime(), vm->timelineDuration(), 1e-9);
    EXPECT_TRUE(vm->selectedClipIds().empty());
}

TEST_F(TimelineMouse, DragsMoveInTimeAndOntoRowsOfTheSameKind) {
    vm->autoSnapEnabled.set(false);
    const QUuid credits = ids[4]; // 4 … 5 s on the text row
    drag(rows(), clipPoint(credits), clipPoint(credits) + QPoint(-55, 0));
    EXPECT_NEAR(clip(credits)->startTime, 3.45, 1e-6);
    EXPECT_EQ(vm->undoStack().size(), 1u);
    EXPECT_EQ(vm->selectedClipIds(), (std::set<QUuid>{credits}));
    EXPECT_FALSE(vm->draggingClipId());

    // A2 (row 3) dragged two rows up onto the first audio row: another track of its kind.
    const QUuid a2 = ids[5];
    const QUuid firstAudio = vm->timeline().tracks[1].id;
    drag(rows(), clipPoint(a2), clipPoint(a2) + QPoint(70, -88));
    EXPECT_EQ(trackHolding(a2)->id, firstAudio);
    EXPECT_NEAR(clip(a2)->startTime, 2.7, 1e-6);

    // An audio clip dropped on the text row moves only in time, on its own row.
    const QUuid a1 = ids[2];
    drag(rows(), clipPoint(a1), clipPoint(a1) + QPoint(-30, 44));
    EXPECT_EQ(trackHolding(a1)->id, firstAudio);
    EXPECT_NEAR(clip(a1)->startTime, 0.0, 1e-6); // not before 0

    // Undo takes back one move at a time.
    const std::size_t steps = vm->undoStack().size();
    vm->undo();
    EXPECT_EQ(vm->undoStack().size(), steps - 1);
}

TEST_F(TimelineMouse, ASelectionMovesTogetherAndTheOthersFollowDuringTheDrag) {
    vm->autoSnapEnabled.set(false);
    const QUuid title = ids[3];
    const QUuid a2 = ids[5];
    vm->selectedClipIds.set({title, a2});
    settle();
    const QPoint from = clipPoint(title);
    QTest::mousePress(rows(), Qt::LeftButton, {}, from);
    for (int i = 1; i <= 4; ++i)
        QTest::mouseMove(rows(), from + QPoint(10 * i, 0));
    settle();
    EXPECT_EQ(vm->draggingClipId(), title);
    EXPECT_NEAR(vm->multiDragOffset().x, 40, 1e-9);
    const QRectF followed = *area().clipBox(a2);
    EXPECT_NEAR(followed.left(), 2 * 100 + 40, 1.0); // drawn displaced, not yet moved
    EXPECT_NEAR(clip(a2)->startTime, 2.0, 1e-9);
    QTest::mouseRelease(rows(), Qt::LeftButton, {}, from + QPoint(40, 0));
    settle();
    EXPECT_NEAR(clip(title)->startTime, 1.4, 1e-6);
    EXPECT_NEAR(clip(a2)->startTime, 2.4, 1e-6);
    EXPECT_EQ(vm->selectedClipIds(), (std::set<QUuid>{title, a2}));
    EXPECT_EQ(vm->undoStack().size(), 1u);
    EXPECT_FALSE(vm->draggingClipId());
    EXPECT_EQ(vm->multiDragOffset(), (zavoro::timeline::Point{0, 0}));
}

TEST_F(TimelineMouse, TrimsStopAtTheEditingLimitsLiveAndWhenReleased) {
    const QUuid v2 = ids[1]; // 3 … 5 s, its source from 0
    vm->selectedClipIds.set({v2});
    settle();
    QRectF box = *area().clipBox(v2);
    // The left edge of a clip whose source starts at 0 does not move left.
    const QPoint left(int(box.left() + 2), int(box.center().y()));
    QTest::mousePress(rows(), Qt::LeftButton, {}, left);
    QTest::mouseMove(rows(), left + QPoint(-3, 0));
    QTest::mouseMove(rows(), left + QPoint(-80, 0));
    EXPECT_NEAR(area().clipBox(v2)->left(), box.left(), 0.5);
    QTest::mouseRelease(rows(), Qt::LeftButton, {}, left + QPoint(-80, 0));
    settle();
    EXPECT_NEAR(clip(v2)->startTime, 3.0, 1e-9);

    // A text clip has no source bound on the right: touching its handle leaves its length.
    const QUuid credits = ids[4]; // 4 … 5 s
    vm->selectedClipIds.set({credits});
    settle();
    box = *area().clipBox(credits);
    const QPoint right(int(box.right() - 2), int(box.center().y()));
    QTest::mousePress(rows(), Qt::LeftButton, {}, right);
    QTest::mouseMove(rows(), right + QPoint(3, 0));
    QTest::mouseMove(rows(), right);
    EXPECT_NEAR(area().clipBox(credits)->width(), box.width(), 0.5);
    QTest::mouseRelease(rows(), Qt::LeftButton, {}, right);
    settle();
    EXPECT_NEAR(clip(credits)->duration, 1.0, 1e-9);

    // Lengthened, it stops at the main video's end (5 s) live and in the document.
    const QUuid title = ids[3]; // 1 … 3 s
    vm->selectedClipIds.set({title});
    settle();
    box = *area().clipBox(title);
    drag(rows(), QPoint(int(box.right() - 2), int(box.center().y())),
         QPoint(int(box.right() + 400), int(box.center().y())));
    EXPECT_NEAR(clip(title)->duration, 4.0, 1e-6);
    // The left edge dragged far right keeps 0.1 s.
    box = *area().clipBox(title);
    drag(rows(), QPoint(int(box.left() + 2), int(box.center().y())),
         QPoint(int(box.right() + 300), int(box.center().y())));
    EXPECT_NEAR(clip(title)->duration, 0.1, 1e-6);
    EXPECT_NEAR(clip(title)->startTime, 4.9, 1e-6);
}

TEST_F(TimelineMouse, FadeDotsSetTheFadeWithinHalfTheClip) {
    const QUuid a1 = ids[2]; // 0 … 2 s, fades 0.5 s
    vm->selectedClipIds.set({a1});
    settle();
    const QRectF box = *area().clipBox(a1);
    const QPoint in(int(box.left() + 50), int(box.top() + 6));
    drag(rows(), in, in + QPoint(30, 0));
    EXPECT_NEAR(clip(a1)->audioFade->fadeInDuration, 0.8, 0.011);
    const QPoint out(int(box.right() - 50), int(box.top() + 6));
    drag(rows(), out, out + QPoint(-900, 0));
    EXPECT_NEAR(clip(a1)->audioFade->fadeOutDuration, 1.0, 1e-9); // half the clip
    EXPECT_EQ(vm->selectedClipIds(), (std::set<QUuid>{a1}));
    EXPECT_GE(vm->undoStack().size(), 1u);
}

TEST_F(TimelineMouse, TheMarqueeSelectsWhatItCoversAndLeavesLockedTracksOut) {
    const QUuid title = ids[3];
    const QUuid a2 = ids[5];
    vm->selectedClipIds.set({ids[0]});
    // From empty space on the text row (0.2 s) down across the last row to 2.5 s.
    drag(rows(), QPoint(20, 100), QPoint(250, 160));
    EXPECT_EQ(vm->selectedClipIds(), (std::set<QUuid>{title, a2}));
    EXPECT_EQ(vm->selectedTrackId(), trackHolding(title)->id);
    EXPECT_FALSE(area().isRectSelecting());

    // With Ctrl the rectangle only adds.
    drag(rows(), QPoint(270, 8), QPoint(150, 30), Qt::ControlModifier); // from the gap between V1 and V2
    EXPECT_EQ(vm->selectedClipIds(), (std::set<QUuid>{title, a2, ids[0]}));

    // Clips of a locked track are never picked, plain or with Ctrl.
    vm->timelineEditing().toggleTrackLock(*trackHolding(a2));
    settle();
    drag(rows(), QPoint(20, 100), QPoint(250, 160));
    EXPECT_EQ(vm->selectedClipIds(), (std::set<QUuid>{title}));
    vm->clearSelection();
    drag(rows(), QPoint(20, 100), QPoint(250, 160), Qt::ControlModifier);
    EXPECT_EQ(vm->selectedClipIds(), (std::set<QUuid>{title}));

    // A drag shorter than 5 points is a click: the selection stays, the playhead moves.
    vm->selectedClipIds.set({title});
    drag(rows(), QPoint(20, 100), QPoint(23, 101));
    EXPECT_EQ(vm->selectedClipIds(), (std::set<QUuid>{title}));
}

TEST_F(TimelineMouse, AGapMarkerClosesItsGap) {
    const auto& row = area().rows()[0]; // video: V1 0 … 2, V2 3 … 5
    ASSERT_EQ(row.gaps.size(), 1u);
    const QPoint at = area().gapMarkerCentre(0, row.gaps[0]).toPoint();
    QTest::mouseMove(rows(), at);
    EXPECT_TRUE(area().isGapHovered(0, 0));
    QTest::mouseClick(rows(), Qt::LeftButton, {}, at);
    settle();
    EXPECT_NEAR(clip(ids[1])->startTime, 2.0, 1e-9);
    EXPECT_EQ(vm->undoStack().size(), 1u);
    EXPECT_TRUE(area().rows()[0].gaps.empty());
}

// A double click where a gap's marker sits (the middle of an empty stretch, as often aimed at
// the row) leaves the clips where they are; only a single click closes the gap.
TEST_F(TimelineMouse, ADoubleClickOnAGapMarkerMovesNoClip) {
    const auto& row = area().rows()[2]; // text: Title 1 … 3, Credits 4 … 5
    const auto leading = std::find_if(row.gaps.begin(), row.gaps.end(),
                                      [](const auto& gap) { return !gap.clipBeforeId.has_value(); });
    ASSERT_NE(leading, row.gaps.end());
    const std::size_t gaps = row.gaps.size();
    const QPoint at = area().gapMarkerCentre(2, *leading).toPoint(); // 0 … 1, before Title
    const zavoro::timeline::EditorTimeline before = vm->timeline();
    QTest::mouseDClick(rows(), Qt::LeftButton, {}, at);
    settle();
    EXPECT_NEAR(clip(ids[3])->startTime, 1.0, 1e-9);
    EXPECT_EQ(vm->timeline(), before);
    EXPECT_EQ(area().rows()[2].gaps.size(), gaps);
}

TEST_F(TimelineMouse, LockedRowsTakeNoClicksAndShowNoGapMarkers) {
    vm->timelineEditing().toggleTrackLock(*trackHolding(ids[3]));
    settle();
    EXPECT_TRUE(area().rows()[2].gaps.empty());
    QTest::mouseClick(rows(), Qt::LeftButton, {}, clipPoint(ids[3]));
    settle();
    EXPECT_TRUE(vm->selectedClipIds().empty());
    EXPECT_EQ(vm->currentTime(), 0.0);
}

TEST_F(TimelineMouse, HeadersSelectOpenTheirPanelReorderAndRefuseForeignDrops) {
    auto& headers = *view->headers();
    QTest::mouseClick(&headers, Qt::LeftButton, {}, QPoint(60, int(1.5 * 44)));
    settle();
    EXPECT_EQ(vm->selectedTrackId(), vm->timeline().tracks[1].id);
    EXPECT_EQ(vm->activePanel(), ActivePanel::audioSettings);
    EXPECT_TRUE(vm->selectedClipIds().empty());

    // The lock button shows while hovered and locks the track, without an undo step.
    QTest::mouseMove(&headers, QPoint(60, int(2.5 * 44)));
    EXPECT_EQ(headers.hoveredHeader(), 2);
    QTest::mouseClick(&headers, Qt::LeftButton, {}, headers.lockButtonRect(2).center().toPoint());
    settle();
    EXPECT_TRUE(vm->timeline().tracks[3].isLocked);
    EXPECT_TRUE(vm->undoStack().empty());

    const auto drop = [&](const QString& text, int row) {
        QMimeData mime;
        mime.setText(text);
        const QPointF at(60, row * 44 + 20);
        QDragEnterEvent enter(at.toPoint(), Qt::MoveAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(&headers, &enter);
        QDropEvent event(at, Qt::MoveAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(&headers, &event);
        settle();
        return event.isAccepted();
    };
    const QUuid top = vm->timeline().tracks[0].id;
    EXPECT_FALSE(drop(QStringLiteral("hello"), 2));
    EXPECT_TRUE(vm->undoStack().empty());
    // The top track dropped on the third header lands third (the hidden empty track keeps its place).
    EXPECT_TRUE(drop(ui::timeline::trackDragText(top), 2));
    EXPECT_EQ(vm->timeline().tracks[3].id, top);
    EXPECT_EQ(vm->undoStack().size(), 1u);
    EXPECT_EQ(headers.visibleTracks()[2].id, top);
    EXPECT_FALSE(headers.dropTargetHeader());
}

TEST_F(TimelineMouse, TheRulerSeeksWithinTheTimelineWhilePlaying) {
    auto& ruler = *view->ruler();
    vm->play();
    ASSERT_EQ(vm->playbackState(), zavoro::timeline::PlaybackState::playing);
    QTest::mousePress(&ruler, Qt::LeftButton, {}, QPoint(150, 14));
    EXPECT_NEAR(vm->currentTime(), 1.5, 1e-9);
    QTest::mouseMove(&ruler, QPoint(-40, 14));
    EXPECT_NEAR(vm->currentTime(), 0.0, 1e-9);
    QTest::mouseMove(&ruler, QPoint(740, 14));
    EXPECT_NEAR(vm->currentTime(), vm->timelineDuration(), 1e-9);
    QTest::mouseRelease(&ruler, Qt::LeftButton, {}, QPoint(740, 14));
    EXPECT_EQ(vm->playbackState(), zavoro::timeline::PlaybackState::playing);
}

TEST_F(TimelineMouse, SkipForwardNeverMovesThePlayheadBack) {
    // The recording's stored length (2 s) ends before the last clip does (5 s).
    vm->duration.set(2.0);
    vm->seek(4.0);
    view->toolbar()->button(QStringLiteral("playback-forward"))->click();
    EXPECT_NEAR(vm->currentTime(), 5.0, 1e-9);
    EXPECT_NEAR(vm->currentTime(), vm->timelineDuration(), 1e-9);
    vm->skipForward(); // the keys' way
    EXPECT_NEAR(vm->currentTime(), 5.0, 1e-9);
    view->toolbar()->button(QStringLiteral("playback-back"))->click();
    EXPECT_NEAR(vm->currentTime(), vm->timelineDuration() - 5, 1e-9);
    view->toolbar()->button(QStringLiteral("playback-back"))->click();
    EXPECT_EQ(vm->currentTime(), 0.0);
}

TEST_F(TimelineMouse, ToolbarToolsZoomAndUndo) {
    auto& bar = *view->toolbar();
    EXPECT_FALSE(bar.button(QStringLiteral("undo"))->isEnabled());
    bar.button(QStringLiteral("tool-razor"))->click();
    EXPECT_TRUE(vm->razorModeEnabled());
    bar.button(QStringLiteral("tool-razor"))->click();
    EXPECT_FALSE(vm->razorModeEnabled());
    bar.button(QStringLiteral("tool-select"))->click();
    EXPECT_FALSE(vm->razorModeEnabled());
    bar.button(QStringLiteral("auto-snap"))->click();
    EXPECT_FALSE(vm->autoSnapEnabled());
    EXPECT_EQ(bar.button(QStringLiteral("auto-snap"))->accessibleName(), QStringLiteral("Enable snap"));

    bar.zoomSlider()->setValue(137);
    EXPECT_DOUBLE_EQ(vm->timelineZoom(), 1.37);
    EXPECT_DOUBLE_EQ(vm->timeline().zoom, 1.37);
    bar.button(QStringLiteral("zoom-in"))->click();
    EXPECT_DOUBLE_EQ(vm->timelineZoom(), 1.62);
    for (int i = 0; i < 10; ++i)
        bar.button(QStringLiteral("zoom-out"))->click();
    EXPECT_DOUBLE_EQ(vm->timelineZoom(), 0.25);
    EXPECT_DOUBLE_EQ(vm->timeline().zoom, 0.25);
    EXPECT_EQ(bar.zoomSlider()->value(), 25);
    settle();
    EXPECT_NEAR(area().clipBox(ids[1])->left(), 3 * 25, 0.5); // the rows follow the zoom

    vm->timelineEditing().deleteClip(ids[4]);
    settle();
    EXPECT_TRUE(bar.button(QStringLiteral("undo"))->isEnabled());
    bar.button(QStringLiteral("undo"))->click();
    EXPECT_TRUE(clip(ids[4]));
    EXPECT_TRUE(bar.button(QStringLiteral("redo"))->isEnabled());
    vm->seek(1.5);
    // Minutes and seconds, and the frame marked as one: never read as hours.
    EXPECT_EQ(bar.timeText(), QStringLiteral("00:01+15f / 00:05+00f"));
}

TEST_F(TimelineMouse, PlaybackTurnsThePageAndAReturnToTheStartScrollsBack) {
    view->resize(600, 320); // a short viewport, a longer timeline
    vm->timelineZoom.set(2.0);
    settle();
    vm->play();
    const double w = area().viewportWidth();
    ASSERT_GT(area().contentWidth(), w);
    vm->currentTime.set((w - 10) / 200.0); // past the page's boundary
    settle();
    settle();
    EXPECT_GT(area().horizontalScrollBar()->value(), 0);
    EXPECT_EQ(area().horizontalScrollBar()->value() % 200, 0); // the start of a second
    vm->pause();
    vm->seek(0);
    settle();
    settle();
    EXPECT_EQ(area().horizontalScrollBar()->value(), 0);
    EXPECT_EQ(view->ruler()->scrollOffset(), 0.0);
}

TEST_F(TimelineMouse, TheClipMenuRunsItsEntriesOnTheEditorState) {
    const QUuid title = ids[3];
    const QUuid credits = ids[4];
    auto& a = area();
    a.runMenuAction(title, ui::timeline::TimelineMenuAction::copyClip);
    ASSERT_TRUE(vm->timelineClipboardItem());
    a.runMenuAction(credits, ui::timeline::TimelineMenuAction::pasteOnClip);
    EXPECT_EQ(trackHolding(title)->clips.size(), 3u);
    vm->selectedClipIds.set({title, credits, ids[5]});
    a.runMenuAction(credits, ui::timeline::TimelineMenuAction::deleteClip);
    EXPECT_FALSE(clip(title));
    EXPECT_FALSE(clip(credits));
    EXPECT_FALSE(clip(ids[5]));
    a.runMenuAction(ids[0], ui::timeline::TimelineMenuAction::openProperties);
    EXPECT_EQ(vm->selectedClipIds(), (std::set<QUuid>{ids[0]}));
    EXPECT_EQ(vm->activePanel(), ActivePanel::videoSettings);
    vm->seek(1.0);
    a.runMenuAction(ids[0], ui::timeline::TimelineMenuAction::splitAtPlayhead);
    EXPECT_EQ(vm->timeline().tracks[0].clips.size(), 3u);
}

} // namespace
} // namespace zavoro::test
