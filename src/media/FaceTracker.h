#pragma once
// Links the face boxes of successive analysed frames into tracks: each live track predicts
// its box from its velocity, takes the best-scoring nearby detection, smooths towards it,
// and is closed after 3.5 s without a match. Tracks long enough become face sequences.
// Boxes are normalised to the upright picture with the origin at the lower-left corner.

#include <QRectF>
#include <QUuid>

#include <vector>

namespace zavoro::media {

struct FaceKeyframe {
    double time = 0; // seconds on the video file's own timeline
    QRectF bounds;   // normalised, lower-left origin, y up
};

struct DetectedFaceSequence {
    QUuid id;
    double startTime = 0;
    double duration = 0; // at least 0.5
    std::vector<FaceKeyframe> keyframes;
};

class FaceTracker {
public:
    static constexpr double staleTrackTimeout = 3.5;
    static constexpr double matchScoreThreshold = 0.85;
    static constexpr double faceBoundsPadding = 1.45;
    static constexpr double maxTrackMatchDistance = 0.42;
    static constexpr double trackSmoothingAlpha = 0.28;
    static constexpr double minSequenceDuration = 0.2;
    static constexpr int minSequenceKeyframes = 2;

    // A detector's box enlarged by the padding about its centre, kept inside the unit square.
    static QRectF padded(const QRectF& box);

    // The detector's boxes of one frame at `time` (unpadded; padded here).
    void update(const std::vector<QRectF>& boxes, double time);
    // Closes the tracks still open; the result lists sequences in the order their tracks
    // closed (stale ones during the pass first).
    std::vector<DetectedFaceSequence> finish();

    int liveTracks() const { return int(tracks_.size()); }

private:
    struct Track {
        QRectF lastBounds;
        double lastTime = 0;
        double vx = 0, vy = 0;
        double startTime = 0;
        std::vector<FaceKeyframe> keyframes;
    };
    void close(Track&& track); // becomes a sequence when long enough

    std::vector<Track> tracks_; // visited in the order they were opened
    std::vector<DetectedFaceSequence> result_;
};

} // namespace zavoro::media
