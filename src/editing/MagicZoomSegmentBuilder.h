#pragma once
// Turns a recording's clicks and cursor path into Vuzev Adaz segments: clicks that belong
// together form a cluster; each cluster zooms in on its clicks, follows the cursor while it
// stays busy there and zooms back out; nearby segments merge, and the list is fitted to
// the recording's length. Pure computation.

#include "timeline/CursorRecording.h"
#include "timeline/MagicZoomClipData.h"
#include "timeline/MagicZoomSegment.h"

#include <vector>

namespace zavoro::editing {

struct MagicZoomConfig {
    double zoomInDuration = 1.0;
    double minZoomOutDuration = 1.0;
    double maxZoomOutDuration = 1.0;
    double anticipationDuration = 0.07;
    double anticipationScale = 0.965;
    double defaultZoomScale = 1.9;
    double significantMoveDistance = 0.12;
    double minHoldDuration = 0.8;
    double maxHoldDuration = 8.0;
    double clusterTimeThreshold = 1.2;
    double stayAreaThreshold = 0.08;
    double spatialMergeThreshold = 0.1;
    double spatialMergeMaxTimeGap = 8.0;
    double consecutiveMergeMaxGap = 1.1;
    double consecutiveMergeMaxDistance = 0.28;
    double settleDuration = 0.1;
    double settleOvershoot = 0.015;
    double preClickLeadTime = 0.35;
};

class MagicZoomSegmentBuilder {
public:
    explicit MagicZoomSegmentBuilder(MagicZoomConfig config = {}) : config_(config) {}

    // Segments sorted by start, from events in any order, moves in recording order and
    // the recording's length `duration` in seconds.
    std::vector<timeline::MagicZoomSegment>
    buildSegments(const std::vector<timeline::EditorZoomEvent>& events,
                  const std::vector<timeline::CursorRecordingMove>& moves, double duration) const;

private:
    struct ClickCluster;
    std::vector<ClickCluster> clusterClicks(const std::vector<timeline::EditorZoomEvent>& sorted) const;
    std::vector<timeline::MagicZoomSegment>
    buildClusterSegments(const std::vector<ClickCluster>& clusters,
                         const std::vector<timeline::CursorRecordingMove>& moves, double duration) const;
    std::vector<timeline::ZoomKeyframe>
    buildClusterKeyframes(const ClickCluster& cluster,
                          const std::vector<timeline::CursorRecordingMove>& moves, double zoomStart,
                          double zoomInEnd, double zoomOutStart, double zoomOutDuration) const;
    std::vector<timeline::MagicZoomSegment>
    mergeNearbySegments(std::vector<timeline::MagicZoomSegment> segments, double duration) const;
    timeline::MagicZoomSegment mergeSegmentPair(const timeline::MagicZoomSegment& a,
                                                const timeline::MagicZoomSegment& b, double duration) const;
    std::vector<timeline::MagicZoomSegment> finalizeSegments(std::vector<timeline::MagicZoomSegment> segments,
                                                             double duration) const;
    // Appends the zoom-out from `c` at `zoomOutStart` to the centre at `end`.
    void appendZoomOut(std::vector<timeline::ZoomKeyframe>& out, timeline::Point c, double zoom,
                       double zoomOutStart, double end) const;

    MagicZoomConfig config_;
};

// The centre of the first keyframe with the largest scale; the picture centre without keyframes.
timeline::Point peakCenter(const timeline::MagicZoomSegment& segment);

} // namespace zavoro::editing
