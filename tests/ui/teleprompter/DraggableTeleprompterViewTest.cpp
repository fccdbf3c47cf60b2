// The teleprompter card over the real service: its frame in the container (centred, restored,
// moved by the header, resized by its handles, stored), its look while recording, the control
// bar's buttons, and the script scrolling on a clock the test moves.

#include "TeleprompterFixture.h"

#include "ui/teleprompter/DraggableTeleprompterView.h"
#include "ui/teleprompter/TeleprompterControlBar.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSlider>
#include <QTest>

using namespace zavoro;
using namespace zavoro::ui::teleprompter;
using namespace zavoro::ui::teleprompter::test;

namespace {

// The fixture plays the part of the host window: one hook reports `island`, one flips it and one
// counts the calls to disable. Cards made in the same test share service, settings and defaults,
// which is how a second card can find the first one's frame.
struct Card : TeleprompterFixture, ::testing::Test {
    // The hooks capture the fixture, so a card must not outlive it. `windowPositioning` feeds both
    // of the last two options. The container's size is set before the card is shown, as the frame
    // is worked out from it.
    std::unique_ptr<DraggableTeleprompterView> make(QSize container = {1000, 700},
                                                    bool windowPositioning = false) {
        auto view = std::make_unique<DraggableTeleprompterView>(
            *service, settings, defaults,
            DraggableTeleprompterView::Options{QStringLiteral("SelfieRec_"), windowPositioning,
                                               windowPositioning},
            TeleprompterPresentationHooks{[this] { return island; }, [this] { island = !island; },
                                          [this] { ++disables; }},
            clock);
        view->resize(container);
        view->show();
        QCoreApplication::processEvents();
        return view;
    }
    bool island = false;
    int disables = 0;
};

// A press, one move and a release, delivered as the application would: to the deepest
// widget under the press, which keeps the mouse until the release.
void drag(QWidget* top, QPoint from, QPoint to) {
    QWidget* target = top->childAt(from);
    if (!target) target = top;
    // Both points are converted before the press, because the target itself may move along with
    // the card during the drag.
    const QPoint a = target->mapFrom(top, from), b = target->mapFrom(top, to);
    QTest::mousePress(target, Qt::LeftButton, {}, a);
    // A move has no button of its own, so that argument is none, while the button state says that
    // the left one is still held.
    QMouseEvent move(QEvent::MouseMove, QPointF(b), target->mapToGlobal(QPointF(b)), Qt::NoButton,
                     Qt::LeftButton, {});
    QApplication::sendEvent(target, &move);
    QTest::mouseRelease(target, Qt::LeftButton, {}, b);
}

} // namespace

TEST_F(Card, EmptyCardIsCentredWithAFullRing) {
    auto card = make();
    // Centred: (1000 - 400) / 2 = 300 and (700 - 300) / 2 = 200.
    EXPECT_EQ(card->cardFrame(), QRectF(300, 200, 400, 300));
    EXPECT_EQ(card->title(), QStringLiteral("Teleprompter"));
    EXPECT_EQ(card->remainingFraction(), 1);
    EXPECT_EQ(card->ringToolTip(), QStringLiteral("Remaining: 100%"));
    EXPECT_EQ(card->controlBar()->buttonTitles(),
              (QStringList{"Play Demo", "Reset", "Smaller Text", "Larger Text", "Speech Recognition On",
                           "Previous Segment", "Next Segment", "Close"}));
    auto small = make({300, 200});
    // Centring would give -50 on both axes here. The origin stops at 0 instead, and the card keeps
    // its size although it is larger than the container.
    EXPECT_EQ(small->cardFrame(), QRectF(0, 0, 400, 300));
}

TEST_F(Card, HeaderDragAndHandleResizeMoveTheCardAndStoreItsFrame) {
    auto card = make();
    QWidget* header = card->header();
    const QPoint grip = header->rect().topLeft() + QPoint(40, header->height() / 2);
    drag(header, grip, grip + QPoint(-100, 50));
    EXPECT_EQ(card->cardFrame(), QRectF(200, 250, 400, 300));
    // The keys are the prefix passed in the options plus a letter for each part of the frame.
    EXPECT_EQ(defaults.realValue("SelfieRec_X"), 200.0);
    EXPECT_EQ(defaults.realValue("SelfieRec_Y"), 250.0);
    EXPECT_EQ(defaults.realValue("SelfieRec_W"), 400.0);

    // The left edge dragged 500 to the right stops at the minimum width; the right edge stays.
    drag(card.get(), QPoint(200, 400), QPoint(700, 400));
    EXPECT_EQ(card->cardFrame(), QRectF(400, 250, 200, 300));
    // The bottom-right corner, from just inside the card.
    drag(card.get(), QPoint(598, 548), QPoint(648, 598));
    EXPECT_EQ(card->cardFrame(), QRectF(400, 250, 250, 350));
    EXPECT_EQ(defaults.realValue("SelfieRec_H"), 350.0);

    // A new card restores the stored frame.
    EXPECT_EQ(make()->cardFrame(), QRectF(400, 250, 250, 350));
}

TEST_F(Card, WhileRecordingTheHandlesGoButTheHeaderStillMoves) {
    load(longScript());
    auto card = make();
    // The first argument is recording, the second paused.
    card->setRecording(true, false);
    EXPECT_FALSE(card->hasResizeHandles());
    EXPECT_EQ(card->controlBar()->buttonTitles().first(), QStringLiteral("Smaller Text"));
    // This point is the middle of the left edge, where a drag would resize the card if the handles
    // were there.
    drag(card.get(), QPoint(300, 350), QPoint(400, 350));
    EXPECT_EQ(card->cardFrame(), QRectF(300, 200, 400, 300)) << "no edge to drag";
    QWidget* header = card->header();
    const QPoint grip(40, header->height() / 2);
    drag(header, grip, grip + QPoint(30, 0));
    EXPECT_EQ(card->cardFrame(), QRectF(330, 200, 400, 300));

    // The border turns red.
    const QImage look = grabAt(*card, 1);
    // The card's left edge is now at 330, so this pixel is one inside it, halfway down. The limits
    // ask for a clear red, not an exact shade.
    const QColor edge = look.pixelColor(331, 350);
    EXPECT_GT(edge.red(), 200);
    EXPECT_LT(edge.green(), 60);
}

TEST_F(Card, WindowPositioningFillsTheContainerAndStoresNothing) {
    auto card = make({520, 380}, true);
    EXPECT_EQ(card->cardFrame(), QRectF(0, 0, 520, 380));
    EXPECT_FALSE(card->hasResizeHandles());
    EXPECT_TRUE(card->controlBar()->buttonTitles().contains(QStringLiteral("Island Mode")));
    // The container's own window sets the position here, so a header drag must change nothing.
    drag(card->header(), {40, 20}, {140, 60});
    EXPECT_EQ(card->cardFrame(), QRectF(0, 0, 520, 380));
    // The frame follows the container when that is resized.
    card->resize(600, 400);
    EXPECT_EQ(card->cardFrame(), QRectF(0, 0, 600, 400));
    EXPECT_FALSE(defaults.contains("SelfieRec_X"));

    card->controlBar()->button(QStringLiteral("Island Mode"))->click();
    EXPECT_TRUE(island);
    // The title names the mode a click would switch to, so it must change once the hook reports
    // the new state.
    EXPECT_TRUE(card->controlBar()->buttonTitles().contains(QStringLiteral("Window Mode")));
}

TEST_F(Card, ControlBarActionsReachTheServiceAndTheSettings) {
    load(longScript());
    auto card = make();
    auto* bar = card->controlBar();
    bar->button(QStringLiteral("Next Segment"))->click();
    bar->button(QStringLiteral("Next Segment"))->click();
    EXPECT_EQ(service->currentSegmentIndex(), 2);
    bar->button(QStringLiteral("Larger Text"))->click();
    EXPECT_EQ(settings.teleprompterFontSize(), 34);
    bar->button(QStringLiteral("Play Demo"))->click();
    EXPECT_TRUE(service->isDemoModePlaying());
    // The play button changes its title with its state, so later lookups have to use the new one.
    EXPECT_TRUE(bar->buttonTitles().contains(QStringLiteral("Pause Demo")));
    // Reset does two things: it stops the demo and goes back to the first segment.
    bar->button(QStringLiteral("Reset"))->click();
    EXPECT_FALSE(service->isDemoModePlaying());
    EXPECT_EQ(service->currentSegmentIndex(), 0);
    bar->speedSlider()->slider()->setValue(bar->speedSlider()->slider()->maximum());
    EXPECT_EQ(settings.teleprompterScrollSpeed(), 4.0);
    bar->button(QStringLiteral("Close"))->click();
    EXPECT_FALSE(service->currentScript());
    EXPECT_FALSE(service->isVisible());
    // Closing must call the host's hook exactly once, besides clearing the script and hiding the
    // service.
    EXPECT_EQ(disables, 1);
}

TEST_F(Card, ScrollingFollowsTheClockAndANewRecordingStartsAtTheTop) {
    service->setSpeechRecognitionEnabled(false);
    load(longScript());
    auto card = make();
    auto* area = card->scriptArea();
    service->setDemoModePlaying(true);
    EXPECT_TRUE(area->isAutoScrollRunning());
    // 17 ms is about 60 ticks a second; the 33 ms expected while recording is about 30.
    EXPECT_EQ(area->tickInterval(), 17);
    const double shown = area->scrollOffset(); // the first segment's place
    area->tick();                              // the first tick counts 1/60 s
    const double first = area->scrollOffset();
    EXPECT_NEAR(first, shown + 28.0 / 60, 1e-9);
    // Later ticks measure the time that passed on the clock, not the timer's interval: at 28 a
    // second, half a second adds 14.
    now += 0.5;
    area->tick();
    EXPECT_NEAR(area->scrollOffset(), first + 14, 1e-9);
    EXPECT_GE(area->highlightedWordIndex(0), 0) << "the text above the reading line reads as read";

    // Starting to record ends the demo and takes the column back to the top.
    card->setRecording(true, false);
    EXPECT_FALSE(service->isDemoModePlaying());
    EXPECT_EQ(area->scrollOffset(), 0);
    EXPECT_EQ(area->tickInterval(), 33);
    // Twenty seconds on the fixture's clock, run through without waiting. The service's current
    // segment must advance as the column scrolls.
    for (int i = 0; i < 200; ++i) {
        now += 0.1;
        area->tick();
    }
    const int reached = service->currentSegmentIndex();
    EXPECT_GT(reached, 0);
    // Pausing stops the column; resuming goes on from the same place.
    card->setRecording(true, true);
    const double held = area->scrollOffset();
    // Five seconds go by during the pause. Neither this tick nor resuming may add them to the
    // offset.
    now += 5;
    area->tick();
    EXPECT_EQ(area->scrollOffset(), held);
    card->setRecording(true, false);
    EXPECT_EQ(service->currentSegmentIndex(), reached);
    EXPECT_EQ(area->scrollOffset(), held);
}
