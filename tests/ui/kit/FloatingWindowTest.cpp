// The floating-window helper on the offscreen platform, where no compositing manager runs:
// the window's kind, its shape following its outline through resizes, and dragging by its
// background where the platform offers no move of its own.

#include "ui/kit/FloatingWindow.h"
#include "platform/WindowSystem.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainterPath>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

using namespace zavoro;
using namespace zavoro::ui::kit;

namespace {

// The ellipse touches the middle of each side and leaves the four corners outside, so a corner
// point tells a shaped window from a plain rectangle.
QPainterPath disc(const QRectF& r) {
    QPainterPath p;
    p.addEllipse(r);
    return p;
}

} // namespace

TEST(FloatingWindow, IsAFramelessToolAboveOtherWindowsThatKeepsTheApplicationRunning) {
    platform::NullWindowSystem windows;
    QWidget window;
    auto* floating = new FloatingWindow(&window, windows);
    EXPECT_EQ(FloatingWindow::of(&window), floating);
    const Qt::WindowFlags flags = window.windowFlags();
    // The window type is a value spread over several bits that Qt::Tool shares with other types,
    // so it is masked out and compared whole; testing single flags could match another type.
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(flags.testFlag(Qt::NoDropShadowWindowHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_FALSE(window.testAttribute(Qt::WA_QuitOnClose));

    QWidget plain;
    // Reverses the tool and focus options: the type becomes an ordinary window and the flag that
    // refuses focus appears.
    new FloatingWindow(&plain, windows, {.tool = false, .movable = true, .acceptsFocus = false});
    EXPECT_EQ(plain.windowFlags() & Qt::WindowType_Mask, Qt::Window);
    EXPECT_TRUE(plain.windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
}

TEST(FloatingWindow, WithoutACompositorIsShapedToItsOutlineThroughEveryResize) {
    platform::NullWindowSystem windows;
    QWidget window;
    window.resize(200, 200);
    auto* floating = new FloatingWindow(&window, windows);
    EXPECT_FALSE(floating->isTranslucent());
    EXPECT_FALSE(window.testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_TRUE(window.mask().isEmpty()) << "a plain rectangle needs no shape";

    // The outline is a function of the rectangle, not a fixed path, so it can be worked out again
    // for each new size.
    floating->setOutline(disc);
    window.show();
    QRegion shape = window.mask();
    EXPECT_TRUE(shape.contains(QPoint(100, 100)));
    EXPECT_TRUE(shape.contains(QPoint(100, 2)));
    // The disc has radius 100 around (100, 100). The point (3, 3) is about 137 from the centre and
    // falls outside, while (100, 2) is 98 away and inside.
    EXPECT_FALSE(shape.contains(QPoint(3, 3))) << "the corners are cut away";
    EXPECT_FALSE(shape.contains(QPoint(196, 196)));

    window.resize(320, 180);
    shape = window.mask();
    EXPECT_TRUE(QRect(0, 0, 320, 180).contains(shape.boundingRect()));
    // x = 300 lies beyond the old width of 200, so a mask left from before the resize fails here.
    // The new ellipse reaches 160 across and 90 down from (160, 90), which takes in (300, 90) but
    // not (300, 10).
    EXPECT_TRUE(shape.contains(QPoint(300, 90))) << "the shape follows the new size";
    EXPECT_FALSE(shape.contains(QPoint(300, 10)));
    EXPECT_EQ(floating->shapeRegion(), shape);
}

TEST(FloatingWindow, FollowsThePointerWhenDraggedByItsBackground) {
    platform::NullWindowSystem windows;
    QWidget window;
    window.setGeometry(100, 100, 200, 60);
    new FloatingWindow(&window, windows);
    window.show();
    // The start position is read only once the window is on screen, so that showing it cannot be
    // mistaken for a drag.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QPoint start = window.pos();

    QTest::mousePress(&window, Qt::LeftButton, {}, QPoint(10, 10));
    // A move event names no button of its own; the held left button goes in the buttons argument,
    // which marks the move as a drag. The global position is worked out before the window moves.
    QMouseEvent move(QEvent::MouseMove, QPointF(50, 40), window.mapToGlobal(QPointF(50, 40)), Qt::NoButton,
                     Qt::LeftButton, {});
    QApplication::sendEvent(&window, &move);
    QTest::mouseRelease(&window, Qt::LeftButton, {}, QPoint(50, 40));
    // The pointer went from (10, 10) to (50, 40), so the window moves by the difference, (40, 30).
    EXPECT_EQ(window.pos(), start + QPoint(40, 30));

    // A window that is not movable stays where it is.
    QWidget fixed;
    fixed.setGeometry(400, 100, 200, 60);
    // The same press, move and release as above, with movable off as the one option that matters
    // to the result.
    new FloatingWindow(&fixed, windows, {.tool = true, .movable = false, .acceptsFocus = true});
    fixed.show();
    const QPoint fixedAt = fixed.pos();
    QTest::mousePress(&fixed, Qt::LeftButton, {}, QPoint(10, 10));
    QMouseEvent other(QEvent::MouseMove, QPointF(50, 40), fixed.mapToGlobal(QPointF(50, 40)), Qt::NoButton,
                      Qt::LeftButton, {});
    QApplication::sendEvent(&fixed, &other);
    QTest::mouseRelease(&fixed, Qt::LeftButton, {}, QPoint(50, 40));
    EXPECT_EQ(fixed.pos(), fixedAt);
}

// A desktop whose compositing manager can be stopped (offscreen there is none to ask).
class StoppableCompositing final : public platform::WindowSystem {
public:
    void setWindowRole(quintptr, const QString&) override {}
    void activateWindow(quintptr) override {}
    // Reads the public flag on every call, so a test stops or restarts compositing by assigning to
    // running.
    bool hasCompositingManager() const override { return running; }
    bool running = true;
};

TEST(FloatingWindow, ACompositingManagerThatGoesAwayLeavesEveryFloatingWindowShapedToItsOutline) {
    StoppableCompositing windows;
    // Only bar is ever shown; bubble stays hidden, to prove that a change noticed through one
    // window reaches the others as well.
    QWidget bar, bubble;
    bar.resize(300, 60);
    bubble.resize(100, 100);
    auto* barFloating = new FloatingWindow(&bar, windows);
    auto* bubbleFloating = new FloatingWindow(&bubble, windows);
    barFloating->setOutline(disc);
    bubbleFloating->setOutline(disc);
    bar.show();
    ASSERT_TRUE(barFloating->isTranslucent());
    EXPECT_TRUE(bar.mask().isEmpty()) << "blended: it draws its own outline";

    // Changing the flag notifies nobody, so the windows learn of it only by asking again. The wait
    // below allows three check intervals for that.
    windows.running = false;
    // Within a check's interval the shown window reads it again, and so does every other one.
    ASSERT_TRUE(zavoro::test::waitUntil([&] { return !barFloating->isTranslucent(); },
                                        3 * FloatingWindow::kCompositingCheckMs));
    EXPECT_FALSE(bar.mask().isEmpty());
    EXPECT_FALSE(bar.mask().contains(QPoint(1, 1))) << "its corners are cut away";
    EXPECT_FALSE(bubbleFloating->isTranslucent());
    // The hidden window's shape is compared with the disc of its own 100 × 100 rectangle, turned
    // into a polygon with whole-number corners.
    EXPECT_EQ(bubbleFloating->shapeRegion(),
              QRegion(disc(QRectF(bubble.rect())).toFillPolygon().toPolygon()));

    // Back again: the windows made to blend blend again.
    windows.running = true;
    // Asks for the check directly instead of waiting for the next interval, so the result can be
    // read on the following line.
    FloatingWindow::followCompositing(windows);
    EXPECT_TRUE(barFloating->isTranslucent());
    EXPECT_TRUE(bar.mask().isEmpty());
}
