#pragma once
// Global pointer events of the X desktop: XInput2 raw events on the root window (every
// client's moves, buttons and scrolls, whichever window has them), the pointer position and
// modifier keys, and the name of the cursor shape shown (XFixes). Pixels of the root window.
//
// Not threaded: the owner polls fileDescriptor() (a socket notifier) and takes the events
// on its own thread. Each event is stamped on CLOCK_MONOTONIC at the time the server gives it.

#include "core/Expected.h"

#include <QPoint>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace zavoro::platform::x11 {

// X modifier bits as the pointer query gives them.
inline constexpr std::uint32_t shiftMask = 1, controlMask = 4, altMask = 8, superMask = 64;

struct PointerState {
    QPoint position; // pixels of the root window
    std::uint32_t modifiers = 0;
    QString cursorName; // the theme name of the cursor shown ("left_ptr", "xterm", ...), may be empty
};

struct InputEvent {
    enum class Kind { motion, press, release, scroll };
    Kind kind = Kind::motion;
    int button = 0;          // press and release: 1 left, 2 middle, 3 right, 8 and up: others
    double scrollX = 0;      // scroll: notches (wheel buttons 6 and 7 or smooth-scroll valuators),
    double scrollY = 0;      //   positive up and left
    std::int64_t timeNs = 0; // CLOCK_MONOTONIC when it happened (see EventClock)
};

// An event's own time on CLOCK_MONOTONIC: the server's time of the event (milliseconds on a
// base of the server's own, wrapping after 49 days) moved by the smallest distance seen
// between a server time and our clock when its event was read. An event read late, on a busy
// machine, keeps the time it happened at; none is ever placed after it was read.
class EventClock {
public:
    std::int64_t timeNs(std::uint32_t serverMs, std::int64_t readNs);

private:
    bool started_ = false;
    std::uint32_t lastServerMs_ = 0;
    std::int64_t wraps_ = 0;
    std::int64_t offsetNs_ = 0;
};

class InputMonitor {
public:
    virtual ~InputMonitor() = default;
    virtual int fileDescriptor() const = 0;
    // Every event that has arrived (without waiting).
    virtual std::vector<InputEvent> takeEvents() = 0;
    // Asks the server for a reply, so that every event sent before this call has arrived,
    // and takes them.
    virtual std::vector<InputEvent> drain() = 0;
    virtual PointerState pointer() = 0;
    // The process that shows the top-level window under the pointer (its _NET_WM_PID); 0 over
    // the bare desktop or a window that does not say.
    virtual std::int64_t processUnderPointer() = 0;
    // The desktop's double-click time and distance (XSETTINGS Net/DoubleClickTime and
    // Net/DoubleClickDistance), else 400 ms and 5 pixels.
    virtual int doubleClickTimeMs() = 0;
    virtual int doubleClickDistance() = 0;
};

core::Expected<std::unique_ptr<InputMonitor>, QString> openX11InputMonitor(const QString& displayName = {});

} // namespace zavoro::platform::x11
