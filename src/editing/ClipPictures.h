#pragma once
// Thumbnails of video clips and waveforms of audio clips. The editor keeps the pending sets and
// runs the generation; these say what to generate and put the results into the clip wherever
// it is by then.
//
// A video clip shows as many pictures as fit its box, side by side, each the frame at the
// middle of its share of the source range the clip plays; which pictures exist depends only on
// the clip and the zoom, never on when they were asked for. An audio clip's levels cover the
// source range it plays and say which range that is; an edit that narrows the range (a split,
// a trim, a faster speed) keeps only the levels of the new range, so the levels a document
// holds grow with the recording, not with the number of clips cut from it.

#include "editing/Edit.h"

#include <QByteArray>
#include <QUrl>

namespace zavoro::editing {

// The stretch of its file a clip plays: from its source start (not below 0) for its length at
// its speed (a speed below 0.01, or not a number, counts as 0.01).
struct SourceRange {
    double start = 0.0;
    double length = 0.0;
    bool operator==(const SourceRange&) const = default;
};
SourceRange clipSourceRange(const EditorClip& clip);

// The width of one picture of a video clip's strip, in points: a 16:9 picture in the
// timeline's 36-point clip boxes.
inline constexpr double thumbnailTileWidth = 64.0;
// The pictures a clip keeps at most; beyond it those farthest from the newest go.
inline constexpr std::size_t maximumKeptThumbnails = 400;

struct ThumbnailLayout {
    int count = 0;        // pictures across the box: ⌈box width ÷ tile width⌉, at least 1
    double cellWidth = 0; // the box width shared equally among them
    SourceRange source;
    // The source time cell i shows: source start + (i + ½) × source length ÷ count, in whole
    // milliseconds.
    double sourceTime(int cell) const;
    // The cells overlapping [from, to] of the box (points from its left edge), as first and
    // one past the last; empty when none does.
    std::pair<int, int> cellsBetween(double from, double to) const;
};
// None (count 0) for a box without width.
ThumbnailLayout thumbnailLayout(double boxWidth, SourceRange source);

struct ClipPictureRequest {
    enum class Kind { thumbnails, waveform };
    Kind kind = Kind::thumbnails;
    QUuid clipId;
    QUrl file;
    double sourceStart = 0.0; // waveform: the clip's source range, at least 0.1 s long
    double sourceSpan = 0.0;
    std::vector<double> times; // thumbnails: the source times of the missing pictures in view
};

// What to generate for `clip` while the timeline shows `visibleStart` to `visibleEnd` at
// `pointsPerSecond`; none when it is not visible, has what it shows, or is of another kind.
// A video clip asks for the pictures of its cells in view that it does not hold yet; an audio
// clip asks for the levels of its whole source range when its levels do not cover it.
std::optional<ClipPictureRequest> clipPictureRequest(const EditorClip& clip, double visibleStart,
                                                     double visibleEnd, double pointsPerSecond);

// Every audio clip keeps only the levels of the source range it plays (see
// AudioClipData::keepLevelsWithin); a clip with nothing to drop keeps its payload shared.
// Whether any clip dropped levels.
bool fitLevelsToClips(EditorTimeline& timeline);

// The results, stored in the clip with that id on any track; saved, never an undo step. New
// pictures join those the clip holds (one per source time, the newest kept).
Edit setClipThumbnails(const EditDocument& document, const QUuid& clipId,
                       std::vector<timeline::VideoThumbnail> thumbnails);
Edit setClipWaveform(const EditDocument& document, const QUuid& clipId, std::vector<float> waveform,
                     std::optional<timeline::WaveformSource> source);

} // namespace zavoro::editing
