/*
 * Checks a countdown panel that lets input through and takes no focus, together with the wave
 * drawn for it. The controller reports through a callback: true when the time has run out, false
 * when a newer countdown or a cancel ends it. In each case the panel is gone or replaced by the
 * time the result is checked. The wave is tested as plain geometry, without a window.
 */
#include "ui/recording/RecordingCountdownController.h"

#include "support/TempDir.h"

#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

using namespace zavoro;

TEST(RecordingCountdown, OneSecondShowsOneThenEndsAndTheCallerResumes) {
    zavoro::ui::recording::RecordingCountdownController controller;
    std::optional<bool> finished;
    controller.showCountdown(1, [&](bool f) { finished = f; });
    zavoro::ui::recording::CountdownView* panel = controller.panel();
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->size(), QSize(160, 160));
    EXPECT_EQ(panel->remaining(), 1);
    const Qt::WindowFlags flags = panel->windowFlags();
    EXPECT_TRUE(flags & Qt::FramelessWindowHint);
    EXPECT_TRUE(flags & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(flags & Qt::WindowTransparentForInput);
    EXPECT_TRUE(flags & Qt::WindowDoesNotAcceptFocus);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(panel->geometry().center(), screen.center());

    // The countdown runs in real time, so the test waits up to 5 s for its one second.
    ASSERT_TRUE(test::waitUntil([&] { return finished.has_value(); }, 5000));
    EXPECT_TRUE(*finished);
    EXPECT_FALSE(controller.panel());
}

TEST(RecordingCountdown, BelowOneSecondNothingShowsAndANewerOrCancelledCountdownEndsTheRunningOne) {
    zavoro::ui::recording::RecordingCountdownController controller;
    std::optional<bool> none;
    controller.showCountdown(0, [&](bool f) { none = f; });
    // With 0 seconds the callback has already run, with true, when showCountdown() returns.
    EXPECT_EQ(none, true);
    EXPECT_FALSE(controller.panel());

    std::optional<bool> first, second;
    controller.showCountdown(3, [&](bool f) { first = f; });
    controller.showCountdown(3, [&](bool f) { second = f; });
    EXPECT_EQ(first, false); // replaced at once
    ASSERT_TRUE(controller.panel());
    EXPECT_EQ(controller.panel()->remaining(), 3);
    controller.cancelCountdown();
    EXPECT_EQ(second, false);
    EXPECT_FALSE(controller.panel());
}

TEST(RecordingCountdown, TheWaveRunsOnePointPerWholeXAndClosesAtTheEdge) {
    const QPainterPath path = zavoro::ui::recording::countdownWavePath({160.5, 160}, 0.5, 6, 0);
    // start (0, h), water line, x = 0..160, then (160.5, h) and the close back to the start.
    const int last = path.elementCount() - 1;
    EXPECT_EQ(QPointF(path.elementAt(0)), QPointF(0, 160));
    // Half full in a height of 160 puts the water line at 80.
    EXPECT_EQ(QPointF(path.elementAt(1)), QPointF(0, 80));
    EXPECT_DOUBLE_EQ(path.elementAt(last - 2).x, 160);
    EXPECT_EQ(QPointF(path.elementAt(last - 1)), QPointF(160.5, 160));
    EXPECT_EQ(path.elementCount(), 2 + 161 + 2 - 1); // the x = 0 point falls on the water line
    // Empty and full.
    EXPECT_NEAR(zavoro::ui::recording::countdownWavePath({160, 160}, 0, 0, 0).elementAt(1).y, 160, 1e-9);
    EXPECT_NEAR(zavoro::ui::recording::countdownWavePath({160, 160}, 1, 0, 0).elementAt(1).y, 0, 1e-9);
}
