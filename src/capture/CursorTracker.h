#pragma once
// Samples the pointer during a screen recording, so the editor can redraw a cursor over the
// video: moves (polled 120 times a second, smoothed and thinned, with the cursor shape and
// the held modifier keys), clicks (presses and releases, repeated presses de-bounced) and
// scrolls. Positions are normalised to the tracked rectangle (x from the left edge, y from
// the top edge, 0 to 1); times are milliseconds in the video, timed as MouseTracker's are
// (from the recording's start instant once given, paused time cut out, earlier events
// dropped). Main thread: the polls and the events are handled there one at a time, so every
// list is in time order, and the stop takes every event that happened before it. With a
// journal, every record also goes to that file (TrackingJournal).

#include "capture/PointerInput.h"
#include "capture/RecordingTimeline.h"
#include "capture/TrackingJournal.h"
#include "timeline/CursorRecording.h"

#include <QObject>
#include <QRectF>
#include <QTimer>

#include <optional>

namespace zavoro::capture {

class CursorTracker : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isTracking READ isTracking NOTIFY isTrackingChanged)
public:
    explicit CursorTracker(QObject* parent = nullptr);

    // `bounds`: the recorded display, window or area in global screen points. `journalPath`:
    // the journal to keep, none without.
    void startTracking(const QRectF& bounds, const QString& journalPath = {});
    // As MouseTracker's: the lists start afresh at the recording's start instant.
    void setTimeOrigin(std::int64_t originNs);
    void pauseTiming(std::int64_t atNs);
    void resumeTiming(std::int64_t atNs);
    // The moves, clicks and scrolls of the run; three empty lists when not tracking.
    timeline::CursorRecording stopTracking();
    bool isTracking() const { return isTracking_; }
    const timeline::CursorRecording& recording() const { return recording_; } // so far

    static constexpr int sampleIntervalNs = 8333333; // 1/120 s
    static constexpr double idleRefreshIntervalMs = 120;

    // One smoothing step from the last smoothed point towards `raw` (screen points).
    static QPointF smoothStep(const std::optional<QPointF>& previous, QPointF raw);

signals:
    void isTrackingChanged();

private:
    void sampleCursorPosition();
    void recordCursorSample(const PointerSample& sample, double timeMs);
    void handleEvent(const platform::x11::InputEvent& e);
    std::optional<double> timeMs(std::int64_t ns) const;
    void restart();

    PointerInput input_;
    ButtonsOverOwnWindows ownButtons_;
    QTimer poll_;
    bool isTracking_ = false;
    RecordingTimeline timeline_;
    TrackingJournal journal_;
    QTimer journalWrites_;
    QRectF displayBounds_;
    std::optional<QRectF> alternateDisplayBounds_;
    QPointF lastRecordedPosition_;
    std::string lastCursorId_ = "0";
    std::optional<QPointF> smoothedCursorPosition_;
    double lastRecordedTimeMs_ = -1;
    double lastAcceptedDownClickTimeMs_ = -1;
    QPointF lastAcceptedDownClickPosition_;
    int lastAcceptedDownClickButton_ = 0;
    timeline::CursorRecording recording_;
};

} // namespace zavoro::capture
