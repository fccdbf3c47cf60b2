#pragma once
// Pictures of the screen: a display, one window, or an area, as 8-bit sRGB images
// (QImage::Format_RGB32). The windows of this process can be left out: the area they
// cover shows what lies beneath them, the other windows and the bare desktop (as the pictures
// last showed it there, else the desktop's background). The pointer is never in the picture.
//
// A capture belongs to one thread at a time. The images it gives share pooled buffers
// and may be handed to other threads; a buffer is reused once every copy is gone.

#include "core/Expected.h"

#include <QImage>
#include <QRect>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace zavoro::platform::x11 {

struct ScreenCaptureRequest {
    enum class Source { display, window, area };
    Source source = Source::display;
    std::uint32_t id = 0; // the display or the (client) window
    QRect area;           // Source::area: pixels of the root window
    // Windows of this process whose id is listed here stay in the picture (a border drawn
    // around an area, say); every other window of `ownProcessId` is left out.
    std::vector<std::uint32_t> keepWindowIds;
    std::int64_t ownProcessId = 0; // 0: leave nothing out
    QString displayName;           // empty: $DISPLAY
};

// Why a source gives no picture any more.
enum class SourceLoss {
    none,
    windowClosed,   // the recorded window is gone
    displayRemoved, // the recorded display is no longer one of the screen's
    areaOffScreen,  // the screen shrank away from the whole recorded area
};

class ScreenCapture {
public:
    virtual ~ScreenCapture() = default;
    // The picture size in pixels (the source's own pixel size at the start), which every
    // picture keeps.
    virtual QSize size() const = 0;
    // What is captured, pixels of the root window (a window: where it was at the start).
    virtual QRect sourceRect() const = 0;
    // The current picture. Fails when the source is gone or the server refuses. `takenNs`
    // receives when the server had taken it (CLOCK_MONOTONIC nanoseconds, read as its reply
    // arrives, before any of our windows are painted out).
    //
    // A display that changes size goes on being pictured as it is now, fitted into the
    // picture (black beside it); an area the screen shrank from keeps the part still on it,
    // black where the rest was. A window that the window manager frames anew is followed.
    virtual core::Expected<QImage, QString> grab(std::int64_t* takenNs = nullptr) = 0;
    // Set once a grab has found the source gone for good (a window destroyed at once; a window
    // withdrawn or a display missing once it has stayed so for two seconds); no picture comes
    // after it.
    virtual SourceLoss sourceLoss() const = 0;
};

// The X11 backend: MIT-SHM for the frames, Composite for window pictures and for what
// lies beneath our own windows (redirecting when no compositing manager runs).
core::Expected<std::unique_ptr<ScreenCapture>, QString>
openX11ScreenCapture(const ScreenCaptureRequest& request);

} // namespace zavoro::platform::x11
