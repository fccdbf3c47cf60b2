#include "app/ShellCompanions.h"

#include "capture/AudioLevelMonitor.h"
#include "ui/shell/PlaceholderViews.h"

#include <QGuiApplication>
#include <QScreen>

namespace zavoro {

namespace {
QRect primaryArea() {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1280, 720);
}
} // namespace

CameraPiPWindowController::~CameraPiPWindowController() {
    delete window_;
}

void CameraPiPWindowController::orderOut() {
    if (window_) window_->hide();
}

void CameraPiPWindowController::show() {
    if (window_) return;
    window_ = new CameraBubblePlaceholder();
    const QRect area = primaryArea();
    constexpr int margin = 24;
    window_->move(area.right() - window_->width() - margin, area.bottom() - window_->height() - margin);
    window_->show();
}

void CameraPiPWindowController::bringToFront() {
    if (!window_) return;
    window_->show();
    window_->raise();
    window_->activateWindow();
}

void AudioLevelMonitorMeter::startMonitoring() {
    monitor_.startMonitoring(std::nullopt);
}

void AudioLevelMonitorMeter::stopMonitoring() {
    monitor_.stopMonitoring();
}

} // namespace zavoro
