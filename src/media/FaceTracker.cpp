/*
 * Turns the boxes of successive frames into face sequences. Each update pads the boxes, lets every
 * open track claim at most one, closes tracks left unmatched too long and opens a new track for
 * each box left over; finish closes the rest. Tracks choose in the order they were opened, so an
 * older one gets a contested box first. Calls should come in rising time, since velocity and
 * staleness are taken from time differences.
 */
#include "media/FaceTracker.h"

#include <algorithm>
#include <cmath>

namespace zavoro::media {

namespace {

double area(const QRectF& r) {
    return r.width() * r.height();
}

} // namespace

QRectF FaceTracker::padded(const QRectF& box) {
    // Half of the added 45% goes on each side: a box at x = 0.4 with width 0.2 becomes x = 0.355
    // with width 0.29.
    const double grow = (faceBoundsPadding - 1) / 2;
    double x = box.x() - grow * box.width(), y = box.y() - grow * box.height();
    x = std::isnan(x) ? 0 : std::max(0.0, x);
    y = std::isnan(y) ? 0 : std::max(0.0, y);
    const double w = std::min(faceBoundsPadding * box.width(), 1 - x);
    const double h = std::min(faceBoundsPadding * box.height(), 1 - y);
    return {x, y, w, h};
}

void FaceTracker::update(const std::vector<QRectF>& boxes, double t) {
    std::vector<QRectF> detections;
    detections.reserve(boxes.size());
    for (const QRectF& b : boxes)
        detections.push_back(padded(b));
    std::vector<bool> claimed(detections.size(), false);
    std::vector<size_t> stale;
    for (size_t ti = 0; ti < tracks_.size(); ++ti) {
        Track& track = tracks_[ti];
        const double dt = t - track.lastTime;
        // The floor keeps the velocity division below from blowing up when two frames have the
        // same or nearly the same time.
        const double dtc = std::max(dt, 1.0 / 60);
        const QRectF predicted = track.lastBounds.translated(track.vx * dtc, track.vy * dtc);
        double best = matchScoreThreshold;
        int choice = -1;
        for (size_t i = 0; i < detections.size(); ++i) {
            if (claimed[i]) continue;
            const QRectF& d = detections[i];
            const QPointF delta = d.center() - predicted.center();
            const double dist = std::hypot(delta.x(), delta.y());
            if (dist > maxTrackMatchDistance) continue;
            double overlap = 0;
            const QRectF common = d.intersected(predicted);
            if (!common.isEmpty()) {
                const double uni = area(predicted) + area(d) - area(common);
                overlap = uni > 0 ? 0.35 * area(common) / uni : 0;
            }
            const double sizeDiff = std::abs(d.width() - track.lastBounds.width()) +
                                    std::abs(d.height() - track.lastBounds.height());
            // Lower is better, and an exact match scores −0.35. For two 0.2 × 0.2 boxes 0.1 apart
            // sideways, the overlap ratio is 1/3 and the score 0.07 − 0.117 = −0.047.
            const double score = 0.3 * sizeDiff + 0.7 * dist - overlap;
            if (score < best) {
                best = score;
                choice = int(i);
            }
        }
        if (choice < 0) {
            // An unmatched track keeps its box and velocity, so its prediction drifts further with
            // each frame until it matches or times out.
            if (dt > staleTrackTimeout) stale.push_back(ti);
            continue;
        }
        claimed[size_t(choice)] = true;
        const QRectF& d = detections[size_t(choice)];
        const QRectF& last = track.lastBounds;
        const double a = trackSmoothingAlpha;
        // Moves 28% of the way to the detection: x from 0.30 towards 0.40 gives 0.328.
        const QRectF smoothed(last.x() + (d.x() - last.x()) * a, last.y() + (d.y() - last.y()) * a,
                              last.width() + (d.width() - last.width()) * a,
                              last.height() + (d.height() - last.height()) * a);
        const QPointF move = smoothed.center() - last.center();
        // Speed is taken from the smoothed box, in picture sides per second: 0.028 in 0.05 s is
        // 0.56.
        track.vx = dtc > 0 ? std::clamp(move.x() / dtc, -1.5, 1.5) : 0;
        track.vy = dtc > 0 ? std::clamp(move.y() / dtc, -1.5, 1.5) : 0;
        track.keyframes.push_back({t, smoothed});
        track.lastBounds = smoothed;
        track.lastTime = t;
    }
    if (!stale.empty()) {
        std::vector<Track> open;
        size_t next = 0;
        for (size_t ti = 0; ti < tracks_.size(); ++ti) {
            // `stale` was filled in rising index order, so one cursor is enough to find its
            // entries.
            if (next < stale.size() && stale[next] == ti) {
                ++next;
                close(std::move(tracks_[ti]));
            } else {
                open.push_back(std::move(tracks_[ti]));
            }
        }
        tracks_ = std::move(open);
    }
    // Runs after matching, so a new track first competes for boxes in the next update.
    for (size_t i = 0; i < detections.size(); ++i) {
        if (claimed[i]) continue;
        Track track;
        track.lastBounds = detections[i];
        track.lastTime = t;
        track.startTime = t;
        track.keyframes.push_back({t, detections[i]});
        tracks_.push_back(std::move(track));
    }
}

void FaceTracker::close(Track&& track) {
    if (int(track.keyframes.size()) < minSequenceKeyframes) return;
    const double span = track.keyframes.back().time - track.startTime;
    // Written as a negation so that a NaN span is dropped as well. Two keyframes 0.25 s apart pass
    // and are reported with a duration of 0.5.
    if (!(span >= minSequenceDuration)) return;
    result_.push_back(
        {QUuid::createUuid(), track.startTime, std::max(span, 0.5), std::move(track.keyframes)});
}

std::vector<DetectedFaceSequence> FaceTracker::finish() {
    for (Track& t : tracks_)
        close(std::move(t));
    tracks_.clear();
    // The sequences move out to the caller, so a second call returns an empty list.
    return std::move(result_);
}

} // namespace zavoro::media
