#pragma once
// Global pointer events of the X desktop: XInput2 raw events on the root window (every
// client's moves, buttons and scrolls, whichever window has them), the pointer position and
// modifier keys, and the name of the cursor shape shown (XFixes). Pixels of the root window.
//
// Not threaded: the owner polls fileDescriptor() (a socket notifier) and takes the events
// on its own thread. Each event is stamped with CLOCK_MONOTONIC when it is read.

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
    std::int64_t timeNs = 0; // CLOCK_MONOTONIC when read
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

Expected<std::unique_ptr<InputMonitor>, QString> openX11InputMonitor(const QString& displayName = {});

} // namespace zavoro::platform::x11
