/*
 * Tests tooltips in two layers: the pure placement functions, checked against worked coordinates,
 * and the path from pointer events to a visible bubble. In the second, a target turns enter, leave
 * and press events on its control into state on a shared host, after a wait counted by the
 * scheduler, and the overlay draws what the host holds. Time moves only through
 * FakeScheduler::advance, so no test sleeps. Bubble rectangles are read after finishAnimations,
 * when they have reached their final place.
 */
#include "KitFixture.h"

#include "ui/kit/FixedTooltip.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QEvent>
#include <QMouseEvent>

#include <algorithm>
#include <functional>
#include <vector>

using namespace zavoro;
using namespace zavoro::ui::kit;
using namespace zavoro::ui::kit::test;
using Edge = FixedTooltipEdge;

namespace {

// A clock of the test's own: tasks run when the test moves time past them.
class FakeScheduler final : public core::Scheduler {
public:
    // Stores the absolute due time and runs nothing, so even a task with a delay of 0 waits for
    // the next advance.
    void schedule(double seconds, std::function<void()> task) override {
        tasks_.push_back({now_ + seconds, std::move(task)});
    }
    // Runs the tasks due up to and including the target time, earliest first. The search starts
    // afresh on each turn, so a task added by a running one is found too: in advance(1) from 0, a
    // task at 0.75 that schedules another 0.2 later has that one run at 0.95. Tasks due at the
    // same time run in the order they were scheduled, as min_element returns the first of equals.
    void advance(double seconds) {
        const double until = now_ + seconds;
        for (;;) {
            auto next = std::min_element(tasks_.begin(), tasks_.end(),
                                         [](const Entry& a, const Entry& b) { return a.at < b.at; });
            if (next == tasks_.end() || next->at > until) break;
            // The clock stands at the task's own due time while it runs, so delays it schedules
            // count from there and not from the end of the advance; max keeps the clock from going
            // back.
            now_ = std::max(now_, next->at);
            // Taken out and erased before the call, because the task may schedule another, and
            // that push_back can reallocate the vector and invalidate next.
            auto task = std::move(next->task);
            tasks_.erase(next);
            task();
        }
        // Uses up the time left after the last due task, so several short advances add up to one
        // long one.
        now_ = until;
    }

private:
    struct Entry {
        double at;
        std::function<void()> task;
    };
    double now_ = 0;
    std::vector<Entry> tasks_;
};

// sendEvent delivers at once, so the target has reacted by the time this returns and no event loop
// is needed.
void enter(QWidget* w) {
    QEnterEvent e(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QCoreApplication::sendEvent(w, &e);
}
void leave(QWidget* w) {
    QEvent e(QEvent::Leave);
    QCoreApplication::sendEvent(w, &e);
}

} // namespace

// Expected centres are in the container's coordinates, hence the -10 and -5 for its origin.
// Measured at 120 × 30 on the left edge: 300 - 60 - 8 - 10 = 222 across and 210 - 5 = 205 down. A
// measured size of 10 × 30 still counts as not measured, so the right edge gives 340 + 100 + 8 -
// 10 = 438.
TEST(FixedTooltipPlacement, EachEdgeKeepsAnEightPointGapBeforeAndAfterMeasuring) {
    const QRectF anchor(300, 200, 40, 20); // centre (320, 210)
    const QRectF container(10, 5, 800, 600);
    struct Case {
        Edge edge;
        QSizeF measured;
        QPointF centre; // in the container
    };
    const Case cases[] = {
        // not yet measured: 200 × 40 stands in
        {Edge::left, {0, 0}, {300 - 100 - 8 - 10, 210 - 5}},
        {Edge::right, {10, 30}, {340 + 100 + 8 - 10, 210 - 5}},
        {Edge::top, {0, 0}, {320 - 10, 200 - 20 - 8 - 5}},
        {Edge::bottom, {0, 0}, {320 - 10, 220 + 20 + 8 - 5}},
        // measured
        {Edge::left, {120, 30}, {300 - 60 - 8 - 10, 210 - 5}},
        {Edge::right, {120, 30}, {340 + 60 + 8 - 10, 210 - 5}},
        {Edge::top, {120, 30}, {320 - 10, 200 - 15 - 8 - 5}},
        {Edge::bottom, {120, 30}, {320 - 10, 220 + 15 + 8 - 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.edge));
        EXPECT_EQ(tooltipCentre(anchor, c.edge, c.measured, container), c.centre);
    }
}

// The bubble keeps 4 from each side of the container. For the first case the anchor's centre is at
// 30 - 10 = 20, so a bubble 120 wide would start at -40; it is moved to start at 4, with its
// centre at 64. The height needs no change and stays at 100 - 15 - 8 - 5 = 72.
TEST(FixedTooltipPlacement, ABubbleThatWouldReachPastTheContainerIsMovedInsideIt) {
    const QRectF container(10, 5, 300, 200); // window coordinates
    const QSizeF size(120, 30);
    struct Case {
        const char* what;
        QRectF anchor;
        Edge edge;
        QPointF centre; // in the container
    };
    const Case cases[] = {
        // the timeline's first button, 10 from the window's left edge, bubble above it
        {"left edge, above", {20, 100, 20, 24}, Edge::top, {4 + 60, 100 - 15 - 8 - 5}},
        {"left edge, on the left", {12, 100, 20, 24}, Edge::left, {4 + 60, 112 - 5}},
        {"right edge, on the right", {280, 100, 20, 24}, Edge::right, {300 - 4 - 60, 112 - 5}},
        {"top edge, above", {150, 10, 20, 20}, Edge::top, {160 - 10, 4 + 15}},
        {"bottom edge, below", {150, 190, 20, 10}, Edge::bottom, {160 - 10, 200 - 4 - 15}},
        {"a corner", {10, 5, 10, 10}, Edge::top, {4 + 60, 4 + 15}},
        // room enough: where the side puts it
        {"inside", {150, 100, 20, 20}, Edge::top, {160 - 10, 100 - 15 - 8 - 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QPointF centre = tooltipCentre(c.anchor, c.edge, size, container);
        EXPECT_EQ(centre, c.centre);
        // Rebuilds the bubble from its centre by half of 120 × 30, to check containment apart from
        // the expected numbers.
        const QRectF bubble(centre - QPointF(60, 15), size);
        EXPECT_TRUE(QRectF(QPointF(0, 0), container.size()).contains(bubble));
    }
    // A container narrower than the bubble: centred in it.
    EXPECT_EQ(tooltipCentre({5, 5, 10, 10}, Edge::top, size, QRectF(0, 0, 100, 200)).x(), 50);
}

TEST(FixedTooltipPlacement, TheBubbleIsBetweenOneAndTwoHundredSixtyWide) {
    EXPECT_EQ(tooltipBubbleSize(QStringLiteral("Cut")).width(), 100);
    // Ten letters, a space and 189 letters: the second word is too long for one line, yet the
    // width stops at 260.
    const QSizeF longOne = tooltipBubbleSize(QString(200, QLatin1Char('w')).replace(10, 1, QLatin1Char(' ')));
    EXPECT_EQ(longOne.width(), 260);
    const QSizeF wrapped =
        tooltipBubbleSize(QStringLiteral("Split the clip at the playhead and keep both halves on the track"));
    EXPECT_LE(wrapped.width(), 260);
    EXPECT_GT(wrapped.height(), tooltipBubbleSize(QStringLiteral("Cut")).height());
}

class FixedTooltipTest : public ::testing::Test {
protected:
    // The two controls sit apart with their tooltips on opposite edges, so a state or bubble
    // belonging to the wrong one shows up in the id and in the position.
    void SetUp() override {
        window.resize(400, 200);
        a = new QWidget(&window);
        a->setGeometry(120, 100, 30, 30);
        b = new QWidget(&window);
        b->setGeometry(200, 100, 30, 30);
        targetA = new FixedTooltipTarget(a, QStringLiteral("cut"), QStringLiteral("Cut"), 0.75, Edge::top,
                                         host, clock);
        targetB = new FixedTooltipTarget(b, QStringLiteral("split"), QStringLiteral("Split"), 0.75,
                                         Edge::bottom, host, clock);
        overlay = new FixedTooltipOverlay(host, f.theme, &window);
        window.show();
    }

    KitFixture f;
    FakeScheduler clock;
    FixedTooltipHost host;
    // Declared after the theme, clock and host so that it is destroyed before them, taking its
    // child widgets along while those still exist.
    QWidget window;
    QWidget *a = nullptr, *b = nullptr;
    FixedTooltipTarget *targetA = nullptr, *targetB = nullptr;
    FixedTooltipOverlay* overlay = nullptr;
};

TEST_F(FixedTooltipTest, ShowsAfterTheWaitBesideTheControlAndLeavingBeforeItShowsNothing) {
    enter(a);
    clock.advance(0.5);
    leave(a);
    clock.advance(1.0);
    EXPECT_FALSE(host.state().has_value());

    enter(a);
    // The wait is 0.75: at 0.74 nothing may show, and 0.02 later, at 0.76, it must. The time spent
    // on the first, abandoned entry does not count.
    clock.advance(0.74);
    EXPECT_FALSE(host.state().has_value());
    clock.advance(0.02);
    ASSERT_TRUE(host.state().has_value());
    EXPECT_EQ(*host.state(), (FixedTooltipState{QStringLiteral("cut"), QStringLiteral("Cut"),
                                                QRectF(120, 100, 30, 30), Edge::top}));
    overlay->finishAnimations();
    const QRectF bubble = overlay->bubbleRect();
    // The control's top is at 100 and the gap is 8, so the bubble ends at 92, centred over 120 +
    // 15 = 135.
    EXPECT_EQ(bubble.bottom(), 100 - 8);
    EXPECT_EQ(bubble.center().x(), 135);
    // the bubble takes no clicks
    EXPECT_EQ(window.childAt(bubble.center().toPoint()), nullptr);
    leave(a);
    EXPECT_FALSE(host.state().has_value());
}

// A click on the control hides its tooltip at once, and one under way never comes; the
// tooltip comes again only after the pointer has left and come back.
TEST_F(FixedTooltipTest, AClickHidesTheTooltipUntilThePointerComesBack) {
    // Sends only the press, so the tooltip has to go on the press without waiting for a release.
    const auto click = [](QWidget* w) {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &press);
    };
    enter(a);
    clock.advance(1);
    ASSERT_TRUE(host.state().has_value());
    click(a);
    EXPECT_FALSE(host.state().has_value()) << "shown";
    clock.advance(2);
    EXPECT_FALSE(host.state().has_value()) << "back while the pointer stays";

    leave(a);
    enter(a);
    clock.advance(0.3);
    click(a);
    clock.advance(2);
    EXPECT_FALSE(host.state().has_value()) << "clicked while it waited";

    leave(a);
    enter(a);
    clock.advance(1);
    EXPECT_TRUE(host.state().has_value()) << "after leaving and coming back";
    click(b); // another control's click leaves it
    EXPECT_TRUE(host.state().has_value());
}

TEST_F(FixedTooltipTest, AControlMovedWithItsParentShowsItsTooltipWhereItIsNow) {
    // A strip of buttons laid out after its buttons: only the strip is told it moved.
    auto* strip = new QWidget(&window);
    strip->setGeometry(0, 0, 40, 40);
    auto* button = new QWidget(strip);
    button->setGeometry(4, 4, 32, 32);
    new FixedTooltipTarget(button, QStringLiteral("layout"), QStringLiteral("Layout"), 0.75, Edge::left, host,
                           clock);
    // A child added to a window that is already shown stays hidden until it is shown itself.
    strip->show();
    strip->move(350, 120);
    enter(button);
    clock.advance(1.0);
    ASSERT_TRUE(host.state().has_value());
    // 350 + 4 and 120 + 4: the anchor has to come from the position at showing time, since one
    // kept from construction would still say (4, 4).
    EXPECT_EQ(host.state()->anchor, QRectF(354, 124, 32, 32));
}

TEST_F(FixedTooltipTest, DisabledOrEmptyTargetsHideTheShownTooltip) {
    enter(a);
    clock.advance(1);
    ASSERT_TRUE(host.state().has_value());
    targetB->setDisabled(true);
    // Entered without leaving a first, so it is the entry into the disabled target that clears the
    // tooltip of a.
    enter(b);
    EXPECT_FALSE(host.state().has_value());
    clock.advance(1);
    EXPECT_FALSE(host.state().has_value());
    leave(b);

    // a never received a leave event, yet entering it again has to start a new wait.
    enter(a);
    clock.advance(1);
    ASSERT_TRUE(host.state().has_value());
    targetB->setDisabled(false);
    targetB->setText(QString());
    enter(b);
    clock.advance(1);
    EXPECT_FALSE(host.state().has_value());
}

TEST_F(FixedTooltipTest, OneTooltipAtATime) {
    enter(a);
    clock.advance(1);
    ASSERT_EQ(host.state()->id, QStringLiteral("cut"));
    leave(a);
    enter(b);
    EXPECT_FALSE(host.state().has_value()); // the first one went when the pointer left it
    clock.advance(1);
    ASSERT_TRUE(host.state().has_value());
    EXPECT_EQ(host.state()->id, QStringLiteral("split"));
    overlay->finishAnimations();
    // The second control ends at 100 + 30 = 130 and its tooltip goes below, 8 further down.
    EXPECT_EQ(overlay->bubbleRect().top(), 130 + 8);
}

TEST_F(FixedTooltipTest, LeavingAndComingBackAtOnceShowsWithoutAFurtherWait) {
    enter(a);
    clock.advance(0.3);
    leave(a);
    enter(a);
    // Time stands at 0.3 here; a wait started anew by the second entry would end only at 1.05.
    clock.advance(0); // the cancelled wait's check runs on the next turn and finds the pointer back
    ASSERT_TRUE(host.state().has_value());
    EXPECT_EQ(host.state()->id, QStringLiteral("cut"));
}

TEST_F(FixedTooltipTest, ARemovedTargetLeavesItsTooltipUntilTheScreenClearsIt) {
    enter(a);
    clock.advance(1);
    ASSERT_TRUE(host.state().has_value());
    overlay->finishAnimations();
    const QRectF shown = overlay->bubbleRect();
    ASSERT_FALSE(shown.isEmpty());
    // Deleting the control sends the host no request to hide, so the state and the fully opaque
    // bubble must stay exactly as they were.
    delete a;
    clock.advance(1);
    EXPECT_TRUE(host.state().has_value());
    overlay->finishAnimations();
    EXPECT_EQ(overlay->bubbleRect(), shown);
    EXPECT_EQ(overlay->opacity(), 1);
    // The screen clears it: the bubble fades out and is gone.
    host.setState(std::nullopt);
    overlay->finishAnimations();
    EXPECT_TRUE(overlay->bubbleRect().isEmpty());
    EXPECT_EQ(overlay->opacity(), 0);
}
