#pragma once
// What the pointer trackers read: the desktop's pointer events and the pointer itself, in
// global screen points. Events are read on the main thread when the X connection has data
// (a socket notifier), so they are handled in the order they happened; stop() first hands
// over every event the server sent before it. A pointer that is moved without a device
// (warped by a program) sends no raw event: a 100 Hz check of the position reports those
// moves as well.
//
// Presses and releases over a window of this program are left out of the trackers' records
// (the click that stops a recording is one): see overOwnWindow and ButtonsOverOwnWindows.

#include "capture/ScreenCoordinates.h"
#include "platform/x11/InputEvents.h"

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <functional>
#include <memory>

namespace zavoro::capture {

struct PointerSample {
    QPointF position; // global screen points
    std::uint32_t modifiers = 0;
    QString cursorName;
};

// The buttons pressed over a window of ours: their releases are left out too, wherever they
// happen, so a record never holds a release without its press.
class ButtonsOverOwnWindows {
public:
    // Whether the press or release of `button` is to be left out.
    bool leaveOut(bool press, int button, const std::function<bool()>& overOwnWindow);
    void clear() { held_ = 0; }

private:
    std::uint32_t held_ = 0; // one bit per button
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
    // Whether the pointer is over a window of this program (the recording control, the bar):
    // presses there are our own controls' business, not the recording's.
    bool overOwnWindow();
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

} // namespace zavoro::capture
