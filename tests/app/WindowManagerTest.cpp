// The recording state moving the companions, and window placement, on the offscreen platform.

#include "app/WindowManager.h"
#include "ShellFixture.h"
#include "app/ShellWindows.h"

#include <QApplication>
#include <QScreen>

#include <gtest/gtest.h>

namespace zavoro {
namespace {

using Kind = recording::RecordingState::Kind;
using test::letEventsRunFor;
using test::waitUntil;

// Drives a WindowManager with fake recording states and checks which companions it calls, then
// checks where it puts windows. A state entered on the fake control reaches the manager through
// the event loop, and the fakes append each call to one shared log, so a test must let events run
// before reading it. The positioning tests reuse the fixture and add window contents; their
// placements are also applied on a later turn.
class WindowManagerStates : public ::testing::Test {
protected:
    // Sends the states and returns the companions' calls once they have all arrived.
    QStringList drive(const std::vector<recording::RecordingState>& states) {
        // The flag is true for recording and paused alone, so a pause does not count as an end.
        for (const auto& s : states)
            recording.enter(s, s.kind == Kind::recording || s.kind == Kind::paused);
        letEventsRunFor(20);
        // This is the whole log since it was last cleared, not just the calls of these states;
        // callers clear it between drives.
        return companions.log;
    }

    // Order matters: the manager is built from the members above it, so it comes last and is
    // destroyed first.
    test::FakeRecordingControl recording;
    test::FakeCompanions companions;
    platform::NullWindowSystem windowSystem;
    app::ShellWindows windows{windowSystem};
    app::WindowManager manager{recording, companions.all(), windows};
};

TEST_F(WindowManagerStates, EachStateMovesItsCompanionsInOrder) {
    struct Case {
        recording::RecordingState state;
        QStringList calls;
    };
    const QStringList ended{QStringLiteral("item.hide"), QStringLiteral("border.remove")};
    // The cases run in sequence on one manager, so their order is part of the test: preparing
    // comes first, while no bubble exists, and failed comes last because it shows one.
    const std::vector<Case> cases = {
        {{Kind::preparing}, {QStringLiteral("meter.stop")}}, // no bubble window to hide yet
        {{Kind::recording}, {QStringLiteral("item.show")}},
        {{Kind::paused}, {}},
        {{Kind::generatingProxies}, {}},
        {{Kind::stopping}, ended},
        {recording::RecordingState::completed(nullptr), ended},
        {{Kind::idle}, ended},
        {recording::RecordingState::failed(QStringLiteral("Display not found")),
         ended + QStringList{QStringLiteral("meter.start"), QStringLiteral("bubble.show"),
                             QStringLiteral("bubble.front")}},
    };
    for (const Case& c : cases) {
        companions.log.clear();
        EXPECT_EQ(drive({c.state}), c.calls) << app::describe(c.state).toStdString();
    }
    companions.log.clear();
    // The same state gave only meter.stop in the first case; now that a bubble exists, its
    // orderOut comes before that.
    EXPECT_EQ(drive({recording::RecordingState{Kind::preparing}}),
              (QStringList{QStringLiteral("bubble.orderOut"), QStringLiteral("meter.stop")}))
        << "the bubble made after the failure is hidden while preparing";
}

TEST_F(WindowManagerStates, StatesArriveOnALaterTurnInTheOrderSent) {
    recording.enter({Kind::recording}, true);
    recording.enter({Kind::paused}, true);
    recording.enter({Kind::recording}, true);
    recording.enter({Kind::stopping}, false);
    EXPECT_TRUE(companions.log.isEmpty()) << "delivered through the event loop";
    letEventsRunFor(20);
    // Four states give four calls: each recording shows the item, the pause adds nothing, and
    // stopping hides the item and removes the border. The repeated recording is not merged with
    // the first.
    EXPECT_EQ(companions.log, (QStringList{QStringLiteral("item.show"), QStringLiteral("item.show"),
                                           QStringLiteral("item.hide"), QStringLiteral("border.remove")}))
        << "a resume asks for the item again; the item itself keeps one";
}

TEST(WindowPlacement, BottomCentreAndCentreInsideTheAvailableArea) {
    // A 1440 × 900 screen with an 80-pixel panel at the bottom.
    const QRect available(0, 0, 1440, 820);
    QWidget bar;
    // Without a frame the window's outer size is its own 400 × 60, so the expected positions need
    // no allowance for decorations.
    bar.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    bar.setFixedSize(400, 60);
    // x = (1440 - 400) / 2 = 520 and y = 820 - 24 - 60 = 736.
    app::WindowManager::bottomCenter(24)(&bar, available);
    EXPECT_EQ(bar.pos(), QPoint(520, 736)); // 24 above the panel
    // Same x; y = (820 - 60) / 2 = 380, with no margin involved.
    app::WindowManager::centerInVisibleFrame()(&bar, available);
    EXPECT_EQ(bar.pos(), QPoint(520, 380));
    // The area's own origin has to be added: x = 1440 + (1920 - 400) / 2 = 2200 and y = 30 + 1050
    // - 24 - 60 = 996.
    app::WindowManager::bottomCenter(24)(&bar, QRect(1440, 30, 1920, 1050)); // a second screen, a top panel
    EXPECT_EQ(bar.pos(), QPoint(1440 + 760, 30 + 1050 - 24 - 60));
}

class WindowPositioning : public WindowManagerStates {
protected:
    // Registers how to build each window without building it; a test opens just those it needs, so
    // it controls which titles are on screen.
    void SetUp() override {
        windows.setContentFactory(QStringLiteral("main"), QStringLiteral("Zavoro"), [] {
            auto* w = new QWidget;
            w->setFixedSize(400, 60);
            return w;
        });
        windows.setContentFactory(QStringLiteral("workspace"), QStringLiteral("Zavoro Workspace"), [] {
            auto* w = new QWidget;
            w->resize(900, 600);
            return w;
        });
    }
    // Runs before the fixture's members are destroyed, so the windows go while the manager and the
    // window system still exist.
    void TearDown() override {
        for (QWidget* w : windows.windows())
            delete w;
    }
    QRect available() const { return QGuiApplication::primaryScreen()->availableGeometry(); }
    // The 5-point offset gives a recognisable spot, so comparing a position with it tells whether
    // the placement ran.
    app::WindowManager::Placement toTopLeft() {
        return [](QWidget* w, const QRect& area) { w->move(area.topLeft() + QPoint(5, 5)); };
    }
};

TEST_F(WindowPositioning, MovesTheWindowOfTheCallingViewNotTheActiveOne) {
    QWidget* main = windows.openWindow(QStringLiteral("main"));
    auto* view = new QWidget(main);
    QWidget* workspace = windows.openWindow(QStringLiteral("workspace"));
    workspace->activateWindow();
    // The other window must really be active first, or a manager that simply took the active
    // window could pass unnoticed.
    ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == workspace; }));
    const QPoint workspaceAt = workspace->pos();

    // The view is a child of main, and that decides which window moves.
    manager.positionWindow(view, QStringLiteral("Zavoro"), toTopLeft());
    EXPECT_NE(main->pos(), available().topLeft() + QPoint(5, 5)) << "placed on a later turn";
    ASSERT_TRUE(waitUntil([&] { return main->pos() == available().topLeft() + QPoint(5, 5); }));
    EXPECT_EQ(workspace->pos(), workspaceAt);
}

TEST_F(WindowPositioning, ByTitleTakesTheFirstVisibleWindowWithIt) {
    QWidget* workspace = windows.openWindow(QStringLiteral("workspace"));
    manager.positionWindow(nullptr, QStringLiteral("Zavoro"), toTopLeft());
    // Nothing is expected to happen, so there is no condition to wait for; a fixed time stands in.
    // The open window's title merely begins with the one asked for, which must not be enough.
    letEventsRunFor(20);
    EXPECT_NE(workspace->pos(), available().topLeft() + QPoint(5, 5)) << "no visible window titled Zavoro";

    QWidget* main = windows.openWindow(QStringLiteral("main"));
    manager.positionWindow(nullptr, QStringLiteral("Zavoro"), toTopLeft());
    ASSERT_TRUE(waitUntil([&] { return main->pos() == available().topLeft() + QPoint(5, 5); }));

    auto* gone = new QWidget(main);
    manager.positionWindow(gone, {}, [](QWidget* w, const QRect&) { w->move(1, 1); });
    // Deleted between the request and its delivery, so the manager has to find out on the later
    // turn that the view is gone instead of using its pointer.
    delete gone;
    letEventsRunFor(20);
    EXPECT_NE(main->pos(), QPoint(1, 1)) << "a view gone meanwhile places nothing";
}

TEST_F(WindowPositioning, AWindowLargerThanTheScreenOpensShrunkToItsAvailableAreaAndInsideIt) {
    const QRect area = available();
    windows.setContentFactory(QStringLiteral("large"), QStringLiteral("Large"), [area] {
        auto* w = new QWidget(nullptr, Qt::FramelessWindowHint); // as the workspace window
        // Only the width of this minimum exceeds the screen. Qt keeps a widget at least at its
        // minimum size, so the window cannot shrink to fit unless that width is lowered as well.
        w->setMinimumSize(area.width() + 200, area.height() / 2);
        w->resize(area.width() + 480, area.height() + 200);
        return w;
    });
    QWidget* large = windows.openWindow(QStringLiteral("large"));
    EXPECT_TRUE(area.contains(large->frameGeometry())) << "opened beyond the screen";
    EXPECT_EQ(large->size(), area.size());
    // With an area of 1440 × 820, for example, a minimum of 1640 × 410 becomes 1440 × 410: the
    // height already fitted and stays.
    EXPECT_EQ(large->minimumSize(), QSize(area.width(), area.height() / 2))
        << "only what the screen lacks gives way";

    // One that fits keeps its size and place, opened again too.
    windows.setContentFactory(QStringLiteral("small"), QStringLiteral("Small"), [] {
        auto* w = new QWidget(nullptr, Qt::FramelessWindowHint);
        w->setMinimumSize(300, 200);
        w->resize(400, 300);
        return w;
    });
    QWidget* small = windows.openWindow(QStringLiteral("small"));
    EXPECT_EQ(small->size(), QSize(400, 300));
    EXPECT_TRUE(area.contains(small->frameGeometry()));
    const QPoint at = small->pos();
    // Opening under the same id again must leave both position and size as they were, hence the
    // comparison of the whole geometry.
    EXPECT_EQ(windows.openWindow(QStringLiteral("small"))->geometry(), QRect(at, QSize(400, 300)));
    EXPECT_EQ(small->minimumSize(), QSize(300, 200));
}

} // namespace
} // namespace zavoro
