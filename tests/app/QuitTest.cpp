// Quitting, on the offscreen platform: Ctrl+Q in any window of ours and the workspace sidebar's
// Quit take the one quit path, which finishes a running recording before the windows close
// and the event loop ends; SIGTERM, SIGINT and SIGHUP arrive on the GUI thread instead of
// ending the process.

#include "ShellFixture.h"

#include "app/QuitSignals.h"
#include "ui/workspace/MainWorkspaceView.h"
#include "ui/workspace/SidebarIconButton.h"
#include "ui/workspace/WorkspaceSidebar.h"

#include <QApplication>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

namespace zavoro {
namespace {

using test::letEventsRunFor;
using test::waitUntil;

class Quit : public ::testing::Test {
protected:
    void SetUp() override {
        app.launch();
        QCoreApplication::processEvents(); // past the launch's turn that closes restored workspace windows
        main = app.windows().find(QStringLiteral("main"), {});
        ASSERT_NE(main, nullptr);
    }
    static void focus(QWidget* window) {
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }
    // Whether the quit has ended the event loop (the fixture's terminate), after closing the windows.
    bool quitsWithWindowsClosed() {
        return waitUntil([&] { return f.terminateCalls == 1; }) && app.windows().windows().isEmpty();
    }

    test::ShellFixture f;
    app::ZavoroApp app{f.services()};
    QPointer<QWidget> main;
};

TEST_F(Quit, CtrlQInTheBarQuits) {
    focus(main);
    QTest::keyClick(main, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_TRUE(quitsWithWindowsClosed());
    EXPECT_TRUE(main.isNull());
}

TEST_F(Quit, CtrlQInTheWorkspaceQuitsAndAHeldKeyDoesNotRepeat) {
    QWidget* workspace = app.windows().openWindow(QStringLiteral("workspace"));
    ASSERT_NE(workspace, nullptr);
    focus(workspace);
    QKeyEvent repeated(QEvent::KeyPress, Qt::Key_Q, Qt::ControlModifier, QString(), true);
    QApplication::sendEvent(workspace, &repeated);
    QKeyEvent plainQ(QEvent::KeyPress, Qt::Key_Q, Qt::NoModifier, QStringLiteral("q"));
    QApplication::sendEvent(workspace, &plainQ);
    letEventsRunFor(50);
    EXPECT_FALSE(app.isQuitting()) << "an auto-repeat or a plain q is no quit";
    QTest::keyClick(workspace, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_TRUE(quitsWithWindowsClosed());
}

TEST_F(Quit, CtrlQInAnotherWindowOfOursQuits) {
    // A window the shell does not list, as the camera-only window or the camera bubble is.
    QWidget selfieWindow;
    selfieWindow.resize(200, 200);
    focus(&selfieWindow);
    QTest::keyClick(&selfieWindow, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_TRUE(quitsWithWindowsClosed());
}

TEST_F(Quit, TheWorkspaceSidebarHasAQuitButtonUnderTheGear) {
    QWidget* workspace = app.windows().openWindow(QStringLiteral("workspace"));
    ASSERT_NE(workspace, nullptr);
    auto* view = workspace->findChild<ui::workspace::MainWorkspaceView*>();
    ASSERT_NE(view, nullptr);
    ui::workspace::SidebarIconButton* button = view->sidebar()->quitButton();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->toolTip(), QStringLiteral("Quit App"));
    EXPECT_GT(button->geometry().top(), view->sidebar()->settingsButton()->geometry().bottom());
    EXPECT_LT(button->geometry().bottom(), view->sidebar()->avatar()->geometry().top());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(quitsWithWindowsClosed());
}

TEST_F(Quit, TheTrayMenusQuitAppTakesTheSamePath) {
    app.menuBar()->terminateApp();
    EXPECT_TRUE(quitsWithWindowsClosed());
}

TEST_F(Quit, ARunningScreenRecordingIsStoppedAndFinishedBeforeTheWindowsClose) {
    f.recording.enter({recording::RecordingState::Kind::recording}, true);
    app.quit();
    app.quit(); // a second request joins the first
    ASSERT_TRUE(waitUntil([&] { return !f.recording.calls.isEmpty(); }));
    EXPECT_EQ(f.recording.calls, QStringList{QStringLiteral("stop")});
    f.recording.enter({recording::RecordingState::Kind::stopping}, true);
    letEventsRunFor(100);
    EXPECT_EQ(f.terminateCalls, 0) << "the recording is still being finished";
    EXPECT_FALSE(main.isNull()) << "the windows wait for it";

    f.recording.enter(recording::RecordingState::completed(nullptr), false);
    EXPECT_TRUE(quitsWithWindowsClosed());
    EXPECT_EQ(f.recording.calls, QStringList{QStringLiteral("stop")});
}

TEST_F(Quit, AStartStillCountingDownIsCancelled) {
    f.recording.enter({recording::RecordingState::Kind::preparing}, false);
    app.quit();
    ASSERT_TRUE(waitUntil([&] { return !f.recording.calls.isEmpty(); }));
    EXPECT_EQ(f.recording.calls, QStringList{QStringLiteral("cancel")});
    f.recording.enter(recording::RecordingState::idle(), false);
    EXPECT_TRUE(quitsWithWindowsClosed());
}

TEST(QuitSignals, TermIntAndHupArriveOnTheGuiThreadAndTheProcessLivesOn) {
    app::QuitSignals signalsToQuit;
    ASSERT_TRUE(signalsToQuit.isInstalled());
    QSignalSpy received(&signalsToQuit, &app::QuitSignals::received);
    for (int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(app::QuitSignals::nameOf(signalNumber).toStdString());
        received.clear();
        ASSERT_EQ(std::raise(signalNumber), 0);
        ASSERT_TRUE(waitUntil([&] { return received.count() == 1; }));
        EXPECT_EQ(received.at(0).at(0).toInt(), signalNumber);
    }
}

} // namespace
} // namespace zavoro
