/*
 * Edits and queries tracks kept as sorted lists of segments, in which gaps are segments too. Both
 * insertions follow one order: fill any space between the track's end and the insertion point with
 * a gap, split at that point, shift what starts there or later, then put the new segment in the
 * opening. Scaling splits at both ends of the range, so each segment lies wholly before, inside or
 * after it. Lookup and duration depend on the sort order that these steps keep.
 */
#include "composition/Composition.h"

#include <QFileInfo>

#include <algorithm>

namespace zavoro::composition {

MediaTime CompositionSegment::sourceTime(MediaTime t) const {
    return mapTime(t, target, source);
}

// Both failures carry the code notRegularFile; only the message and the reported name or path tell
// them apart.
core::Expected<QString, platform::av::AvError> localMediaPath(const QUrl& url) {
    if (!url.isLocalFile())
        return core::unexpected(
            platform::av::AvError{platform::av::AvErrorCode::notRegularFile, url.fileName(),
                                  QStringLiteral("only local files can be used as media"), 0});
    const QString path = url.toLocalFile();
    if (!QFileInfo(path).isFile())
        return core::unexpected(platform::av::AvError{platform::av::AvErrorCode::notRegularFile, path,
                                                      QStringLiteral("not a regular file"), 0});
    return path;
}

MediaTime CompositionTrack::duration() const {
    return segments_.empty() ? MediaTime::zero() : segments_.back().target.end();
}

// The last segment starting at or before `t` is the only candidate, as segments do not overlap. A
// gap is returned as an empty segment, not as null.
const CompositionSegment* CompositionTrack::segmentAt(MediaTime t) const {
    auto it = std::upper_bound(segments_.begin(), segments_.end(), t,
                               [](MediaTime v, const CompositionSegment& s) { return v < s.target.start; });
    if (it == segments_.begin()) return nullptr;
    --it;
    return contains(it->target, t) ? &*it : nullptr;
}

void CompositionTrack::splitAt(MediaTime t) {
    for (std::size_t i = 0; i < segments_.size(); ++i) {
        CompositionSegment& s = segments_[i];
        // Strict on both sides: a split on an existing edge does nothing, so no zero-length piece
        // arises.
        if (!(t > s.target.start && t < s.target.end())) continue;
        CompositionSegment tail = s;
        // Cutting the source at the mapped time keeps the speed of both halves: target 0 to 4 s on
        // source 10 to 18 s, split at 1 s, gives sources 10 to 12 and 12 to 18.
        const MediaTime sourceSplit = s.isEmpty() ? s.source.start : s.sourceTime(t);
        tail.target = {t, s.target.end() - t};
        tail.source = {sourceSplit, s.source.end() - sourceSplit};
        s.target.duration = t - s.target.start;
        s.source.duration = sourceSplit - s.source.start;
        segments_.insert(segments_.begin() + std::ptrdiff_t(i) + 1, tail);
        return;
    }
}

// Looks at starts only, so callers split at `at` first; a segment lying across it would otherwise
// stay whole and overlap the inserted one.
void CompositionTrack::shiftFrom(MediaTime at, MediaTime by) {
    for (CompositionSegment& s : segments_)
        if (s.target.start >= at) s.target.start = s.target.start + by;
}

void CompositionTrack::insertSorted(CompositionSegment segment) {
    auto it = std::lower_bound(segments_.begin(), segments_.end(), segment.target.start,
                               [](const CompositionSegment& s, MediaTime v) { return s.target.start < v; });
    segments_.insert(it, std::move(segment));
}

core::Expected<void, platform::av::AvError>
CompositionTrack::insertTimeRange(const QUrl& url, const MediaTimeRange& sourceRange, MediaTime at) {
    auto path = localMediaPath(url);
    if (!path) return core::unexpected(path.error());
    // Checked before the first change, so a failed insert leaves the track as it was.
    if (!sourceRange.start.isValid() || !sourceRange.duration.isValid() ||
        sourceRange.duration.value() <= 0 || !at.isValid())
        return core::unexpected(
            platform::av::AvError{platform::av::AvErrorCode::invalidArgument, *path,
                                  QStringLiteral("the time range to insert is empty or invalid"), 0});
    const MediaTime end = duration();
    // With the track ending at 3 s and `at` at 5 s, this adds a gap from 3 to 5; the split and
    // shift below then find nothing to do.
    if (at > end) insertSorted({QString(), {MediaTime::zero(), at - end}, {end, at - end}});
    splitAt(at);
    shiftFrom(at, sourceRange.duration);
    // Inserting 2 s at 4 s into a clip from 0 to 10 leaves 0 to 4, the new segment at 4 to 6, and
    // the remainder at 6 to 12.
    insertSorted({*path, sourceRange, {at, sourceRange.duration}});
    return {};
}

void CompositionTrack::insertEmptyTimeRange(const MediaTimeRange& range) {
    // An invalid or empty range is ignored without an error, unlike in insertTimeRange().
    if (!range.start.isValid() || !range.duration.isValid() || range.duration.value() <= 0) return;
    const MediaTime end = duration();
    if (range.start > end)
        insertSorted({QString(), {MediaTime::zero(), range.start - end}, {end, range.start - end}});
    splitAt(range.start);
    shiftFrom(range.start, range.duration);
    insertSorted({QString(), {MediaTime::zero(), range.duration}, range});
}

void CompositionTrack::scaleTimeRange(const MediaTimeRange& range, MediaTime newDuration) {
    if (!range.duration.isValid() || range.duration.value() <= 0 || !newDuration.isValid() ||
        newDuration.value() <= 0)
        return;
    splitAt(range.start);
    splitAt(range.end());
    const MediaTime oldEnd = range.end();
    const MediaTimeRange scaled{range.start, newDuration};
    for (CompositionSegment& s : segments_) {
        if (s.target.start >= oldEnd) {
            s.target.start = s.target.start + (newDuration - range.duration);
        } else if (s.target.start >= range.start) {
            // Scaling 2 to 6 s down to 2 s moves a segment at 4 to 6 to 3 to 4, and one starting
            // at 6 to 4. Neighbours map their common edge alike, so they still touch.
            const MediaTime start = mapTime(s.target.start, range, scaled);
            const MediaTime end = mapTime(s.target.end(), range, scaled);
            s.target = {start, end - start};
            // A file segment keeps its source range, which is what changes its speed; a gap has no
            // speed, so its source length follows the target.
            if (s.isEmpty()) s.source.duration = s.target.duration;
        }
    }
}

CompositionTrack& Composition::addTrack(int trackId, TrackKind kind) {
    tracks_.emplace_back(trackId, kind);
    return tracks_.back();
}

// Returns the first match; addTrack() does not check for an ID already in use.
CompositionTrack* Composition::track(int trackId) {
    for (CompositionTrack& t : tracks_)
        if (t.trackId() == trackId) return &t;
    return nullptr;
}

const CompositionTrack* Composition::track(int trackId) const {
    return const_cast<Composition*>(this)->track(trackId);
}

MediaTime Composition::duration() const {
    MediaTime d = MediaTime::zero();
    for (const CompositionTrack& t : tracks_)
        d = platform::av::max(d, t.duration());
    return d;
}

} // namespace zavoro::composition
