/*
 * Shows the running recording in the system tray and passes pause, resume, stop and cancel on to
 * whichever recorder is active. While the item exists, a one-second timer calls refresh(), which
 * reads duration and paused state and rebuilds icon, tooltip and menu. The reading and the
 * commands choose in the same order, device, then selfie, then screen, so the time shown and the
 * command given concern the same recording; a change to one order must be made in all. Where no
 * tray exists, a separate control can show the reading and offer pause, resume and stop.
 */
#include "ui/recording/StatusBarRecordingController.h"

#include "recording/IOSDeviceRecordingCoordinator.h"
#include "recording/RecordingCoordinator.h"
#include "recording/SelfieRecordingCoordinator.h"
#include "ui/recording/RecordingFallbackControl.h"

#include "core/Log.h"

#include <QPainter>
#include <QPixmap>

#include <cmath>

namespace zavoro::ui::recording {

namespace {

// Both marks are centred on the 32 by 32 canvas: the bars span 7 to 25 across, the dot 6 to 26.
QIcon markIcon(bool paused) {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    if (paused) {
        p.fillRect(QRectF(7, 6, 7, 20), QColor(0xFF, 0xCC, 0x00));
        p.fillRect(QRectF(18, 6, 7, 20), QColor(0xFF, 0xCC, 0x00));
    } else {
        p.setBrush(QColor(0xFF, 0x3B, 0x30));
        // Without this the default pen would draw a dark outline around the dot.
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(6, 6, 20, 20));
    }
    return QIcon(pm);
}

} // namespace

// Cuts fractions off and treats negative input as 0: 75.9 gives " 01:15". Hours appear from 3600 s
// on, so 3725 gives " 01:02:05". The leading space separates the time from the mark that title()
// puts before it.
QString elapsedTimeText(double seconds) {
    const auto s = std::int64_t(std::trunc(std::max(0.0, seconds)));
    const auto m = (s % 3600) / 60, r = s % 60;
    if (s < 3600) return QString::asprintf(" %02lld:%02lld", (long long)m, (long long)r);
    return QString::asprintf(" %02lld:%02lld:%02lld", (long long)(s / 3600), (long long)m, (long long)r);
}

StatusBarRecordingController::StatusBarRecordingController(Followed followed, QObject* parent)
    : QObject(parent), f_(followed) {
    timer_.setInterval(1000);
    connect(&timer_, &QTimer::timeout, this, &StatusBarRecordingController::refresh);
}

StatusBarRecordingController::~StatusBarRecordingController() = default;

// A paused recording must still report isRecording(), or the reading would fall through to the
// next recorder. For the selfie recording the manager's duration is preferred when one is given.
// With nothing to follow, a default Reading is returned.
StatusBarRecordingController::Reading StatusBarRecordingController::read() const {
    if (f_.device && f_.device->isRecording())
        return {f_.device->recordingDuration(),
                f_.device->recordingState().kind == ::zavoro::recording::SimpleRecordingState::Kind::paused};
    if (f_.selfie && f_.selfie->isRecording())
        return {f_.selfieManager ? f_.selfieManager->recordingDuration() : f_.selfie->recordingDuration(),
                f_.selfie->recordingState().kind == ::zavoro::recording::SimpleRecordingState::Kind::paused};
    if (f_.screenRecorder) return {f_.screenRecorder->recordingDuration(), f_.screenRecorder->isPaused()};
    return {};
}

QString StatusBarRecordingController::title() const {
    const Reading r = read();
    return (r.paused ? QStringLiteral("\u25AE\u25AE") : QStringLiteral("\u25CF")) +
           elapsedTimeText(r.duration);
}

// Takes effect at the next show(), which is where these values are read. The theme and window
// system are kept as plain pointers and must outlive their use; if either is null, no fallback
// control is made.
void StatusBarRecordingController::setFallbackControl(ui::kit::ThemeManager* theme,
                                                      platform::WindowSystem* windowSystem,
                                                      std::function<bool()> trayAvailable) {
    fallbackTheme_ = theme;
    fallbackWindows_ = windowSystem;
    trayAvailable_ = std::move(trayAvailable);
}

void StatusBarRecordingController::show() {
    // An existing item means the recording is already shown, so a repeated call changes nothing.
    if (item_) return;
    const bool tray = trayAvailable_ ? trayAvailable_() : QSystemTrayIcon::isSystemTrayAvailable();
    if (!tray && fallbackWindows_ && fallbackTheme_) {
        fallback_ = std::make_unique<RecordingFallbackControl>(
            RecordingFallbackControl::Actions{[this] { pauseRecording(); }, [this] { resumeRecording(); },
                                              [this] { stopRecording(); }},
            *fallbackTheme_, *fallbackWindows_);
    } else if (!tray) {
        core::logLine(QStringLiteral("[StatusBar] No tray on this desktop: the recording item is not shown"));
    }
    // Created even without a tray, because refresh() and show() take item_ as the sign that the
    // display is on; the fallback control gets its readings only while it exists.
    item_ = std::make_unique<QSystemTrayIcon>();
    menu_ = std::make_unique<QMenu>();
    // The tray icon does not take ownership of the menu, so menu_ has to keep it alive.
    item_->setContextMenu(menu_.get());
    // Gives the item its icon and the fallback control its reading before either appears; the
    // timer's first tick comes a second later.
    refresh();
    item_->show();
    if (fallback_) {
        fallback_->place();
        fallback_->show();
    }
    timer_.start();
}

void StatusBarRecordingController::hide() {
    timer_.stop();
    if (item_) item_->hide();
    // The item goes before the menu it points to. Resetting pointers that are already null does
    // nothing, so hide() may be called at any time.
    item_.reset();
    menu_.reset();
    fallback_.reset();
}

void StatusBarRecordingController::refresh() {
    if (!item_) return;
    const Reading r = read();
    const QString text = title();
    item_->setIcon(markIcon(r.paused));
    item_->setToolTip(text);
    if (fallback_) fallback_->setReading(elapsedTimeText(r.duration), r.paused);
    // Clearing deletes the actions the menu owns and their connections with them, so rebuilding
    // every second does not pile up entries or handlers.
    menu_->clear();
    // Disabled, so the first entry serves as a label for the state and time.
    menu_->addAction(text)->setEnabled(false);
    menu_->addSeparator();
    if (r.paused)
        connect(menu_->addAction(QStringLiteral("Continue Recording")), &QAction::triggered, this,
                &StatusBarRecordingController::resumeRecording);
    else
        connect(menu_->addAction(QStringLiteral("Pause Recording")), &QAction::triggered, this,
                &StatusBarRecordingController::pauseRecording);
    connect(menu_->addAction(QStringLiteral("Stop Recording")), &QAction::triggered, this,
            &StatusBarRecordingController::stopRecording);
    menu_->addSeparator();
    connect(menu_->addAction(QStringLiteral("Cancel Recording")), &QAction::triggered, this,
            &StatusBarRecordingController::cancelRecording);
}

void StatusBarRecordingController::pauseRecording() {
    if (f_.device && f_.device->isRecording())
        f_.device->pauseRecording();
    else if (f_.selfie && f_.selfie->isRecording())
        f_.selfie->pauseRecording();
    else if (f_.screen)
        f_.screen->pauseRecording();
}

// Relies on isRecording() staying true during a pause; otherwise the call would go to the screen
// recording instead.
void StatusBarRecordingController::resumeRecording() {
    if (f_.device && f_.device->isRecording())
        f_.device->resumeRecording();
    else if (f_.selfie && f_.selfie->isRecording())
        f_.selfie->resumeRecording();
    else if (f_.screen)
        f_.screen->resumeRecording();
}

// Stop and cancel run after the menu has closed, and check again then.
void StatusBarRecordingController::stopRecording() {
    // Bound to this object, so the call is dropped if the controller is destroyed first. The
    // recorder is chosen inside the lambda, by the state at that later moment.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (f_.device && f_.device->isRecording())
                f_.device->stopRecording();
            else if (f_.selfie && f_.selfie->isRecording())
                f_.selfie->stopRecording();
            else if (f_.screen)
                f_.screen->stopRecording();
        },
        Qt::QueuedConnection);
}

void StatusBarRecordingController::cancelRecording() {
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (f_.device && f_.device->isRecording())
                f_.device->cancelRecording();
            else if (f_.selfie && f_.selfie->isRecording())
                f_.selfie->cancelRecording();
            else if (f_.screen)
                f_.screen->cancelRecording();
        },
        Qt::QueuedConnection);
}

} // namespace zavoro::ui::recording
