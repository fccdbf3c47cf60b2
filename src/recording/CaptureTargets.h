#pragma once
// What the selection overlays hand to the screen-recording coordinator: a display or a
// window, in global screen points.

#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <cstdint>
#include <optional>

namespace zavoro::recording {

struct DisplayInfo {
    std::uint32_t id = 0;
    QString name;
    QSizeF resolution; // pixels
    QRectF frame;      // global screen points
    bool isMain = false;
    bool operator==(const DisplayInfo&) const = default;
};

struct WindowInfo {
    std::uint32_t id = 0;
    QString title;
    QString appName;
    std::optional<QString> appBundleIdentifier;
    std::int64_t processID = 0;
    std::optional<QImage> appIcon;
    QRectF frame; // global screen points
    std::uint32_t displayID = 0;
    bool operator==(const WindowInfo& o) const {
        return id == o.id && title == o.title && appName == o.appName &&
               appBundleIdentifier == o.appBundleIdentifier && processID == o.processID &&
               appIcon.has_value() == o.appIcon.has_value() && (!appIcon || *appIcon == *o.appIcon) &&
               frame == o.frame && displayID == o.displayID;
    }
};

} // namespace zavoro::recording
