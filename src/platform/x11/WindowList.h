#pragma once
// The client windows of the X desktop as a window picker needs them, read on a connection of
// its own: the window manager's stacking list (_NET_CLIENT_LIST_STACKING; without a window
// manager the mapped top-level windows), each window's title, program name (the class part of
// WM_CLASS), process id and kind, its area, and its icon. Pixels of the root window, origin
// top left.
//
// Other programs write these properties as they please: every read is bounded by the length
// the server returned, titles keep only their text, icons larger than 1024 × 1024 or longer
// than their property are refused, and the process id is a hint only.

#include "core/Expected.h"

#include <QImage>
#include <QRect>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace zavoro::platform::x11 {

struct ClientWindow {
    std::uint32_t id = 0; // the client window
    QString title;
    QString appName;
    std::int64_t processId = 0; // 0: none given
    QRect geometry;             // the client area
    bool isDockOrDesktop = false;
    bool operator==(const ClientWindow&) const = default;
};

inline constexpr int kMaximumIconSide = 1024;

class WindowList {
public:
    enum class Detail {
        geometry, // ids, process ids and areas only
        full,     // also titles, program names and kinds
    };

    // Opens `displayName` ($DISPLAY when empty).
    static core::Expected<std::unique_ptr<WindowList>, QString> open(const QString& displayName = {});
    ~WindowList();

    // Front to back. All requests of one read go out together before the first answer is awaited.
    std::vector<ClientWindow> read(Detail detail);
    // The window's icon (_NET_WM_ICON) closest to `side` pixels; none when it has no usable one.
    std::optional<QImage> icon(std::uint32_t window, int side);
    // The pointer's position in root pixels.
    QPoint pointer();
    // Pixels per point (the desktop's Xft.dpi ÷ 96).
    double scale() const { return scale_; }

private:
    struct State;
    explicit WindowList(std::unique_ptr<State> state);
    std::unique_ptr<State> s_;
    double scale_ = 1.0;
};

// Internal to the icon reading, for tests: picks the entry of a _NET_WM_ICON value (width,
// height, then width × height ARGB pixels, repeated) closest to `side`, refusing entries over
// 1024 on a side or longer than what is left of the value.
std::optional<QImage> iconFromProperty(const std::uint32_t* data, std::size_t count, int side);

} // namespace zavoro::platform::x11
