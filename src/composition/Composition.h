#pragma once
// A composition: tracks of time-mapped segments over local media files. Each segment shows
// a stretch of one file (its source range) during a stretch of composition time (its
// target range), sped up or slowed down when the two differ in length; an empty segment
// shows nothing. Editing follows the usual semantics: inserting moves later content, an
// empty range inserts a gap, scaling a range changes its speed and moves what follows.
//
// Plain values: built on one thread, then read from any thread.

#include "composition/CompositionTime.h"
#include "core/Expected.h"
#include "platform/av/AvError.h"

#include <QString>
#include <QUrl>

#include <deque>
#include <optional>
#include <vector>

namespace zavoro::composition {

enum class TrackKind { video, audio };

struct CompositionSegment {
    QString sourcePath; // a local regular file; empty for an empty range
    MediaTimeRange source;
    MediaTimeRange target;
    bool isEmpty() const { return sourcePath.isEmpty(); }
    // The source time shown at composition time `t` (inside target).
    MediaTime sourceTime(MediaTime t) const;
    bool operator==(const CompositionSegment&) const = default;
};

// The local file behind a `file` URL when it is a regular file; a clear error otherwise
// (another scheme, a missing file, a folder, a device).
core::Expected<QString, platform::av::AvError> localMediaPath(const QUrl& url);

class CompositionTrack {
public:
    CompositionTrack(int trackId, TrackKind kind) : id_(trackId), kind_(kind) {}

    int trackId() const { return id_; }
    TrackKind kind() const { return kind_; }
    const std::vector<CompositionSegment>& segments() const { return segments_; }
    MediaTime duration() const; // end of the last segment; zero when empty

    // Inserts `sourceRange` of the file at `url` at composition time `at`; content at or
    // after `at` moves later by the range's length. Inserting past the end leaves a gap.
    core::Expected<void, platform::av::AvError>
    insertTimeRange(const QUrl& url, const MediaTimeRange& sourceRange, MediaTime at);
    // Inserts a gap of `range.duration` at `range.start`, moving later content.
    void insertEmptyTimeRange(const MediaTimeRange& range);
    // Stretches or squeezes what lies in `range` to `newDuration` (its speed changes by
    // range.duration / newDuration); later content moves by the difference.
    void scaleTimeRange(const MediaTimeRange& range, MediaTime newDuration);

    // The segment covering `t` (start <= t < end), or none.
    const CompositionSegment* segmentAt(MediaTime t) const;

private:
    void splitAt(MediaTime t);
    void shiftFrom(MediaTime at, MediaTime by); // moves segments starting at or after `at`
    void insertSorted(CompositionSegment segment);
    int id_;
    TrackKind kind_;
    std::vector<CompositionSegment> segments_; // sorted by target start, not overlapping
};

class Composition {
public:
    // Adds a track with the given ID (the caller's fixed numbering); returns it. References
    // to tracks stay valid while the composition lives.
    CompositionTrack& addTrack(int trackId, TrackKind kind);
    CompositionTrack* track(int trackId);
    const CompositionTrack* track(int trackId) const;
    const std::deque<CompositionTrack>& tracks() const { return tracks_; }
    MediaTime duration() const; // of the longest track

private:
    std::deque<CompositionTrack> tracks_;
};

} // namespace zavoro::composition
