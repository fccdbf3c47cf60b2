/*
 * Builds the window's manager on services whose view of the desktop is replaced by plain fields:
 * the bubble, the compositor and the still. The manager gets callbacks that read and write these
 * fields, so a value set by a test counts from the next time it is asked for. Tests act through
 * click() and escape(), which also run the event loop, and move the waits on with the scheduler.
 */
#pragma once
// The camera-only recording window over the real camera-only coordinator (on the recording
// tests' stand-in recorders) and the real teleprompter, with a virtual scheduler for its waits,
// a still of a sharp desktop behind it and a bubble the test watches.

#include "recording/OtherCoordinatorsFixture.h"
#include "speech/LiveFixtures.h"
#include "support/ScriptedFileChooser.h"
#include "support/SharpDesktop.h"

#include "ui/kit/AppButton.h"
#include "ui/kit/SelectionOverlays.h"
#include "ui/kit/ThemeManager.h"
#include "ui/recording/SelfieRecordingOverlayView.h"
#include "ui/recording/SelfieRecordingWindowManager.h"
#include "ui/teleprompter/DraggableTeleprompterView.h"

#include "speech/TeleprompterService.h"

#include <QDBusConnection>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <cmath>

namespace zavoro::test {
namespace {

struct SelfieWindow : OtherCoordinatorsFixture {
    // These two come first because the teleprompter is built from them.
    VirtualClock scheduler;
    ScriptedLiveSpeech live;
    // The permission request is answered with a no at once, so no test waits for a prompt.
    speech::TeleprompterService teleprompter{
        settings, defaults,
        std::make_unique<speech::TeleprompterSpeechTracker>(
            live.factory(),
            speech::SpeechPermissions{[](std::function<void(bool)> done) { done(false); }, {}}),
        scheduler};
    ui::kit::ThemeManager theme{defaults, QDBusConnection(QStringLiteral("none"))};
    ScriptedFileChooser files{std::nullopt};
    capture::CameraHub hub;
    bool bubbleVisible = false;
    // Counted apart from the flag, so a second show is noticed even if the bubble was visible
    // already.
    int bubbleShows = 0;
    bool composited = false;
    QImage still; // the desktop as the window opens
    QRect stillAsked;
    std::unique_ptr<ui::recording::SelfieRecordingWindowManager> windows;

    void SetUp() override {
        OtherCoordinatorsFixture::SetUp();
        windows = std::make_unique<ui::recording::SelfieRecordingWindowManager>(
            ui::recording::SelfieRecordingWindowManager::Services{
                manager,
                *selfie,
                scheduler,
                teleprompter,
                settings,
                defaults,
                theme,
                files,
                ui::recording::SelfieRecordingCameraView::Camera{
                    hub, [] { return std::optional<capture::CameraSource>(); }, [] { return true; }},
                ui::recording::SelfieBubble{[this] { return bubbleVisible; },
                                            [this] { bubbleVisible = false; },
                                            [this] {
                                                bubbleVisible = true;
                                                ++bubbleShows;
                                            }},
                [this] { return composited; },
                {},
                [this](const QRect& r) {
                    stillAsked = r;
                    return still;
                }});
    }
    void TearDown() override {
        // The manager goes while the services it refers to still exist, and events left in the
        // queue run before they do.
        windows.reset();
        QCoreApplication::processEvents();
    }

    // Null once the window is closed and the event loop has turned, so ask again instead of
    // keeping the pointer.
    ui::recording::SelfieRecordingOverlayView* view() const { return windows->window(); }
    // Handling one event can queue another, so several passes are made. The scheduler's time does
    // not move here.
    static void turn() {
        for (int i = 0; i < 4; ++i)
            QCoreApplication::processEvents();
    }
    void escape() {
        QTest::keyClick(view() ? static_cast<QWidget*>(view()) : QApplication::activeWindow(),
                        Qt::Key_Escape);
        turn();
    }
    void click(const QString& title) {
        // A failed assertion leaves only this helper, not the test, but it keeps the null button
        // from being used.
        ASSERT_TRUE(view()->button(title)) << title.toStdString();
        view()->button(title)->click();
        turn();
    }
};

} // namespace
} // namespace zavoro::test
