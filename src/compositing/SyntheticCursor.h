#pragma once
// The redrawn cursor: the smoothed path through the recorded cursor events, the cursor
// pictures (the recording's own, else our built-in arrow and hand) and the fading trail.
// How a compositor places and pulses the pointer is its own business.

#include "platform/raster/RasterFrame.h"
#include "timeline/CursorRecording.h"
#include "timeline/CursorSettings.h"

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace zavoro::compositing {

using timeline::CursorEvent;

// The last event at or before t (0 before the first and for an empty list).
int findCursorEventIndex(const std::vector<CursorEvent>& events, double t);
// Straight lines between samples up to 0.12 s apart; holds across longer gaps.
QPointF linearCursorPosition(const std::vector<CursorEvent>& events, double t);

class CursorAnimator {
public:
    // The cursor position at t for a movement style: a cardinal spline whose tension
    // tightens with speed; straight lines next to clicks; raw is linear.
    static QPointF cursorPosition(const std::vector<CursorEvent>& events, timeline::CursorMovementStyle style,
                                  double t);
};

struct CursorPicture {
    QImage image; // premultiplied ARGB
    bool fromRecording = false;
};

// A picture placed on the canvas (top-left corner at `origin`).
struct PlacedFrame {
    platform::raster::Frame8 frame;
    QPoint origin;
};

// One per compositor, used on its rendering thread only (no locks).
class CursorOverlayBuilder {
public:
    // The recording's own picture "cursor_<n>.png" (0 arrow, 1 hand) from `folder` when it
    // has one, else the built-in picture of the type.
    std::optional<CursorPicture> cursorImage(timeline::CursorType type, const std::optional<QString>& folder);

    // Dots of the trail (points most recent first, normalised, y from the top) on `rect`
    // (output pixels, top-left origin): point i of n at opacity (1 - i/n) × trailOpacity with
    // radius 0.3 × size × (1 - i / 2n); the first point is not drawn. None for fewer than two.
    static std::optional<PlacedFrame> renderTrail(const std::vector<QPointF>& points,
                                                  const timeline::CursorSettings& settings, QRectF rect,
                                                  double size);

    // Our own cursor art, 64 × 64: the arrow's tip at (0.184 w, 0.034 h + 10/32 of the size),
    // the hand's fingertip at (0.342 w, 0.043 h).
    static QImage builtInCursorImage(timeline::CursorType type);

    int recordingImageCount() const { return int(recordingImages_.size()); }

private:
    void loadRecordingImages(const QString& folder);
    std::map<timeline::CursorType, QImage> builtIn_;
    std::map<QString, QImage> recordingImages_;
    std::optional<QString> loadedFolder_;
};

} // namespace zavoro::compositing
