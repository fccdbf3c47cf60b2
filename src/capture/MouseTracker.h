#pragma once
// Records, while a screen recording runs, the pointer events from which the editor builds
// its automatic zooms: left, double and right clicks, moves and drags (thinned) and scroll
// turns, each a MagicZoomEvent with its time since the start, the pointer in global screen
// points and the rectangle it is tied to (the recorded one or its mirror image, whichever
// is nearer). Main thread.

#include "capture/PointerInput.h"
#include "project/ZoomData.h"

#include <QObject>
#include <QRectF>

#include <optional>
#include <vector>

namespace zavoro {

class MouseTracker : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isTracking READ isTracking NOTIFY isTrackingChanged)
public:
    explicit MouseTracker(QObject* parent = nullptr);

    // `bounds`: the recorded display, window or area in global screen points (see
    // ScreenCoordinates). Ignored while tracking.
    void startTracking(const QRectF& bounds);
    // Ends tracking after taking every event that happened before the call; returns the
    // events of the current or last run (also when not tracking).
    std::vector<MagicZoomEvent> stopTracking();

    bool isTracking() const { return isTracking_; }
    const std::vector<MagicZoomEvent>& events() const { return events_; }
    QPointF currentMousePosition() const { return currentMousePosition_; }

signals:
    void isTrackingChanged();

private:
    void handleEvent(const platform::x11::InputEvent& e);
    void append(MagicZoomEvent::EventType type, double t, QPointF p);

    PointerInput input_;
    bool isTracking_ = false;
    std::vector<MagicZoomEvent> events_;
    QPointF currentMousePosition_;
    std::int64_t startNs_ = 0;
    QRectF displayBounds_;
    std::optional<QRectF> alternateDisplayBounds_;
    std::optional<QPointF> lastMovePosition_;
    double lastMoveTimestamp_ = -1;
    // Double clicks: the last left press.
    double lastPressTime_ = -1;
    QPointF lastPressPosition_;
    int clickCount_ = 0;
};

} // namespace zavoro
