#pragma once
// Records, while a screen recording runs, the pointer events from which the editor builds
// its automatic zooms: left, double and right clicks, moves and drags (thinned) and scroll
// turns, each a MagicZoomEvent with its time in the video, the pointer in global screen
// points and the rectangle it is tied to (the recorded one or its mirror image, whichever
// is nearer). Main thread.
//
// Times: from the start of tracking until the recording's start instant is given
// (setTimeOrigin); from then on from that instant, with the paused time cut out, so an
// event's time is its time in the video. What happened before the instant or while paused
// is dropped. With a journal, what is recorded also goes to that file (TrackingJournal).

#include "capture/PointerInput.h"
#include "capture/RecordingTimeline.h"
#include "capture/TrackingJournal.h"
#include "project/ZoomData.h"

#include <QObject>
#include <QRectF>
#include <QTimer>

#include <optional>
#include <vector>

namespace zavoro::capture {

class MouseTracker : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isTracking READ isTracking NOTIFY isTrackingChanged)
public:
    explicit MouseTracker(QObject* parent = nullptr);

    // `bounds`: the recorded display, window or area in global screen points (see
    // ScreenCoordinates). `journalPath`: the journal to keep, none without. Ignored while
    // tracking.
    void startTracking(const QRectF& bounds, const QString& journalPath = {});
    // The recording's start instant on the capture clock: the events before it are dropped,
    // later ones timed from it, and the pointer's position now is the move at time 0.
    void setTimeOrigin(std::int64_t originNs);
    // Events between the two are dropped and the time between them cut out.
    void pauseTiming(std::int64_t atNs);
    void resumeTiming(std::int64_t atNs);
    // Ends tracking after taking every event that happened before the call; returns the
    // events of the current or last run (also when not tracking).
    std::vector<project::MagicZoomEvent> stopTracking();

    bool isTracking() const { return isTracking_; }
    const std::vector<project::MagicZoomEvent>& events() const { return events_; }
    QPointF currentMousePosition() const { return currentMousePosition_; }

signals:
    void isTrackingChanged();

private:
    void handleEvent(const platform::x11::InputEvent& e);
    void append(project::MagicZoomEvent::EventType type, double t, QPointF p);
    void restartAt(QPointF p);

    PointerInput input_;
    ButtonsOverOwnWindows ownButtons_;
    bool isTracking_ = false;
    std::vector<project::MagicZoomEvent> events_;
    QPointF currentMousePosition_;
    RecordingTimeline timeline_;
    TrackingJournal journal_;
    QTimer journalWrites_;
    QRectF displayBounds_;
    std::optional<QRectF> alternateDisplayBounds_;
    std::optional<QPointF> lastMovePosition_;
    double lastMoveTimestamp_ = -1;
    // Double clicks: the last left press.
    double lastPressTime_ = -1;
    QPointF lastPressPosition_;
    int clickCount_ = 0;
};

} // namespace zavoro::capture
