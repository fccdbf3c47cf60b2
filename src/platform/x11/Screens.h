#pragma once
// The displays and windows of the X desktop, in X11's own terms: pixels of the root
// window, origin top left. (capture/ converts to the stored coordinate conventions.)

#include "core/Expected.h"

#include <QRect>
#include <QString>

#include <cstdint>
#include <vector>

namespace zavoro::platform::x11 {

struct DisplayDescription {
    std::uint32_t id = 0; // the RandR output (or monitor name) id
    QString name;
    QRect geometry; // pixels of the root window
    bool primary = false;
    double scale = 1.0; // pixels per point (the desktop's Xft.dpi ÷ 96)
    bool operator==(const DisplayDescription&) const = default;
};

struct WindowDescription {
    std::uint32_t id = 0; // the client window
    QString title;
    QString appName; // the class part of WM_CLASS
    std::int64_t processId = 0;
    QRect geometry; // the client area, pixels of the root window
    bool operator==(const WindowDescription&) const = default;
};

struct Desktop {
    std::vector<DisplayDescription> displays; // the primary first
    std::vector<WindowDescription> windows;   // mapped top-level windows, front to back
    QRect bounds;                             // the whole root window
};

// Reads the desktop of the display (empty name: $DISPLAY).
core::Expected<Desktop, QString> readDesktop(const QString& displayName = {});

} // namespace zavoro::platform::x11
