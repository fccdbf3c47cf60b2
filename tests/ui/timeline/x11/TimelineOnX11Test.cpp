// The timeline as a window on a real X server with a window manager (openbox on a 1440 × 900
// Xvfb, see with-openbox), moved by xdotool's pointer: a clip dragged onto another row, a
// trim, a header dropped onto another (the desktop's drag and drop), and the ruler dragged
// while playing.

#include "../TimelineFixture.h"

#include "ui/timeline/TimeRulerView.h"
#include "ui/timeline/TrackHeadersView.h"

#include <QGuiApplication>
#include <QProcess>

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
        QTest::qWait(200);
        vm->autoSnapEnabled.set(false);
    }
    // Runs xdotool with the steps, the pointer positions given in `w`'s coordinates, while the
    // event loop goes on; waits for it to finish.
    void pointer(QWidget* w, const std::vector<std::pair<QString, QPoint>>& steps) {
        QStringList args;
        for (const auto& [step, at] : steps) {
            if (step == QLatin1String("move")) {
                const QPoint global = w->mapToGlobal(at);
                args << QStringLiteral("mousemove") << QString::number(global.x())
                     << QString::number(global.y()) << QStringLiteral("sleep") << QStringLiteral("0.05");
            } else {
                args << step << QStringLiteral("1") << QStringLiteral("sleep") << QStringLiteral("0.1");
            }
        }
        QProcess xdotool;
        xdotool.start(QStringLiteral("xdotool"), args);
        ASSERT_TRUE(xdotool.waitForStarted());
        ASSERT_TRUE(waitUntil([&] { return xdotool.state() == QProcess::NotRunning; }, kPatience));
        QTest::qWait(150);
    }
    void dragAcross(QWidget* w, QPoint from, QPoint to) {
        std::vector<std::pair<QString, QPoint>> steps{{"move", from}, {"mousedown", {}}};
        for (int i = 1; i <= 8; ++i)
            steps.push_back({"move", from + (to - from) * i / 8});
        steps.push_back({"mouseup", {}});
        pointer(w, steps);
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
    dragAcross(headers, QPoint(60, 22), QPoint(60, 2 * 44 + 22));
    ASSERT_TRUE(waitUntil([&] { return vm->timeline().tracks[3].id == top; }, kPatience));
    EXPECT_EQ(vm->undoStack().size(), 1u);
    EXPECT_EQ(headers->visibleTracks()[2].id, top);
}

TEST_F(TimelineOnX11, TheRulerDraggedWhilePlayingSeeksAndKeepsPlaying) {
    vm->play();
    ASSERT_EQ(vm->playbackState(), timeline::PlaybackState::playing);
    auto* ruler = view->ruler();
    dragAcross(ruler, QPoint(100, 14), QPoint(420, 14));
    ASSERT_TRUE(waitUntil([&] { return std::abs(vm->currentTime() - 4.2) < 0.02; }, kPatience))
        << vm->currentTime();
    EXPECT_EQ(vm->playbackState(), timeline::PlaybackState::playing);
    EXPECT_GE(project.player.seeks.size(), 8u); // every step of the drag seeked
}

} // namespace
} // namespace zavoro::test
