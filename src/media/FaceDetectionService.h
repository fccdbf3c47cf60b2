#pragma once
// Finds the faces in a video file and follows each over time: the first video track is
// read at a reduced rate (about 20 analysed frames a second) and size (at most 960 upright
// rows), each analysed frame goes through the face detector, and the tracker links the
// boxes into sequences. Passes run one at a time on the service's own worker thread. A
// detector that cannot start, or reading that stops early, fails the pass: face blur hides
// faces, so a broken pass must never read as "no faces".

#include "core/Expected.h"
#include "media/AnalysisError.h"
#include "media/FaceTracker.h"
#include "platform/av/MediaInfo.h"
#include "platform/av/MediaTime.h"

#include <QFuture>
#include <QSize>
#include <QString>
#include <QThreadPool>

#include <optional>
#include <vector>

namespace zavoro::media {

using FaceResult = core::Expected<std::vector<DetectedFaceSequence>, AnalysisError>;

class FaceDetectionService {
public:
    static constexpr int defaultAnalysisFPS = 20;
    static constexpr double targetDetectionHeight = 960;

    FaceDetectionService();

    // `analysisFPS` of 0 or less counts as the default.
    QFuture<FaceResult> detectFaces(const QString& path,
                                    std::optional<platform::av::MediaTimeRange> range = {},
                                    std::optional<int> analysisFPS = {});
    // The pass itself, blocking (worker threads only).
    static FaceResult detectNow(const QString& path, std::optional<platform::av::MediaTimeRange> range = {},
                                std::optional<int> analysisFPS = {});

    // How the pass reads a track: every `stride`-th frame, decoded at `decodeSize` (the
    // upright picture, turned and mirrored as the track shows it, so boxes fit what is shown).
    struct ReadPlan {
        int stride = 1;
        QSize decodeSize;
    };
    static ReadPlan readPlan(const platform::av::VideoStreamInfo& video, int analysisFPS);

private:
    QThreadPool pool_;
};

} // namespace zavoro::media
