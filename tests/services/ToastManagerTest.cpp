// The one toast, through its change signal, on a clock the test moves.

#include "services/ToastManager.h"

#include "support/ManualScheduler.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zavoro {
namespace {

using Style = services::ToastManager::ToastStyle;

class ToastManagerTest : public ::testing::Test {
protected:
    // Counting the signal itself lets a test tell a late removal that does nothing from one that
    // announces an empty toast again.
    void SetUp() override {
        QObject::connect(&toasts, &services::ToastManager::currentToastChanged, [this] { ++changes; });
    }

    // Declared ahead of the manager, which is built on it; destruction in reverse order then lets
    // the clock outlive the manager.
    test::ManualScheduler clock;
    services::ToastManager toasts{clock};
    int changes = 0;
};

TEST_F(ToastManagerTest, ShowsAToastWithAFreshIdEveryTimeForItsDuration) {
    EXPECT_FALSE(toasts.currentToast());
    toasts.show("Copied", Style::success);
    ASSERT_TRUE(toasts.currentToast());
    const auto first = *toasts.currentToast();
    EXPECT_EQ(first.message, "Copied");
    EXPECT_EQ(first.style, Style::success);
    EXPECT_EQ(first.duration, 3.0);
    toasts.show("Copied", Style::success);
    EXPECT_NE(toasts.currentToast()->id, first.id) << "a repeated message is a new toast";
    EXPECT_EQ(changes, 2);
    // Both shows happened at time 0, so the second toast is due at 3.0: still there at 2.999, gone
    // once the last 0.001 is added.
    clock.advance(2.999);
    EXPECT_TRUE(toasts.currentToast());
    clock.advance(0.001);
    EXPECT_FALSE(toasts.currentToast());
    EXPECT_FALSE(toasts.hasPendingDismiss());
    EXPECT_EQ(changes, 3);
}

TEST_F(ToastManagerTest, AReplacedToastsTimerNeverRemovesItsSuccessor) {
    toasts.show("A", Style::info, 0.01);
    toasts.show("B", Style::warning, 60);
    clock.advance(1);
    ASSERT_TRUE(toasts.currentToast());
    EXPECT_EQ(toasts.currentToast()->message, "B");

    toasts.show("C", Style::error, 0.02);
    clock.advance(0.02);
    EXPECT_FALSE(toasts.currentToast());
    clock.advance(60);
    // A's removal came due at 0.01 while B showed, and B's at 60 when nothing showed. Only the
    // three shows and C's own removal count.
    EXPECT_EQ(changes, 3 + 1);
}

TEST_F(ToastManagerTest, DismissRemovesAtOnceAndTheLaterTimerChangesNothing) {
    toasts.dismiss();
    EXPECT_EQ(changes, 0) << "nothing showed";

    toasts.show("Saved", Style::success, 0.02);
    toasts.dismiss();
    EXPECT_FALSE(toasts.currentToast());
    EXPECT_EQ(changes, 2);
    // Dismissing takes the toast away but leaves its scheduled removal waiting. When that runs at
    // 0.02 it finds nothing to remove, so the count stays at one show plus one dismissal.
    EXPECT_TRUE(toasts.hasPendingDismiss());
    clock.advance(0.02);
    EXPECT_FALSE(toasts.hasPendingDismiss());
    EXPECT_FALSE(toasts.currentToast());
    EXPECT_EQ(changes, 2);
}

TEST_F(ToastManagerTest, DismissThenShowKeepsTheNewToastForItsOwnDuration) {
    toasts.show("Old", Style::info, 0.01);
    toasts.dismiss();
    toasts.show("New", Style::info, 60);
    clock.advance(1);
    ASSERT_TRUE(toasts.currentToast());
    EXPECT_EQ(toasts.currentToast()->message, "New");
}

TEST_F(ToastManagerTest, AStoppedRemovalLeavesTheToastUntilDismissed) {
    toasts.show("Kept", Style::info, 1);
    toasts.cancelPendingDismiss();
    EXPECT_FALSE(toasts.hasPendingDismiss());
    clock.advance(10);
    ASSERT_TRUE(toasts.currentToast());
    toasts.dismiss();
    EXPECT_FALSE(toasts.currentToast());
}

TEST_F(ToastManagerTest, ADurationThatIsNotPositiveRemovesTheToastAtTheNextTurn) {
    // NaN compares false with every number, so it needs a case beside zero and the negative value.
    // The toast still appears first and goes only when the clock runs what is due now.
    for (double duration : {0.0, -5.0, std::nan("")}) {
        toasts.show("Brief", Style::info, duration);
        EXPECT_TRUE(toasts.currentToast());
        clock.advance(0);
        EXPECT_FALSE(toasts.currentToast()) << duration;
    }
}

// A pending removal whose manager is gone runs into nothing.
TEST(ToastManagerLifetime, ARemovalPendingAfterTheManagerIsGoneDoesNothing) {
    test::ManualScheduler clock;
    {
        services::ToastManager toasts{clock};
        toasts.show("Gone", Style::info, 1);
    }
    // The scheduler still holds the task after the inner block destroyed the manager. It comes due
    // at 1, within the advance to 2.
    EXPECT_EQ(clock.waiting(), 1u);
    clock.advance(2);
    EXPECT_EQ(clock.waiting(), 0u);
}

} // namespace
} // namespace zavoro
