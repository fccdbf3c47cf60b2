// The one toast, through its change signal, with short durations on the event loop.

#include "services/ToastManager.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zavoro {
namespace {

using Style = ToastManager::ToastStyle;
using test::waitUntil;

class ToastManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        QObject::connect(&toasts, &ToastManager::currentToastChanged, [this] { ++changes; });
    }
    void spin(int ms) {
        waitUntil([] { return false; }, ms);
    }

    ToastManager toasts;
    int changes = 0;
};

TEST_F(ToastManagerTest, ShowsAToastWithAFreshIdEveryTime) {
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
}

TEST_F(ToastManagerTest, AReplacedToastsTimerNeverRemovesItsSuccessor) {
    toasts.show("A", Style::info, 0.01);
    toasts.show("B", Style::warning, 60);
    spin(100);
    ASSERT_TRUE(toasts.currentToast());
    EXPECT_EQ(toasts.currentToast()->message, "B");

    toasts.show("C", Style::error, 0.02);
    ASSERT_TRUE(waitUntil([&] { return !toasts.currentToast(); }));
    EXPECT_EQ(changes, 3 + 1);
}

TEST_F(ToastManagerTest, DismissRemovesAtOnceAndTheLaterTimerChangesNothing) {
    toasts.dismiss();
    EXPECT_EQ(changes, 0) << "nothing showed";

    toasts.show("Saved", Style::success, 0.02);
    toasts.dismiss();
    EXPECT_FALSE(toasts.currentToast());
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(toasts.hasPendingDismiss());
    ASSERT_TRUE(waitUntil([&] { return !toasts.hasPendingDismiss(); }));
    EXPECT_FALSE(toasts.currentToast());
    EXPECT_EQ(changes, 2);
}

TEST_F(ToastManagerTest, DismissThenShowKeepsTheNewToastForItsOwnDuration) {
    toasts.show("Old", Style::info, 0.01);
    toasts.dismiss();
    toasts.show("New", Style::info, 60);
    spin(100);
    ASSERT_TRUE(toasts.currentToast());
    EXPECT_EQ(toasts.currentToast()->message, "New");
}

TEST_F(ToastManagerTest, ADurationThatIsNotPositiveRemovesTheToastAtTheNextTurn) {
    for (double duration : {0.0, -5.0, std::nan("")}) {
        toasts.show("Brief", Style::info, duration);
        EXPECT_TRUE(toasts.currentToast());
        EXPECT_TRUE(waitUntil([&] { return !toasts.currentToast(); })) << duration;
    }
}

} // namespace
} // namespace zavoro
