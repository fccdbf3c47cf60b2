// The editor's keyboard commands: the key table, and the application-wide filter against the
// real editor state of an open lavfi project (auto-repeat, text focus, menu shortcuts).

#include "ui/editor/EditorKeys.h"
#include "ui/editor/EditorKeyMonitor.h"
#include "ui/editor/EditorViewFixture.h"

#include "editor/EditorViewModel.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

namespace zavoro::ui::test {
namespace {

using C = editor::EditorCommand;
using K = editor::EditorKey;

TEST(EditorKeys, PositionsComeFromTheX11CodeElseTheQtKey) {
    struct Case {
        quint32 scan;
        int qt;
        std::optional<K> key;
    };
    // A code of 0 means that the event has no position, and then the Qt key decides, as for Key_Z.
    // Any other code decides alone: 39 is S although Qt reports O, and 91 gives nothing although
    // Qt reports Delete, so an unknown position does not fall back to the Qt key.
    const Case cases[] = {
        {39, Qt::Key_O, K::s}, // a layout with another letter there: the position counts
        {52, 0, K::z},
        {54, 0, K::c},
        {55, 0, K::v},
        {40, 0, K::d},
        {65, 0, K::space},
        {22, 0, K::backspace},
        {9, 0, K::escape},
        {113, 0, K::left},
        {114, 0, K::right},
        {119, Qt::Key_Delete, K::forwardDelete},
        {111, Qt::Key_Up, std::nullopt},
        {0, Qt::Key_Z, K::z},
        {0, Qt::Key_Space, K::space},
        {0, Qt::Key_Delete, K::forwardDelete},
        {91, Qt::Key_Delete, std::nullopt}, // the keypad's Delete: a position of its own
    };
    for (const Case& c : cases)
        EXPECT_EQ(editor::editorKeyFor(c.scan, c.qt), c.key) << c.scan << " " << c.qt;
}

TEST(EditorKeys, CommandTable) {
    struct Case {
        K key;
        bool ctrl, shift;
        std::optional<C> command;
    };
    // Space and the delete keys keep their command with modifiers held. C copies with Ctrl alone
    // and is the razor otherwise, also with Ctrl and Shift; V follows the same pattern. Z needs
    // Ctrl, with Shift turning undo into redo, D takes Ctrl alone, and S wants Shift without Ctrl.
    const Case cases[] = {
        {K::space, false, false, C::togglePlayback},
        {K::space, true, false, C::togglePlayback},
        {K::left, false, false, C::stepBack},
        {K::right, false, true, C::stepForward},
        {K::backspace, false, false, C::deleteSelection},
        {K::forwardDelete, false, false, C::deleteSelection},
        {K::forwardDelete, true, true, C::deleteSelection},
        {K::c, true, false, C::copy},
        {K::c, true, true, C::razorTool},
        {K::c, false, false, C::razorTool},
        {K::c, false, true, C::razorTool},
        {K::d, true, false, C::duplicate},
        {K::d, true, true, std::nullopt},
        {K::d, false, false, std::nullopt},
        {K::v, true, false, C::paste},
        {K::v, false, false, C::selectTool},
        {K::v, true, true, C::selectTool},
        {K::escape, false, false, C::clearSelection},
        {K::z, true, false, C::undo},
        {K::z, true, true, C::redo},
        {K::z, false, false, std::nullopt},
        {K::s, false, true, C::toggleSnapping},
        {K::s, false, false, std::nullopt},
        {K::s, true, true, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(editorCommandFor(c.key, c.ctrl, c.shift), c.command) << int(c.key) << c.ctrl << c.shift;
}

// Sends keys to an open editor page, so that they pass through the application's event filters to
// the real view model.
class EditorKeysTest : public ::testing::Test, public EditorPageFixture {
protected:
    void SetUp() override {
        page = openEditorPage(*this, addProject(QStringLiteral("Keys")));
        view = page->editorView();
        vm = &view->viewModel();
    }
    // Delivers the press at once, before returning, so the state can be checked on the next line.
    // The event carries no X11 code, so the key is found by its Qt value, and the repeat flag
    // imitates a held key.
    void press(QWidget* to, int key, Qt::KeyboardModifiers mods = {}, bool repeat = false) {
        QKeyEvent e(QEvent::KeyPress, key, mods, QString(), repeat);
        QApplication::sendEvent(to, &e);
    }
    std::unique_ptr<editor::EditorContentView> page;
    // The page owns both the view and its view model; these pointers are valid as long as it
    // lives.
    editor::EditorView* view = nullptr;
    zavoro::editor::EditorViewModel* vm = nullptr;
};

TEST_F(EditorKeysTest, StepsPlayAndToolsRunOnceAndRepeatsPass) {
    ASSERT_TRUE(view->keyMonitor()->isInstalled());
    // A step is one second, held at the start: 0.4 - 1 would be below zero and gives 0.0, and the
    // next step reaches 1.0.
    vm->seek(0.4);
    press(view, Qt::Key_Left);
    EXPECT_DOUBLE_EQ(vm->currentTime(), 0.0);
    press(view, Qt::Key_Right);
    EXPECT_DOUBLE_EQ(vm->currentTime(), 1.0);
    press(view, Qt::Key_Right, {}, true); // held down: the repeats pass
    EXPECT_DOUBLE_EQ(vm->currentTime(), 1.0);
    // Bounded by the edit's end as the ruler shows it, never back.
    const double end = vm->timelineDuration();
    // Half a second before the end, a whole step would go past it, so the playhead stops at the
    // end itself.
    vm->seek(end - 0.5);
    press(view, Qt::Key_Right);
    EXPECT_DOUBLE_EQ(vm->currentTime(), end);
    // A stored length behind the clips' end never pulls the playhead back.
    vm->duration.set(1.0);
    // The stored length is now 1.0, behind the playhead. The step still goes forward to the clips'
    // end, so that is the bound, not the stored value.
    vm->seek(1.5);
    press(view, Qt::Key_Right);
    EXPECT_DOUBLE_EQ(vm->currentTime(), end);

    vm->seek(0.0);
    // Alt doesn't take Space away from playback.
    press(view, Qt::Key_Space, Qt::AltModifier);
    EXPECT_EQ(vm->playbackState(), zavoro::timeline::PlaybackState::playing);
    press(view, Qt::Key_Space);
    EXPECT_EQ(vm->playbackState(), zavoro::timeline::PlaybackState::paused);

    press(view, Qt::Key_C);
    EXPECT_TRUE(vm->razorModeEnabled());
    press(view, Qt::Key_V);
    EXPECT_FALSE(vm->razorModeEnabled());
    // The checks compare with the starting state, so they hold whichever way snapping is set at
    // first.
    const bool snapping = vm->autoSnapEnabled();
    press(view, Qt::Key_S, Qt::ShiftModifier);
    EXPECT_NE(vm->autoSnapEnabled(), snapping);
    // S without Shift has no command, so snapping stays as the press before left it.
    press(view, Qt::Key_S);
    EXPECT_NE(vm->autoSnapEnabled(), snapping);
}

TEST_F(EditorKeysTest, AHeldKeyStepsOnceAlsoWhenItsRepeatsComeAsPlainReleasesAndPresses) {
    // A held key repeats as a release and a press at the same server time; a busy program's
    // X11 reader hands them on unmarked. Right is X11 key 114.
    auto send = [&](QEvent::Type type, quint64 time) {
        // The constructor with native values is used to pass the X11 code 114, which a plain
        // QKeyEvent leaves at 0.
        QKeyEvent e(type, Qt::Key_Right, {}, 114, 0, 0);
        // The time is what tells a repeat from a new press, so each event needs its own.
        e.setTimestamp(time);
        QApplication::sendEvent(view, &e);
    };
    vm->seek(0.0);
    send(QEvent::KeyPress, 1000);
    // 22 pairs, from 1660 to 2500 in steps of 40, and each release has the same time as the press
    // after it. Taken as separate presses, they would carry the playhead far past 1.0.
    for (quint64 t = 1660; t <= 2500; t += 40) {
        send(QEvent::KeyRelease, t);
        send(QEvent::KeyPress, t);
    }
    // No press follows at this time, so this release really ends the hold.
    send(QEvent::KeyRelease, 2530);
    EXPECT_DOUBLE_EQ(vm->currentTime(), 1.0);
    // Pressed again later: a step of its own.
    send(QEvent::KeyPress, 3000);
    // The press at 3000 comes 470 after the last release, not at its time, and so makes a second
    // step, from 1.0 to 2.0.
    send(QEvent::KeyRelease, 3090);
    EXPECT_DOUBLE_EQ(vm->currentTime(), 2.0);
}

TEST_F(EditorKeysTest, ATextFieldKeepsItsKeysAndMenuShortcutsLoseTheEditorsKeys) {
    // An edit to undo, and the command menu's Undo bound to the same keys.
    ASSERT_TRUE(vm->addTextClip(QStringLiteral("Hello"), 0.0, 1.0));
    ASSERT_EQ(vm->undoStack().size(), 1u);
    int menuUndos = 0;
    auto* menuUndo = new QAction(view->window());
    menuUndo->setShortcut(QKeySequence::Undo);
    // With this context the shortcut works from anywhere in the application, so it competes with
    // the editor for Ctrl+Z.
    menuUndo->setShortcutContext(Qt::ApplicationShortcut);
    view->window()->addAction(menuUndo);
    QObject::connect(menuUndo, &QAction::triggered, [&] { ++menuUndos; });

    auto* field = new QLineEdit(view->window());
    field->show();
    // Focus needs an active window: until then focusWidget() doesn't return the field, hence the
    // wait below.
    view->window()->activateWindow();
    field->setFocus();
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == field; }, 2));
    QTest::keyClick(field, Qt::Key_Space);
    EXPECT_EQ(field->text(), QStringLiteral(" "));
    EXPECT_NE(vm->playbackState(), zavoro::timeline::PlaybackState::playing);
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClick(field, Qt::Key_Delete);
    // Deleting a clip would have added an entry to the stack; one entry means that Backspace and
    // Delete stayed with the field.
    EXPECT_EQ(vm->undoStack().size(), 1u) << "no clip deleted while typing";

    view->setFocus();
    // The undo keys are tested with the focus back on the view, as a text field would keep them
    // for itself.
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == view; }, 2));
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(vm->undoStack().empty()) << "undone by the editor";
    EXPECT_EQ(menuUndos, 0) << "the menu's shortcut never saw the keys";
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    // Redo puts the text clip back, and with it the one entry that can be undone.
    EXPECT_EQ(vm->undoStack().size(), 1u);
}

TEST_F(EditorKeysTest, AnOpenMenuTakesEscapeAndEveryOtherKeyFirst) {
    const QUuid clip = vm->timeline().tracks[0].clips[0].id;
    // Something has to be selected, so that an Escape taken by the editor would show as a cleared
    // selection.
    vm->selectedClipIds.set({clip});
    QMenu menu(view->window());
    menu.addAction(QStringLiteral("Split at Playhead"));
    menu.addAction(QStringLiteral("Delete"));
    // popup() returns at once, unlike exec(), so the test can go on sending keys while the menu is
    // open.
    menu.popup(view->mapToGlobal(QPoint(40, 40)));
    ASSERT_TRUE(waitFor([&] { return QApplication::activePopupWidget() == &menu; }, 2));

    const double before = vm->currentTime();
    // Right and C are both editor commands, a step and the razor, so either one leaking past the
    // menu shows in the checks below.
    QTest::keyClick(&menu, Qt::Key_Right);
    QTest::keyClick(&menu, Qt::Key_C);
    EXPECT_EQ(vm->currentTime(), before) << "the menu's keys stepped the playhead";
    EXPECT_FALSE(vm->razorModeEnabled()) << "the menu's keys chose the razor";
    QTest::keyClick(&menu, Qt::Key_Escape);
    EXPECT_TRUE(waitFor([&] { return !menu.isVisible(); }, 2)) << "Escape left the menu open";
    EXPECT_EQ(vm->selectedClipIds(), std::set<QUuid>{clip}) << "Escape cleared the selection instead";

    // With the menu gone, the next Escape (later than the menu's) is the editor's again.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, {});
    // An event built by hand has the time 0 unless it is set; a time of its own marks this as a
    // new press and not part of the one that closed the menu.
    escape.setTimestamp(1000);
    QApplication::sendEvent(view, &escape);
    EXPECT_TRUE(vm->selectedClipIds().empty());
}

TEST_F(EditorKeysTest, LeavingTheScreenRemovesTheCommands) {
    // The page still exists and is merely hidden; that is enough to take the key filter out.
    view->window()->hide();
    EXPECT_FALSE(view->keyMonitor()->isInstalled());
    QWidget other;
    other.show();
    // Space goes to another visible window of the application, where a filter left installed would
    // still catch it and start playback.
    press(&other, Qt::Key_Space);
    EXPECT_NE(vm->playbackState(), zavoro::timeline::PlaybackState::playing);
}

} // namespace
} // namespace zavoro::ui::test
