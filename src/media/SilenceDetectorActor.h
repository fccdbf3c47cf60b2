#pragma once
// Finds the quiet stretches of a file's first audio track: the peak of each 50 ms window
// of 16-bit samples in dB, quiet windows joined into ranges, short ranges dropped, each
// range pulled in at both ends by an allowance. Detections run one at a time on the
// detector's own worker thread; a read or decode error fails the detection.

#include "core/Expected.h"
#include "media/AnalysisError.h"
#include "platform/av/MediaTime.h"

#include <QFuture>
#include <QString>
#include <QThreadPool>

#include <vector>

namespace zavoro::media {

using SilenceResult = core::Expected<std::vector<platform::av::MediaTimeRange>, AnalysisError>;

class SilenceDetectorActor {
public:
    SilenceDetectorActor();

    // Asynchronous; the future finishes on the detector's thread, so a GUI caller uses a
    // QFutureWatcher or then(context, ...) to come back to its own thread.
    QFuture<SilenceResult> detectSilence(const QString& path, float thresholdDb, double minimumDuration,
                                         double allowance);

    // The detection itself, blocking (worker threads only).
    static SilenceResult detectSilenceNow(const QString& path, float thresholdDb, double minimumDuration,
                                          double allowance);

private:
    QThreadPool pool_;
};

// Pulls each range in by `allowance` seconds at both ends, keeps it inside 0 … `duration`,
// and drops ranges that vanish.
std::vector<platform::av::MediaTimeRange>
shrinkSilenceRanges(const std::vector<platform::av::MediaTimeRange>& ranges, platform::av::MediaTime duration,
                    double allowance);

} // namespace zavoro::media
