// The command menu's shortcuts and the tray item's menu and visibility, on the offscreen platform.

#include "ShellFixture.h"

#include "editor/EditorFixtures.h"
#include "services/LoginItem.h"
#include "services/PreferenceEffects.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>

#include <gtest/gtest.h>

namespace zavoro {
namespace {

using test::letEventsRunFor;
using test::waitUntil;

// Launches the whole shell on fakes and sends real key events, so a test covers the path from the
// shortcut to the command's effect. Each test starts with the main window open and active.
class Commands : public ::testing::Test {
protected:
    void SetUp() override {
        app.launch();
        main = app.windows().find(QStringLiteral("main"), {});
        ASSERT_NE(main, nullptr);
        focus(main);
    }
    // Shortcuts go by the active window, hence the wait. A failed ASSERT here leaves only this
    // helper; the test that called it carries on.
    void focus(QWidget* window) {
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }
    // Sends the keys to the main window unless another is given, then lets events run for a moment
    // so that work queued by the command can take place.
    void press(QKeyCombination keys, QWidget* window = nullptr) {
        QTest::keyClick(window ? window : main, keys.key(), keys.keyboardModifiers());
        letEventsRunFor(10);
    }
    QWidget* workspace() { return app.windows().find({}, QStringLiteral("Zavoro Workspace")); }

    // Has to stay above the app, which is built from the fixture's services and must be destroyed
    // before them.
    test::ShellFixture f;
    app::ZavoroApp app{f.services()};
    QWidget* main = nullptr;
};

TEST_F(Commands, TheMenuHoldsItsEntriesInOrder) {
    QMenu* menu = app.commands().menu();
    EXPECT_EQ(menu->title(), QStringLiteral("Zavoro Shortcuts"));
    QStringList entries;
    // Turns each action into its text and shortcut, and a separator into a dash, so a single list
    // comparison checks wording, keys, grouping and order.
    for (QAction* a : menu->actions())
        entries << (a->isSeparator() ? QStringLiteral("-") : a->text() + u' ' + a->shortcut().toString());
    EXPECT_EQ(entries, (QStringList{
                           QStringLiteral("Start/Stop Recording Ctrl+Shift+R"),
                           QStringLiteral("Cancel Recording Ctrl+Shift+C"),
                           QStringLiteral("-"),
                           QStringLiteral("Toggle Floating Bar Ctrl+Shift+L"),
                           QStringLiteral("Open Library Ctrl+Shift+O"),
                           QStringLiteral("Open Settings Ctrl+,"),
                           QStringLiteral("-"),
                           QStringLiteral("Undo Ctrl+Z"),
                           QStringLiteral("Redo Ctrl+Shift+Z"),
                       }));
}

TEST_F(Commands, StartStopOpensThePickerWhileIdleAndStopsWhileRecording) {
    press(Qt::CTRL | Qt::SHIFT | Qt::Key_R);
    EXPECT_EQ(f.pickerCalls, QStringList{QStringLiteral("display")});
    EXPECT_TRUE(f.recording.calls.isEmpty());

    // Puts the fake into the recording state without a real capture, so the same shortcut now has
    // to take its other branch.
    f.recording.enter({recording::RecordingState::Kind::recording}, true);
    focus(main);
    press(Qt::CTRL | Qt::SHIFT | Qt::Key_R);
    // The stop may reach the fake only on a later turn of the event loop, so the test waits for
    // it.
    ASSERT_TRUE(waitUntil([&] { return !f.recording.calls.isEmpty(); }));
    EXPECT_EQ(f.recording.calls, QStringList{QStringLiteral("stop")});
    // Still the one call from the first press: stopping did not open the picker as well.
    EXPECT_EQ(f.pickerCalls.size(), 1);
}

// The command does not look at the state first: the request reaches the recording side even though
// nothing is being recorded.
TEST_F(Commands, CancelAsksTheCoordinatorEvenWhileIdle) {
    press(Qt::CTRL | Qt::SHIFT | Qt::Key_C);
    ASSERT_TRUE(waitUntil([&] { return !f.recording.calls.isEmpty(); }));
    EXPECT_EQ(f.recording.calls, QStringList{QStringLiteral("cancel")});
}

TEST_F(Commands, ToggleFloatingBarOpensTheLibraryAndClosesAVisibleWorkspace) {
    // Starts from another tab, so that finding the library selected afterwards proves that the
    // command chose it.
    f.router.setSelectedTab(services::WorkspaceTab::settings);
    press(Qt::CTRL | Qt::SHIFT | Qt::Key_L);
    // A QPointer, because the second press destroys the window; it then reads as null where a
    // plain pointer would dangle.
    QPointer<QWidget> opened = workspace();
    ASSERT_TRUE(opened);
    EXPECT_TRUE(opened->isVisible());
    EXPECT_EQ(f.router.selectedTab(), services::WorkspaceTab::library);

    focus(opened);
    press(Qt::CTRL | Qt::SHIFT | Qt::Key_L, opened);
    ASSERT_TRUE(waitUntil([&] { return opened.isNull(); })) << "closed, which destroys it";
}

TEST_F(Commands, OpenLibraryAndOpenSettingsChooseTheTabBeforeTheWindowOpens) {
    // Notes the tab at the very moment a window opens. Were the tab set only afterwards, the list
    // would hold the earlier one, although the final state would look right.
    std::vector<services::WorkspaceTab> tabsAtOpen;
    QObject::connect(&app.windows(), &app::ShellWindows::windowOpened,
                     [&](QWidget*) { tabsAtOpen.push_back(f.router.selectedTab()); });
    press(Qt::CTRL | Qt::Key_Comma);
    ASSERT_NE(workspace(), nullptr);
    EXPECT_EQ(tabsAtOpen, std::vector<services::WorkspaceTab>{services::WorkspaceTab::settings});

    focus(workspace());
    press(Qt::CTRL | Qt::SHIFT | Qt::Key_O, workspace());
    EXPECT_EQ(f.router.selectedTab(), services::WorkspaceTab::library);
    EXPECT_EQ(tabsAtOpen.size(), 1u) << "the open window is brought forward, not made again";
}

TEST_F(Commands, UndoAndRedoReachTheEditorWhetherOrNotOneIsOpen) {
    // No editor exists in this test, so the spies on the shared command object show that the
    // signals go out regardless.
    QSignalSpy undo(&f.editor, &services::EditorCommands::undoEditor);
    QSignalSpy redo(&f.editor, &services::EditorCommands::redoEditor);
    press(Qt::CTRL | Qt::Key_Z);
    press(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
    EXPECT_EQ(undo.count(), 1);
    EXPECT_EQ(redo.count(), 1);
}

// Goes the whole way from the key press to a changed timeline, with an editor built from the
// services that the shell hands out.
TEST_F(Commands, UndoAndRedoFromTheMenuReachAnEditorTheShellOpened) {
    // Declared before the view model, which works with its scheduler, player, saver and store and
    // must be destroyed first.
    test::EditorProjectFixture project;
    ASSERT_TRUE(project.ok);
    editor::EditorServices services = app.editorServices();
    // The fakes have to be in place before the view model is constructed from these services.
    services.scheduler = &project.scheduler;
    services.preview = &project.player;
    services.saver = &project.saver;
    editor::EditorViewModel vm(services);
    vm.loadProject(project.project, project.store.get());
    ASSERT_EQ(project.player.calls.size(), 1u);
    // The load waits on the player: answering its first call with 2.0 lets it finish, and the two
    // tracks are checked after that.
    project.player.answer(0, 2.0);
    ASSERT_EQ(vm.timeline().tracks.size(), 2u);
    const timeline::EditorTimeline before = vm.timeline();
    vm.setAudioFadeIn(vm.timeline().tracks[1].clips[0].id, 0.5);
    const timeline::EditorTimeline edited = vm.timeline();
    // Makes sure that the fade changed something; otherwise the undo check below would pass
    // without any undo.
    ASSERT_NE(edited, before);

    focus(main);
    press(Qt::CTRL | Qt::Key_Z);
    EXPECT_EQ(vm.timeline(), before);
    press(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
    EXPECT_EQ(vm.timeline(), edited);
    vm.cleanup();
}

// Holds no app, unlike the fixture above, because some of these tests change the services before
// they build one.
class TrayItem : public ::testing::Test {
protected:
    test::ShellFixture f;
};

TEST_F(TrayItem, HasTheRecordSymbolAndItsMenu) {
    app::ZavoroApp app(f.services());
    app.launch();
    app::MenuBarManager* tray = app.menuBar();
    ASSERT_NE(tray->statusItem(), nullptr);
    EXPECT_FALSE(tray->statusItem()->icon().isNull());
    EXPECT_EQ(tray->statusItem()->toolTip(), QStringLiteral("Zavoro"));
    EXPECT_EQ(tray->statusItem()->contextMenu(), tray->menu());
    QStringList entries;
    for (QAction* a : tray->menu()->actions())
        entries << (a->isSeparator() ? QStringLiteral("-") : a->text() + u' ' + a->shortcut().toString());
    EXPECT_EQ(entries, (QStringList{QStringLiteral("Show Zavoro Ctrl+1"), QStringLiteral("-"),
                                    QStringLiteral("Display Ctrl+D"), QStringLiteral("Crop Area Ctrl+C"),
                                    QStringLiteral("Selfie Ctrl+E"), QStringLiteral("-"),
                                    QStringLiteral("Quit App Ctrl+Q")}));

    // Triggers the entries from top to bottom, so the picker calls must come in the menu's order:
    // display, area, selfie.
    for (QAction* a : tray->menu()->actions())
        a->trigger();
    EXPECT_EQ(f.pickerCalls,
              (QStringList{QStringLiteral("display"), QStringLiteral("area"), QStringLiteral("selfie")}));
    // Quitting is not immediate, so the count is polled and not read straight after the trigger.
    EXPECT_TRUE(waitUntil([&] { return f.terminateCalls == 1; })) << "Quit App quits, on a later turn";
}

TEST_F(TrayItem, FollowsTheShowInMenuBarPreference) {
    // Has to be written before the settings store and the app are made, since the test is about
    // starting up with the item hidden.
    core::UserDefaults::standard().setBool("showInMenuBar", false);
    services::AppSettingsStore settings(core::UserDefaults::standard());
    app::ShellServices services = f.services();
    // Built by hand so that the shell uses this test's settings store; the other services still
    // come from the fixture.
    app::ZavoroApp app(app::ShellServices{settings, services.analytics, services.toasts, services.theme,
                                          services.router, services.editorCommands, services.recording,
                                          services.windowSystem});
    app.launch();
    app::MenuBarManager* tray = app.menuBar();
    ASSERT_NE(tray->statusItem(), nullptr) << "the item exists while hidden";
    EXPECT_FALSE(tray->isVisible());
    EXPECT_FALSE(tray->statusItem()->isVisible());

    services::LaunchAtLoginService login;
    services::PreferenceEffects effects(login, services.analytics);
    effects.setMenuBarItemProvider([tray]() -> services::MenuBarItemControl& { return *tray; });
    // From here a change of the setting reaches the tray through the effects object and its
    // provider.
    settings.setSideEffects(&effects);
    settings.setShowInMenuBar(true);
    EXPECT_TRUE(tray->isVisible());
    EXPECT_TRUE(tray->statusItem()->isVisible());
    // The same value a second time must leave the item shown, which a mere toggle would not do.
    settings.setShowInMenuBar(true);
    EXPECT_TRUE(tray->isVisible());
    settings.setShowInMenuBar(false);
    EXPECT_FALSE(tray->isVisible());
    EXPECT_FALSE(tray->statusItem()->isVisible());
    // The effects object is declared after the store and so destroyed before it; unhooking keeps
    // the store from holding a dangling pointer.
    settings.setSideEffects(nullptr);
}

// Covers two cases: first a main window that is merely hidden, then one that is closed and gone,
// which leaves a hidden workspace as the window to raise.
TEST_F(TrayItem, ShowZavoroRaisesTheWorkspaceWhenItIsTheOnlyWindow) {
    app::ShellServices services = f.services();
    // A stand-in for the recording side's bar: only its close control, which the shell wires.
    services.floatingBar = [](app::FloatingBarHost host, QWidget* parent) -> QWidget* {
        auto* barStandIn = new QWidget(parent);
        auto* close = new QPushButton(QStringLiteral("Close"), barStandIn);
        close->setObjectName(QStringLiteral("closeButton"));
        // The lambda keeps its own copy of the host, because the parameter is gone by the time the
        // button is clicked.
        QObject::connect(close, &QPushButton::clicked, barStandIn, [host] { host.close(); });
        return barStandIn;
    };
    app::ZavoroApp app(std::move(services));
    app.launch();
    QWidget* main = app.windows().find(QStringLiteral("main"), {});
    // The bar comes after the main window's permission gate.
    waitUntil([&] { return main->findChild<QAbstractButton*>(QStringLiteral("closeButton")) != nullptr; });
    auto* close = main->findChild<QAbstractButton*>(QStringLiteral("closeButton"));
    // The result of the wait above is not checked; a bar that never came is reported here, before
    // the pointer is used.
    ASSERT_NE(close, nullptr) << "the floating bar shows";
    close->click();
    EXPECT_FALSE(main->isVisible()) << "the bar's close control orders every window out";
    app.menuBar()->showMainWindow();
    EXPECT_TRUE(main->isVisible()) << "the hidden main window comes back";

    main->close();
    // Waits until the shell no longer knows the main window, as otherwise it could still be the
    // one that is raised.
    ASSERT_TRUE(waitUntil([&] { return app.windows().find(QStringLiteral("main"), {}) == nullptr; }));
    QWidget* workspace = app.windows().openWindow(QStringLiteral("workspace"));
    // Hidden and not closed, so the window still exists and can be shown again.
    workspace->hide();
    app.menuBar()->showMainWindow();
    EXPECT_TRUE(workspace->isVisible());
}

} // namespace
} // namespace zavoro
