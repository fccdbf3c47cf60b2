/*
 * Builds zoom segments from recorded clicks in a fixed chain: sort the events, group clicks into
 * clusters, turn each cluster with enough room into a segment with keyframes, merge neighbours,
 * then fit the result to the recording. Clustering needs events in time order, and merging and
 * fitting need segments ordered by start. Each stage reads the same configuration and changes no
 * shared state. Event, segment and keyframe times are in seconds, cursor moves in milliseconds,
 * and positions are fractions of the picture with (0.5, 0.5) as its centre.
 */
#include "editing/MagicZoomSegmentBuilder.h"

#include <algorithm>
#include <cmath>

namespace zavoro::editing {

using timeline::EditorZoomEvent;
using timeline::MagicZoomSegment;
using timeline::Point;
using timeline::ZoomKeyframe;

// Clicks close in time and place. `centerOfMass` is the plain mean of their target points and
// becomes the focus of the zoom.
struct MagicZoomSegmentBuilder::ClickCluster {
    double startTime = 0, endTime = 0, lastActivityTime = 0;
    std::vector<EditorZoomEvent> clicks;
    Point centerOfMass;

    void addClick(const EditorZoomEvent& click) {
        clicks.push_back(click);
        endTime = lastActivityTime = click.timestamp;
        double x = 0, y = 0;
        for (const auto& c : clicks) {
            x += c.targetPoint.x;
            y += c.targetPoint.y;
        }
        // Clicks at (0.2, 0.4) and (0.3, 0.4) give (0.25, 0.4).
        centerOfMass = {x / double(clicks.size()), y / double(clicks.size())};
    }
};

namespace {

const Point middle{0.5, 0.5};

double distance(Point a, Point b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}
// Point a fraction `f` of the way from `from` to `to`; 0 gives `from`, 1 gives `to`.
Point toward(Point from, Point to, double f) {
    return {from.x + f * (to.x - from.x), from.y + f * (to.y - from.y)};
}

// The fallback stands in for a segment without keyframes, so merging still has a scale to zoom to.
double largestScale(const MagicZoomSegment& s, double fallback) {
    if (s.keyframes.empty()) return fallback;
    double m = s.keyframes.front().scale;
    for (const auto& k : s.keyframes)
        m = std::max(m, k.scale);
    return m;
}

} // namespace

Point peakCenter(const MagicZoomSegment& segment) {
    if (segment.keyframes.empty()) return middle;
    const ZoomKeyframe* best = &segment.keyframes.front();
    // The strict comparison keeps the first of several equal peaks. For a merged segment that is
    // the focus at the end of its zoom-in.
    for (const auto& k : segment.keyframes)
        if (k.scale > best->scale) best = &k;
    return best->center;
}

std::vector<MagicZoomSegment>
MagicZoomSegmentBuilder::buildSegments(const std::vector<EditorZoomEvent>& events,
                                       const std::vector<timeline::CursorRecordingMove>& moves,
                                       double duration) const {
    std::vector<EditorZoomEvent> sorted = events;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a.timestamp < b.timestamp; });
    const auto clusters = clusterClicks(sorted);
    std::vector<MagicZoomSegment> segments;
    if (!clusters.empty()) segments = buildClusterSegments(clusters, moves, duration);
    std::stable_sort(segments.begin(), segments.end(),
                     [](const auto& a, const auto& b) { return a.startTime < b.startTime; });
    if (segments.empty()) return segments;
    return finalizeSegments(mergeNearbySegments(std::move(segments), duration), duration);
}

std::vector<MagicZoomSegmentBuilder::ClickCluster>
MagicZoomSegmentBuilder::clusterClicks(const std::vector<EditorZoomEvent>& sorted) const {
    std::vector<ClickCluster> out;
    std::optional<ClickCluster> open;
    for (const EditorZoomEvent& e : sorted) {
        if (e.eventType != EditorZoomEvent::EventType::click) continue;
        // Time is measured from the latest click, so clicks at 1, 2 and 3 s can form one cluster
        // though they span more than the 1.2 s threshold. Distance is measured from the mean of
        // the clicks so far.
        if (open && e.timestamp - open->lastActivityTime < config_.clusterTimeThreshold &&
            distance(e.targetPoint, open->centerOfMass) < config_.significantMoveDistance) {
            open->addClick(e);
            continue;
        }
        if (open) out.push_back(*open);
        open = ClickCluster{e.timestamp, e.timestamp, e.timestamp, {e}, e.targetPoint};
    }
    if (open) out.push_back(*open);
    return out;
}

std::vector<MagicZoomSegment>
MagicZoomSegmentBuilder::buildClusterSegments(const std::vector<ClickCluster>& clusters,
                                              const std::vector<timeline::CursorRecordingMove>& moves,
                                              double D) const {
    const auto& c = config_;
    std::vector<MagicZoomSegment> out;
    for (std::size_t k = 0; k < clusters.size(); ++k) {
        const ClickCluster& cluster = clusters[k];
        const double s = cluster.startTime;
        // The next cluster's first click limits this one, even if that next cluster is itself
        // skipped below for lack of room.
        const double next = k + 1 < clusters.size() ? clusters[k + 1].startTime : D;
        const double zoomStart = std::max(s - c.preClickLeadTime, 0.0);
        // Without room for a full zoom-in, the least hold and a zoom-out, the cluster gets no
        // segment. The defaults need 2.8 s: a lone click at 18 s in a 20 s recording starts at
        // 17.65 and has only 2.35 s.
        if (next - zoomStart < c.zoomInDuration + c.minHoldDuration + c.minZoomOutDuration) continue;
        // The zoom is complete by the first click at the latest. With the defaults a click at 5 s
        // zooms in from 4.65 to 5.
        const double zoomInEnd = std::min(zoomStart + c.zoomInDuration, s);
        double holdEnd = s + c.maxHoldDuration;
        if (!moves.empty()) {
            // The binary search needs moves in ascending time. From the end of the zoom-in on, the
            // first move farther than `stayAreaThreshold` from the cluster ends the hold.
            auto it = std::lower_bound(moves.begin(), moves.end(), zoomInEnd * 1000,
                                       [](const auto& m, double ms) { return m.time_ms < ms; });
            const double limit = std::min(next, zoomStart + c.maxHoldDuration) * 1000;
            for (; it != moves.end() && it->time_ms < limit; ++it)
                if (distance({it->x, it->y}, cluster.centerOfMass) > c.stayAreaThreshold) {
                    holdEnd = it->time_ms / 1000;
                    break;
                }
        }
        const double hold = std::min(c.maxHoldDuration, std::max(c.minHoldDuration, holdEnd - zoomInEnd));
        // Aims to finish 0.2 s before the next click and 0.1 s before the recording ends, but
        // leaves at least the least zoom-in, hold and zoom-out.
        const double targetEnd =
            std::max(zoomStart + c.zoomInDuration + c.minHoldDuration + c.minZoomOutDuration,
                     std::min(next - 0.2, D - 0.1));
        // The zoom-out starts when the hold ends, or earlier if the target end needs it. For a
        // click at 5 s with no moves in a 20 s recording, it starts at 13 and ends at 14; with the
        // next cluster at 9 s, it runs from 7.8 to 8.8.
        const double zoomOutStart =
            std::max(zoomInEnd + 0.1, std::min(zoomInEnd + hold, targetEnd - c.minZoomOutDuration));
        const double zoomOutDuration =
            std::min(c.maxZoomOutDuration, std::max(c.minZoomOutDuration, targetEnd - zoomOutStart));
        const double end = zoomOutStart + zoomOutDuration;
        if (!(end > s)) continue;
        MagicZoomSegment seg;
        seg.startTime = zoomStart;
        seg.endTime = end;
        seg.keyframes =
            buildClusterKeyframes(cluster, moves, zoomStart, zoomInEnd, zoomOutStart, zoomOutDuration);
        seg.effect = timeline::MagicZoomEffect::smooth;
        out.push_back(std::move(seg));
    }
    return out;
}

// Eases out in steps: after 30% of the time the view is halfway back to the middle and to scale 1,
// after 70% it is 85% back. From scale 1.9 that gives 1.45 and then 1.135.
void MagicZoomSegmentBuilder::appendZoomOut(std::vector<ZoomKeyframe>& out, Point c, double z,
                                            double zoomOutStart, double end) const {
    const double d = end - zoomOutStart;
    out.push_back({zoomOutStart + 0.3 * d, toward(c, middle, 0.5), 0.5 * z + 0.5});
    out.push_back({zoomOutStart + 0.7 * d, toward(c, middle, 0.85), 0.15 * z + 0.85});
    // Just before the end the scale dips slightly below 1, to 0.985 by default, and then settles
    // at 1. The dip is left out when the zoom-out is too short to fit it after the 70% key.
    const double q = std::max(zoomOutStart + 0.7 * d + 0.02, end - config_.settleDuration);
    if (end - 0.01 > q) out.push_back({q, middle, std::max(0.96, 1 - config_.settleOvershoot)});
    out.push_back({end, middle, 1.0});
}

std::vector<ZoomKeyframe> MagicZoomSegmentBuilder::buildClusterKeyframes(
    const ClickCluster& cluster, const std::vector<timeline::CursorRecordingMove>& moves, double zoomStart,
    double zoomInEnd, double zoomOutStart, double zoomOutDuration) const {
    const auto& c = config_;
    const double Z = c.defaultZoomScale;
    const Point P = cluster.centerOfMass;
    std::vector<ZoomKeyframe> out{{zoomStart, P, 1.0}};
    const double rampStart = std::max(zoomStart, zoomInEnd - c.zoomInDuration);
    if (rampStart > zoomStart + 0.02) out.push_back({rampStart, P, 1.0});
    // Right before the zoom lands, the scale drops a little below 1 as a wind-up. The key is added
    // only when it lies clearly between the start and the end of the zoom-in.
    const double a = std::max(rampStart, zoomInEnd - c.anticipationDuration);
    if (a > zoomStart + 0.02 && a < zoomInEnd - 0.03) out.push_back({a, P, c.anticipationScale});
    out.push_back({zoomInEnd, P, Z});
    if (cluster.startTime > zoomInEnd + 0.05) out.push_back({cluster.startTime, P, Z});
    // The first click is already covered by the cluster's centre; each later click moves the focus
    // to its own point at the same scale.
    for (std::size_t i = 1; i < cluster.clicks.size(); ++i)
        out.push_back({cluster.clicks[i].timestamp, cluster.clicks[i].targetPoint, Z});
    // During the hold the focus trails the cursor. Moves within 0.04 of the focus or less than
    // 0.15 s after the last follow key are ignored, and the others shift it 42% of the way: from x
    // 0.5 with the cursor at 0.55 to 0.521.
    if (!moves.empty() && zoomOutStart > zoomInEnd + 0.2) {
        Point focus = out.back().center;
        double last = zoomInEnd;
        for (const auto& m : moves) {
            const double t = m.time_ms / 1000;
            if (!(zoomInEnd + 0.1 < t && t < zoomOutStart - 0.1)) continue;
            if (t > last + 0.15 && distance({m.x, m.y}, focus) > 0.04) {
                focus = toward(focus, {m.x, m.y}, 0.42);
                out.push_back({t, focus, Z});
                last = t;
            }
        }
    }
    // Taken by value, since the next `push_back` may move the vector's storage. Its centre is
    // where the zoom-out begins.
    const ZoomKeyframe lastKey = out.back();
    if (zoomOutStart > lastKey.time + 0.1) out.push_back({zoomOutStart, lastKey.center, Z});
    appendZoomOut(out, lastKey.center, Z, zoomOutStart, zoomOutStart + zoomOutDuration);
    return out;
}

std::vector<MagicZoomSegment> MagicZoomSegmentBuilder::mergeNearbySegments(std::vector<MagicZoomSegment> S,
                                                                           double D) const {
    if (S.size() < 2) return S;
    std::stable_sort(S.begin(), S.end(),
                     [](const auto& a, const auto& b) { return a.startTime < b.startTime; });
    const auto& c = config_;
    std::vector<MagicZoomSegment> out;
    std::size_t i = 0;
    while (i < S.size()) {
        MagicZoomSegment current = S[i];
        // The peak of the group's first segment stays the reference for the whole group, so a
        // chain of small steps cannot drift far away.
        const Point A = peakCenter(current);
        std::size_t j = i + 1;
        for (; j < S.size(); ++j) {
            const double gap = S[j].startTime - current.endTime;
            const double dist = distance(peakCenter(S[j]), A);
            // Two rules: a short gap allows a larger distance, a long gap needs almost the same
            // place. By default a 4 s gap merges at distance 0.05 but not at 0.2. Segments
            // overlapping by 0.1 s or more stay apart.
            const bool merge =
                gap > -0.1 && ((gap <= c.consecutiveMergeMaxGap && dist <= c.consecutiveMergeMaxDistance) ||
                               (gap < c.spatialMergeMaxTimeGap && dist < c.spatialMergeThreshold));
            if (!merge) break;
            current = mergeSegmentPair(current, S[j], D);
        }
        out.push_back(std::move(current));
        i = j;
    }
    return out;
}

// Builds fresh keyframes over the joint span from the two peak centres and the larger scale; the
// other keyframes of both segments are not carried over.
MagicZoomSegment MagicZoomSegmentBuilder::mergeSegmentPair(const MagicZoomSegment& a,
                                                           const MagicZoomSegment& b, double D) const {
    const auto& c = config_;
    const double start = a.startTime;
    const double end = std::min(D - 0.05, b.endTime);
    const double L = std::max(end - start, 0.2);
    const Point ca = peakCenter(a), cb = peakCenter(b);
    const double Z = std::max(largestScale(a, c.defaultZoomScale), largestScale(b, c.defaultZoomScale));
    // Each ramp takes at most a third of the span. Joining 4.65..7 with 8..11 ends the zoom-in at
    // 5.65 and starts the zoom-out at 10.
    const double zoomInEnd = std::min(end - 0.12, start + std::min(0.33 * L, c.zoomInDuration));
    const double zoomOutStart = std::max(zoomInEnd + 0.08, end - std::min(0.33 * L, c.minZoomOutDuration));
    std::vector<ZoomKeyframe> raw{{start, ca, 1.0}, {zoomInEnd, ca, Z}};
    Point C = ca;
    // With clearly different centres, the view stays on the first until 0.12 s before the second
    // segment starts, then pans across: 7.88 to 8 in that example.
    if (distance(cb, ca) > 0.015 && b.startTime < zoomOutStart - 0.05) {
        raw.push_back({std::max(zoomInEnd + 0.02, std::min(zoomOutStart - 0.08, b.startTime - 0.12)), ca, Z});
        raw.push_back({std::min(zoomOutStart - 0.06, b.startTime), cb, Z});
        C = cb;
    }
    raw.push_back({zoomOutStart, C, Z});
    appendZoomOut(raw, C, Z, zoomOutStart, end);
    MagicZoomSegment out;
    out.startTime = start;
    out.endTime = end;
    out.effect = a.effect;
    for (ZoomKeyframe k : raw) { // appendKeyframe: clamp into the segment, drop what is not later
        // The inner `max` keeps the upper bound from falling below the lower one, which
        // `std::clamp` requires.
        k.time = std::clamp(k.time, start, std::max(start, end));
        if (!out.keyframes.empty() && k.time <= out.keyframes.back().time + 0.0008) continue;
        out.keyframes.push_back(k);
    }
    return out;
}

std::vector<MagicZoomSegment> MagicZoomSegmentBuilder::finalizeSegments(std::vector<MagicZoomSegment> S,
                                                                        double D) const {
    // The shortest length a segment may be cut to here, 2.2 s with the defaults.
    const double M = config_.zoomInDuration + 0.2 + config_.minZoomOutDuration;
    for (std::size_t i = 1; i < S.size(); ++i) {
        MagicZoomSegment& p = S[i - 1];
        const MagicZoomSegment& c = S[i];
        if (!(p.endTime > c.startTime)) continue;
        // An overlapping segment is cut to end 0.1 s before the next, unless the least length puts
        // the end later. One from 4.65 to 8.8 followed by a start at 8.65 now ends at 8.55.
        const double e = std::max(p.startTime + M, c.startTime - 0.1);
        if (p.startTime < e) {
            p.endTime = e;
            if (!p.keyframes.empty()) p.keyframes.back().time = e;
        }
    }
    // Keyframes of a last segment running past the recording are squeezed in proportion, which
    // keeps the shape of the zoom. For 17..21 in a 20 s recording the new end is 19.95, and a key
    // at 19 moves to 18.475.
    if (!S.empty() && S.back().endTime > D) {
        MagicZoomSegment& last = S.back();
        const double s = last.startTime, g = last.endTime, e = std::max(s + M, D - 0.05);
        if (g - s > 0 && e - s > 0)
            for (auto& k : last.keyframes)
                k.time = s + (k.time - s) * (e - s) / (g - s);
        last.endTime = e;
    }
    S.erase(std::remove_if(S.begin(), S.end(), [](const auto& s) { return s.endTime - s.startTime < 0.1; }),
            S.end());
    return S;
}

} // namespace zavoro::editing
