// Where the desktop has no tray, a floating control stands in for the tray item during a
// recording: it shows the running time, pauses, continues and stops the recording, sits like
// the recording bar, and goes with the recording. Its buttons take the bar's hover look and
// keep their names as the recording pauses and continues.

#include "recording/OtherCoordinatorsFixture.h"

#include "platform/WindowSystem.h"
#include "ui/recording/BarFixture.h"
#include "ui/recording/RecordingFallbackControl.h"
#include "ui/recording/StatusBarRecordingController.h"

#include "core/UserDefaults.h"
#include "ui/kit/Motion.h"
#include "ui/kit/Theme.h"
#include "ui/kit/ThemeManager.h"
#include "ui/recording/BarButton.h"

#include <QAccessible>
#include <QDBusConnection>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <cmath>

using namespace zavoro;
using namespace zavoro::test;

namespace {

// The tray's presence is a plain flag here, so one controller can be tried with either answer. The
// controller comes after the window system and the theme, whose addresses it is given, and so is
// destroyed before them.
struct NoTrayFixture : OtherCoordinatorsFixture {
    platform::NullWindowSystem windows;
    // No bus connection goes by this name, so the theme is cut off from the desktop's D-Bus
    // signals and changes only when a test sets its mode.
    zavoro::ui::kit::ThemeManager theme{zavoro::core::UserDefaults::standard(),
                                        QDBusConnection(QStringLiteral("none"))};
    std::unique_ptr<zavoro::ui::recording::StatusBarRecordingController> item;
    bool tray = false;

    void SetUp() override {
        OtherCoordinatorsFixture::SetUp();
        // The base SetUp has to run first, because the pointers passed here are read out of its
        // members at this moment.
        item = std::make_unique<zavoro::ui::recording::StatusBarRecordingController>(
            zavoro::ui::recording::StatusBarRecordingController::Followed{
                coordinator.get(), &screen, selfie.get(), &manager, device.get()});
        // The callback reads the flag each time it is asked, so a test sets tray before show().
        item->setFallbackControl(&theme, &windows, [this] { return tray; });
    }
};

// A widget without an accessible interface gives an empty string, so a comparison with a name
// fails instead of crashing.
QString accessibleName(QWidget* w) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    return a ? a->text(QAccessible::Name) : QString();
}

// Relative luminance as WCAG defines it: each sRGB channel is made linear, then weighted. The
// weights add up to 1, so black gives 0, white 1, and a middle grey of 0.5 about 0.214.
double luminance(const QColor& c) {
    const auto linear = [](double v) {
        // Near black the sRGB curve is a straight line; at 0.04045 both branches give about
        // 0.0031, so there is no jump.
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

} // namespace

TEST_F(NoTrayFixture, AFloatingControlShowsTheTimeAndPausesContinuesAndStopsTheRecording) {
    // Without a chosen camera the coordinator refuses to start.
    devices.camera = QStringLiteral("cam");
    selfie->startRecording();
    ASSERT_TRUE(selfie->isRecording());
    manager.setRecordingDuration(61.5);
    item->show();
    zavoro::ui::recording::RecordingFallbackControl* control = item->fallbackControl();
    ASSERT_NE(control, nullptr) << "no tray: the control stands in";
    EXPECT_TRUE(control->isVisible());
    EXPECT_TRUE(control->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // The half second of 61.5 is dropped, not rounded up, and the leading space belongs to the
    // text.
    EXPECT_EQ(control->timeText(), QStringLiteral(" 01:01"));
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // QRect::bottom() is the last row inside a rectangle, on both sides alike: with an area ending
    // at row 1079 the control ends at 1055. The centre may be off by one because whole-pixel
    // halves round.
    EXPECT_EQ(control->geometry().bottom(), area.bottom() - 24);
    EXPECT_NEAR(control->geometry().center().x(), area.center().x(), 1);

    keepShot(grabAt(*control, 2), QStringLiteral("fallback-control"));
    control->pauseButton()->click();
    EXPECT_EQ(selfie->recordingState().kind, zavoro::recording::SimpleRecordingState::Kind::paused);
    // The click changes the coordinator; the control is read only after a refresh, so the test
    // does not hang on a timer.
    item->refresh();
    EXPECT_TRUE(control->isPaused());
    EXPECT_EQ(control->pauseButton()->toolTip(), QStringLiteral("Continue Recording"));
    EXPECT_EQ(accessibleName(control->pauseButton()), QStringLiteral("Continue Recording"));
    keepShot(grabAt(*control, 1), QStringLiteral("fallback-control-paused"));
    control->pauseButton()->click();
    EXPECT_NE(selfie->recordingState().kind, zavoro::recording::SimpleRecordingState::Kind::paused);
    control->stopButton()->click();
    // Stopping goes on after the click returns, so the end is waited for.
    ASSERT_TRUE(waitUntil([&] { return !selfie->isRecording(); }, 30000)) << "Stop ends the recording";

    // The control pointer is not used past this point, as the controller gives the control up
    // here.
    item->hide();
    EXPECT_EQ(item->fallbackControl(), nullptr) << "it goes with the recording";
}

TEST_F(NoTrayFixture, WithATrayTheTrayItemAloneShows) {
    tray = true;
    item->show();
    EXPECT_EQ(item->fallbackControl(), nullptr);
    EXPECT_NE(item->trayIcon(), nullptr);
}

// Under the pointer a button shows the bar's highlight (the tertiary background at 0.7 with an
// accent edge) and its symbol in the accent colour, in light and dark: no raised square of the
// toolkit's own, no glyph lost in it. Paused, the button is named for what it does then.
TEST_F(NoTrayFixture, TheButtonsTakeTheBarsHoverLookAndKeepANameWhilePaused) {
    devices.camera = QStringLiteral("cam");
    selfie->startRecording();
    ASSERT_TRUE(selfie->isRecording());
    item->show();
    zavoro::ui::recording::RecordingFallbackControl* control = item->fallbackControl();
    ASSERT_NE(control, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(control));
    for (const zavoro::ui::kit::ThemeMode mode :
         {zavoro::ui::kit::ThemeMode::light, zavoro::ui::kit::ThemeMode::dark}) {
        // The mode is set before the colours are fetched, so the expected fill belongs to the mode
        // being drawn.
        theme.setThemeMode(mode);
        const zavoro::ui::kit::ThemeColors& c = theme.colors();
        ui::recording::BarButton* pause = control->pauseButton();
        QTest::mouseMove(pause, pause->rect().center());
        ASSERT_TRUE(waitUntil([&] { return pause->isHovered(); })) << "the pointer over Pause";
        // Both animations are brought to their end, or the shot could catch a colour halfway to
        // the highlight.
        control->highlight()->finishAnimation();
        pause->finishAnimations();
        const QImage shot = grabAt(*control, 1);
        keepShot(shot, QStringLiteral("fallback-control-hover-") + rawValue(mode));
        const QRect face = pause->geometry();
        // Three pixels in from the left at mid height lies past the accent edge and beside the
        // symbol, so this is the bare fill. The allowed 24 is the sum over three channels, about 8
        // each.
        const QColor fill = shot.pixelColor(face.left() + 3, face.center().y());
        const QColor expected = ui::kit::blendColors(c.backgroundPrimary, c.backgroundTertiary, 0.7);
        EXPECT_LE(std::abs(fill.red() - expected.red()) + std::abs(fill.green() - expected.green()) +
                      std::abs(fill.blue() - expected.blue()),
                  24)
            << rawValue(mode).toStdString() << ": " << fill.name().toStdString() << " under the pointer";
        // The symbol: the accent colour stands out from the highlight.
        double darkest = 1, lightest = 0;
        // Taking the extremes of the whole face works in both modes, whichever of symbol and fill
        // is the lighter one.
        for (int y = face.top(); y <= face.bottom(); ++y)
            for (int x = face.left(); x <= face.right(); ++x) {
                const double l = luminance(shot.pixelColor(x, y));
                darkest = std::min(darkest, l);
                lightest = std::max(lightest, l);
            }
        // This is the WCAG contrast ratio: luminances of 0.5 and 0.1 give 0.55 / 0.15, about 3.7,
        // which passes.
        EXPECT_GE((lightest + 0.05) / (darkest + 0.05), 3.0) << rawValue(mode).toStdString() << ": the glyph";
        EXPECT_EQ(accessibleName(pause), QStringLiteral("Pause Recording"));
        // The pointer leaves the button, so the next mode has to see it enter again.
        QTest::mouseMove(control, QPoint(4, 4));
    }
    control->pauseButton()->click();
    item->refresh();
    ASSERT_TRUE(control->isPaused());
    EXPECT_EQ(accessibleName(control->pauseButton()), QStringLiteral("Continue Recording"));
    EXPECT_EQ(accessibleName(control->stopButton()), QStringLiteral("Stop Recording"));
    control->stopButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !selfie->isRecording(); }, 30000));
}
