// The timeline as a window on a real X server with a window manager (openbox on a 1440 × 900
// Xvfb, see with-openbox), moved by xdotool's pointer: a clip dragged onto another row, a
// trim, a header dropped onto another (the desktop's drag and drop), and the ruler dragged
// while playing.

#include "../TimelineFixture.h"

#include "support/DriverOnX11.h"

#include "ui/timeline/TimeRulerView.h"
#include "ui/timeline/TrackHeadersView.h"

#include <QGuiApplication>

namespace zavoro::test {
namespace {

constexpr int kPatience = 15000;

class TimelineOnX11 : public TimelineFixture {
protected:
    void SetUp() override {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "run through with-openbox";
        TimelineFixture::SetUp();
        view->setWindowTitle(QStringLiteral("Timeline on X11"));
        view->move(40, 40);
        view->resize(1000, 360);
        view->raise();
        view->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        // The window manager has placed it and given it the focus, and the view knows where it
        // stands as the X server has it: the pointer lands where the view's points say.
        ASSERT_TRUE(waitUntil(
            [&] {
                return view->isActiveWindow() &&
                       onx11::frameOnScreen(view->winId()).topLeft() == view->mapToGlobal(QPoint(0, 0));
            },
            kPatience));
        vm->autoSnapEnabled.set(false);
    }
    // Presses at `from`, moves in steps to `to` and lets go, in `w`'s coordinates: each step once
    // the view has taken the one before (every move of the ruler seeks).
    void dragAcross(QWidget* w, QPoint from, QPoint to) {
        onx11::PointerStepper pointer;
        ASSERT_TRUE(pointer.drag(w->mapToGlobal(from), w->mapToGlobal(to)))
            << "the view did not take " << pointer.missed().toStdString() << "; the window at "
            << onx11::frameOnScreen(view->winId()).x() << "," << onx11::frameOnScreen(view->winId()).y()
            << ", the view's points say " << view->mapToGlobal(QPoint(0, 0)).x() << ","
            << view->mapToGlobal(QPoint(0, 0)).y();
    }
};

TEST_F(TimelineOnX11, AClipDraggedOntoAnotherRowOfItsKindMovesThere) {
    const QUuid a2 = ids[5];
    const QUuid firstAudio = vm->timeline().tracks[1].id;
    dragAcross(rows(), clipPoint(a2), clipPoint(a2) + QPoint(50, -88));
    ASSERT_TRUE(waitUntil([&] { return trackHolding(a2) && trackHolding(a2)->id == firstAudio; }, kPatience));
    EXPECT_NEAR(clip(a2)->startTime, 2.5, 0.02);
    EXPECT_EQ(vm->undoStack().size(), 1u);
}

TEST_F(TimelineOnX11, ATrimFollowsThePointerAndCommitsOnce) {
    const QUuid title = ids[3]; // 1 … 3 s
    vm->selectedClipIds.set({title});
    settle();
    const QRectF box = *area().clipBox(title);
    const QPoint edge(int(box.right() - 2), int(box.center().y()));
    dragAcross(rows(), edge, edge + QPoint(60, 0));
    ASSERT_TRUE(waitUntil([&] { return std::abs(clip(title)->duration - 2.6) < 0.03; }, kPatience))
        << clip(title)->duration;
    EXPECT_EQ(vm->undoStack().size(), 1u);
}

TEST_F(TimelineOnX11, AHeaderDroppedOnAnotherReordersTheTracks) {
    auto* headers = view->headers();
    const QUuid top = vm->timeline().tracks[0].id;
    // A drag and drop: the toolkit takes the moves in a loop of its own, so all go in one run.
    onx11::dragAcross(0, headers->mapToGlobal(QPoint(60, 22)), headers->mapToGlobal(QPoint(60, 2 * 44 + 22)));
    ASSERT_TRUE(waitUntil([&] { return vm->timeline().tracks[3].id == top; }, kPatience));
    EXPECT_EQ(vm->undoStack().size(), 1u);
    EXPECT_EQ(headers->visibleTracks()[2].id, top);
}

TEST_F(TimelineOnX11, TheRulerDraggedWhilePlayingSeeksAndKeepsPlaying) {
    vm->play();
    ASSERT_EQ(vm->playbackState(), zavoro::timeline::PlaybackState::playing);
    auto* ruler = view->ruler();
    dragAcross(ruler, QPoint(100, 14), QPoint(420, 14));
    ASSERT_TRUE(waitUntil([&] { return std::abs(vm->currentTime() - 4.2) < 0.02; }, kPatience))
        << vm->currentTime();
    EXPECT_EQ(vm->playbackState(), zavoro::timeline::PlaybackState::playing);
    EXPECT_GE(project.player.seeks.size(), 8u); // every step of the drag seeked
}

} // namespace
} // namespace zavoro::test
