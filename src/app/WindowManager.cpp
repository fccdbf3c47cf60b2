/*
 * Switches the recording's companion items on and off as its state changes, and places windows on
 * their screen. State changes arrive through a queued connection and go through one switch.
 * Placement is separate: positionWindow finds the window on a later event loop turn and passes it,
 * with the screen's available area, to a function such as those made by centerInVisibleFrame and
 * bottomCenter.
 */
#include "app/WindowManager.h"

#include "app/ShellWindows.h"
#include "core/Log.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>

namespace zavoro::app {

WindowManager::WindowManager(RecordingControl& recording, RecordingCompanions companions,
                             ShellWindows& windows, QObject* parent)
    : QObject(parent), companions_(companions), windows_(windows) {
    // A queued connection has to copy the state into an event, which needs the type to be
    // registered.
    qRegisterMetaType<recording::RecordingState>();
    connect(&recording, &RecordingControl::stateChanged, this, &WindowManager::handleRecordingStateChange,
            Qt::QueuedConnection);
}

void WindowManager::handleRecordingStateChange(const recording::RecordingState& state) {
    core::logLine(QStringLiteral("State changed to: ") + describe(state));
    // Each companion is optional, hence the null check before every use.
    const auto& c = companions_;
    auto endRecording = [&c] {
        if (c.statusItem) c.statusItem->hide();
        if (c.areaBorder) c.areaBorder->remove();
    };
    switch (state.kind) {
    case recording::RecordingState::Kind::preparing:
        if (c.bubble && c.bubble->hasWindow()) c.bubble->orderOut();
        if (c.levelMeter) c.levelMeter->stopMonitoring();
        break;
    case recording::RecordingState::Kind::recording:
        if (c.statusItem) c.statusItem->show();
        break;
    case recording::RecordingState::Kind::stopping:
    // These states leave the bubble and the level meter as they are; only a failure brings them
    // back.
    case recording::RecordingState::Kind::completed:
    case recording::RecordingState::Kind::idle:
        endRecording();
        break;
    case recording::RecordingState::Kind::failed:
        // Undoes what preparing did: the meter runs again and the bubble returns. hasWindow() is
        // asked after show(), before raising it.
        endRecording();
        if (c.levelMeter) c.levelMeter->startMonitoring();
        if (c.bubble) {
            c.bubble->show();
            if (c.bubble->hasWindow()) c.bubble->bringToFront();
        }
        break;
    case recording::RecordingState::Kind::paused:
    case recording::RecordingState::Kind::generatingProxies:
        break;
    }
}

void WindowManager::positionWindow(QWidget* view, const QString& title, Placement placement) {
    QPointer<QWidget> caller(view);
    // Remembers whether a view was given. Without it, a view destroyed before the timer fires
    // would look like no view, and the title search could move some other window. The title is
    // used only when no view was given.
    const bool hasCaller = view != nullptr;
    QTimer::singleShot(0, this, [this, caller, hasCaller, title, placement = std::move(placement)] {
        if (hasCaller && !caller) return; // the view went away meanwhile
        QWidget* window = hasCaller ? caller->window() : windows_.findVisible(title);
        if (!window) return;
        QScreen* screen = window->screen();
        if (!screen) screen = QGuiApplication::primaryScreen();
        if (!screen) return;
        placement(window, screen->availableGeometry());
    });
}

// For an area of 1920 x 1040 at (0, 40) and a frame of 800 x 600, x is 0 + 560 and y is 40 + 220,
// so the window goes to (560, 260).
WindowManager::Placement WindowManager::centerInVisibleFrame() {
    return [](QWidget* window, const QRect& visible) {
        const QRect frame = window->frameGeometry();
        window->move(visible.x() + qRound((visible.width() - frame.width()) * 0.5),
                     visible.y() + qRound((visible.height() - frame.height()) * 0.5));
    };
}

// The offset is the gap between the frame's bottom and the area's bottom. With the area and frame
// sizes 1920 x 1040 at (0, 40) and 800 x 600, an offset of 20 gives y = 40 + 1040 - 20 - 600 =
// 460.
WindowManager::Placement WindowManager::bottomCenter(int offset) {
    return [offset](QWidget* window, const QRect& visible) {
        const QRect frame = window->frameGeometry();
        window->move(visible.x() + qRound((visible.width() - frame.width()) * 0.5),
                     visible.y() + visible.height() - offset - frame.height());
    };
}

} // namespace zavoro::app
