// The overlays' keyboard: Escape is consumed, stops the handler and then cancels; Return is
// consumed only where it has an action; other keys pass. Start and stop act one event-loop
// turn later in call order.

#include "ui/kit/SelectionKeyHandler.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QShortcut>
#include <QTest>

#include <gtest/gtest.h>

using namespace zavoro::ui::kit;

namespace {

// A focused widget that counts the keys it receives.
struct KeyTarget : QLineEdit {
    // Holds the keys in the order they arrive. A key taken by the handler before delivery never
    // gets into the list.
    QList<int> keys;
    void keyPressEvent(QKeyEvent* e) override {
        keys << e->key();
        QLineEdit::keyPressEvent(e);
    }
};

void turn() {
    // One pass may queue work for the next, such as an action followed by the removal of the
    // handler, so several passes run before the tests look at the result.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

} // namespace

TEST(SelectionKeyHandler, EscapeIsConsumedStopsTheHandlerAndRunsItsAction) {
    KeyTarget target;
    target.show();
    SelectionKeyHandler handler(false);
    int escapes = 0;
    bool runningDuringAction = false;
    handler.start([&] {
        ++escapes;
        // Read inside the action, because this is the only moment that shows whether the action or
        // the removal comes first.
        runningDuringAction = handler.isRunning();
    });
    EXPECT_FALSE(handler.isRunning()) << "start takes effect on a later turn";
    turn();
    ASSERT_TRUE(handler.isRunning());

    QTest::keyClick(&target, Qt::Key_Escape);
    EXPECT_EQ(escapes, 0) << "the action is queued, never run inside the key event";
    turn();
    EXPECT_EQ(escapes, 1);
    EXPECT_TRUE(runningDuringAction) << "the removal queued by stop follows the action";
    EXPECT_FALSE(handler.isRunning());
    EXPECT_TRUE(target.keys.isEmpty()) << "Escape never reaches the focused widget";

    // The same key again, now without a running handler: the count stays at 1 and the widget
    // receives it.
    QTest::keyClick(&target, Qt::Key_Escape);
    turn();
    EXPECT_EQ(escapes, 1);
    EXPECT_EQ(target.keys, QList<int>{Qt::Key_Escape}) << "a stopped handler lets keys through";
}

TEST(SelectionKeyHandler, ReturnIsTakenOnlyWithAnEnterActionAndOtherKeysPass) {
    struct Case {
        const char* name;
        bool withEnter;
        int key;
        bool delivered;
        int enters;
    };
    const Case cases[] = {
        {"Return without an action", false, Qt::Key_Return, true, 0},
        {"Return with an action", true, Qt::Key_Return, false, 1},
        {"the keypad's Enter", true, Qt::Key_Enter, true, 0},
        {"a letter", true, Qt::Key_A, true, 0},
        {"space", true, Qt::Key_Space, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KeyTarget target;
        target.show();
        // A new handler and target for each case, so no key or count carries over.
        SelectionKeyHandler handler(false);
        int enters = 0, escapes = 0;
        if (c.withEnter)
            handler.start([&] { ++escapes; }, [&] { ++enters; });
        else
            handler.start([&] { ++escapes; });
        turn();
        QTest::keyClick(&target, Qt::Key(c.key));
        turn();
        // Return with an action is the one case that must not reach the widget. The keypad's Enter
        // is a different key code and passes even with an action set.
        EXPECT_EQ(target.keys.contains(c.key), c.delivered);
        EXPECT_EQ(enters, c.enters);
        EXPECT_EQ(escapes, 0);
        EXPECT_TRUE(handler.isRunning()) << "only Escape stops the handler";
    }
}

TEST(SelectionKeyHandler, EscapeWinsOverAShortcutOnTheSameKey) {
    QWidget window;
    KeyTarget* target = new KeyTarget;
    // The window owns the target from here on and deletes it, so the test doesn't.
    target->setParent(&window);
    int shortcutHits = 0;
    // Belongs to the whole window, so it would answer Escape while the target has the focus if the
    // handler did not take the key first.
    auto* shortcut = new QShortcut(QKeySequence(Qt::Key_Escape), &window);
    QObject::connect(shortcut, &QShortcut::activated, [&] { ++shortcutHits; });
    window.show();
    target->setFocus();
    SelectionKeyHandler handler(false);
    int escapes = 0;
    handler.start([&] { ++escapes; });
    turn();
    QTest::keyClick(target, Qt::Key_Escape);
    turn();
    EXPECT_EQ(escapes, 1);
    EXPECT_EQ(shortcutHits, 0);
    EXPECT_TRUE(target->keys.isEmpty());
}

TEST(SelectionKeyHandler, StartAndStopApplyInCallOrder) {
    KeyTarget target;
    target.show();
    SelectionKeyHandler handler(false);
    int first = 0, second = 0;

    // Opened and cancelled at once: the stop removes what the start installs.
    handler.start([&] { ++first; });
    // Called before the event loop turns, so start and stop are both still waiting. Were they
    // applied out of order, the handler would stay installed and the Escape below would count.
    handler.stop();
    turn();
    EXPECT_FALSE(handler.isRunning());
    QTest::keyClick(&target, Qt::Key_Escape);
    turn();
    EXPECT_EQ(first, 0);

    // A second start while running keeps the first actions.
    handler.start([&] { ++first; });
    turn();
    // If this replaced the actions, the Escape below would raise the second count and not the
    // first.
    handler.start([&] { ++second; });
    turn();
    QTest::keyClick(&target, Qt::Key_Escape);
    turn();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);

    // A start after a stop installs afresh; a second stop only clears what is clear.
    handler.stop();
    handler.stop();
    handler.start([&] { ++second; });
    turn();
    QTest::keyClick(&target, Qt::Key_Escape);
    turn();
    EXPECT_EQ(second, 1);
}

TEST(SelectionKeyHandler, KeysOfOtherProgramsCountOnlyWithAGlobalMonitor) {
    for (bool global : {false, true}) {
        SCOPED_TRACE(global ? "global" : "local only");
        SelectionKeyHandler handler(global);
        int escapes = 0, enters = 0;
        handler.start([&] { ++escapes; }, [&] { ++enters; });
        turn();
        handler.handleGlobalKey(Qt::Key_A);
        // Return comes before Escape on purpose: with a global monitor Escape stops the handler,
        // and a Return after it would not count.
        handler.handleGlobalKey(Qt::Key_Return);
        turn();
        handler.handleGlobalKey(Qt::Key_Escape);
        turn();
        EXPECT_EQ(enters, global ? 1 : 0);
        EXPECT_EQ(escapes, global ? 1 : 0);
        // With a global monitor the Escape has ended the run. Without one all three keys were
        // ignored, so the handler is still waiting.
        EXPECT_EQ(handler.isRunning(), !global);
    }
}

TEST(SelectionKeyHandler, AQueuedEscapeOfADestroyedHandlerDoesNothing) {
    KeyTarget target;
    target.show();
    int escapes = 0;
    {
        SelectionKeyHandler handler(false);
        handler.start([&] { ++escapes; });
        turn();
        // The handler is destroyed at the end of this block, before the loop turns, so the action
        // of this Escape is still in the queue at that point.
        QTest::keyClick(&target, Qt::Key_Escape);
    }
    turn();
    EXPECT_EQ(escapes, 0);
    QTest::keyClick(&target, Qt::Key_Escape);
    // The list holds one Escape and not two: the first was consumed by the handler while it lived,
    // and the second arrived after its end.
    EXPECT_EQ(target.keys, QList<int>{Qt::Key_Escape}) << "its filter went with it";
}
