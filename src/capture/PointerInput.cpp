/*
 * Feeds one handler from two sources: the X connection, read when its socket has data, and a timer
 * that compares the pointer's position with the last one it saw. Both run on the object's thread
 * and go through readEvents, so queued events are delivered before a position change is reported.
 * The monitor exists only between start and stop, and the queries return fallback values without
 * it.
 */
#include "capture/PointerInput.h"

#include "capture/CaptureClock.h"

#include <QCoreApplication>

namespace zavoro::capture {

PointerInput::PointerInput(QObject* parent) : QObject(parent) {
    positionCheck_.setInterval(10);
    positionCheck_.setTimerType(Qt::PreciseTimer);
    connect(&positionCheck_, &QTimer::timeout, this, &PointerInput::checkPosition);
}

PointerInput::~PointerInput() {
    // The notifier watches the monitor's descriptor, so it goes first. Nothing is drained here, so
    // no handler is called while its owner is being destroyed.
    notifier_.reset();
    monitor_.reset();
}

bool PointerInput::start(Handler handler) {
    stop();
    coordinates_ = ScreenCoordinates::current();
    auto monitor = platform::x11::openX11InputMonitor();
    if (!monitor) return false;
    monitor_ = std::move(*monitor);
    handler_ = std::move(handler);
    notifier_ = std::make_unique<QSocketNotifier>(monitor_->fileDescriptor(), QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { readEvents(false); });
    // Taken as the baseline, so the first check does not report a move that never happened.
    lastPosition_ = monitor_->pointer().position;
    positionCheck_.start();
    return true;
}

void PointerInput::stop() {
    if (!monitor_) return;
    // Drains while the handler is still set; clearing it earlier would lose these events.
    readEvents(true);
    positionCheck_.stop();
    notifier_.reset();
    monitor_.reset();
    handler_ = nullptr;
}

void PointerInput::readEvents(bool drain) {
    if (!monitor_) return;
    const auto events = drain ? monitor_->drain() : monitor_->takeEvents();
    for (const auto& e : events)
        if (handler_) handler_(e);
}

void PointerInput::checkPosition() {
    if (!monitor_) return;
    readEvents(false); // what the server sent comes first
    const QPoint now = monitor_->pointer().position;
    if (now == lastPosition_ || !handler_) return;
    // Only start and this check update lastPosition_, so moves already delivered as device events
    // are reported here again, and handlers must tolerate the repeat.
    lastPosition_ = now;
    platform::x11::InputEvent moved;
    moved.timeNs = clockNowNs();
    handler_(moved);
}

PointerSample PointerInput::pointer() {
    if (!monitor_) return {};
    const platform::x11::PointerState s = monitor_->pointer();
    return {coordinates_.toGlobalPoints(s.position), s.modifiers, s.cursorName};
}

bool PointerInput::overOwnWindow() {
    return monitor_ && monitor_->processUnderPointer() == QCoreApplication::applicationPid();
}

bool ButtonsOverOwnWindows::leaveOut(bool press, int button, const std::function<bool()>& overOwnWindow) {
    if (button < 0 || button >= 32) return false;
    // Pressing button 1 over an own window sets bit 2 in held_; its release is left out wherever
    // it happens and clears the bit, so a later release counts again.
    const std::uint32_t bit = 1u << button;
    if (!press) {
        const bool held = held_ & bit;
        held_ &= ~bit;
        return held;
    }
    if (!overOwnWindow()) return false;
    held_ |= bit;
    return true;
}

int PointerInput::doubleClickTimeMs() {
    return monitor_ ? monitor_->doubleClickTimeMs() : 400;
}

int PointerInput::doubleClickDistance() {
    return monitor_ ? monitor_->doubleClickDistance() : 5;
}

} // namespace zavoro::capture
