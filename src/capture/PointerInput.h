#pragma once
// What the pointer trackers read: the desktop's pointer events and the pointer itself, in
// global screen points. Events are read on the main thread when the X connection has data
// (a socket notifier), so they are handled in the order they happened; stop() first hands
// over every event the server sent before it. A pointer that is moved without a device
// (warped by a program) sends no raw event: a 100 Hz check of the position reports those
// moves as well.

#include "capture/ScreenCoordinates.h"
#include "platform/x11/InputEvents.h"

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <functional>
#include <memory>

namespace zavoro {

struct PointerSample {
    QPointF position; // global screen points
    std::uint32_t modifiers = 0;
    QString cursorName;
};

class PointerInput : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const platform::x11::InputEvent&)>;
    explicit PointerInput(QObject* parent = nullptr);
    ~PointerInput() override;

    // False (and no events) when the display offers no global events.
    bool start(Handler handler);
    void stop();
    bool running() const { return bool(monitor_); }

    PointerSample pointer();
    const ScreenCoordinates& coordinates() const { return coordinates_; }
    int doubleClickTimeMs();
    int doubleClickDistance();

private:
    void readEvents(bool drain);
    void checkPosition();

    std::unique_ptr<platform::x11::InputMonitor> monitor_;
    std::unique_ptr<QSocketNotifier> notifier_;
    ScreenCoordinates coordinates_;
    Handler handler_;
    QTimer positionCheck_;
    QPoint lastPosition_;
};

} // namespace zavoro
