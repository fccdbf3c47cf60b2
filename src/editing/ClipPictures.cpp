/*
 * Works out which thumbnails or audio levels a clip in view still lacks, and stores them once they
 * are made. clipPictureRequest turns the clip into a source range, divides a video clip's box into
 * cells and lists the source times not yet held; setClipThumbnails and setClipWaveform later find
 * the clip again by id and write through storeResult. Both directions rely on the same rules:
 * source times are rounded to milliseconds and stored thumbnails are sorted by time, which lets
 * the next request recognise them.
 */
#include "editing/ClipPictures.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace zavoro::editing {
namespace {

using timeline::AudioClipData;
using timeline::VideoClipData;
using timeline::VideoThumbnail;

// Source times are whole milliseconds; two within this are the same time.
constexpr double sameTime = 1e-6;
// Levels cover a clip when they reach this close to both of its ends.
constexpr double coverSlack = 1e-3;

// Looks the clip up by id, because it may have moved to another track or been deleted since the
// request. The payload is changed in a copy of the document, and a clip whose payload is not of
// type Payload is refused. The edit takes no undo snapshot and leaves the preview alone, as
// generated pictures are not a user's change.
template <class Payload, class Store>
Edit storeResult(const EditDocument& document, const QUuid& clipId, Store store) {
    const auto place = findClip(document.timeline, clipId);
    if (!place) return refuse(document, Refusal::clipNotFound);
    EditDocument after = document;
    auto* payload = after.timeline.tracks[place->track].clips[place->clip].clipData.template get<Payload>();
    if (!payload) return refuse(document, Refusal::wrongKind);
    store(*payload);
    Edit edit = commit(document, std::move(after));
    edit.takesUndoSnapshot = false;
    edit.save = SaveTiming::debounced;
    edit.rebuildsPreview = false;
    return edit;
}

// Needs held sorted by source time. The search starts at time - sameTime, so the first entry found
// is the only one that has to be compared.
bool holdsTime(const std::vector<VideoThumbnail>& held, double time) {
    const auto it = std::lower_bound(held.begin(), held.end(), time - sameTime,
                                     [](const VideoThumbnail& t, double v) { return t.sourceTime < v; });
    return it != held.end() && std::abs(it->sourceTime - time) <= sameTime;
}

bool levelsCover(const AudioClipData& audio, SourceRange range) {
    // Levels without a recorded source range count as missing, since nothing says which part of
    // the file they describe.
    if (!audio.waveform || audio.waveform->empty() || !audio.waveformSource) return false;
    const auto& levels = *audio.waveformSource;
    return levels.start <= range.start + coverSlack &&
           range.start + range.length <= levels.start + levels.length + coverSlack;
}

} // namespace

SourceRange clipSourceRange(const EditorClip& clip) {
    // The floor on speed keeps the range from collapsing or running backwards. A clip of 5 s at
    // speed 2 plays 10 s of its file.
    const double speed = std::isfinite(clip.playbackSpeed) ? std::max(clip.playbackSpeed, 0.01) : 0.01;
    const double start = std::isfinite(clip.sourceStartTime) ? std::max(0.0, clip.sourceStartTime) : 0.0;
    const double length = std::isfinite(clip.duration) ? std::max(0.0, clip.duration * speed) : 0.0;
    return {start, length};
}

bool fitLevelsToClips(EditorTimeline& timeline) {
    bool dropped = false;
    for (auto& track : timeline.tracks)
        for (auto& clip : track.clips) {
            // Read through const first: asking for the mutable payload is left until there is
            // something to drop, so untouched clips keep sharing theirs.
            const auto* audio = std::as_const(clip.clipData).get<AudioClipData>();
            const SourceRange range = clipSourceRange(clip);
            if (!audio || !audio->levelsReachBeyond(range.start, range.length)) continue;
            clip.clipData.get<AudioClipData>()->keepLevelsWithin(range.start, range.length);
            dropped = true;
        }
    return dropped;
}

double ThumbnailLayout::sourceTime(int cell) const {
    if (count <= 0) return source.start;
    // Half a cell is added to reach the middle of the cell's share. With start 10, length 8 and
    // count 4, cell 0 gives 11 and cell 3 gives 17.
    const double t = source.start + (cell + 0.5) * source.length / count;
    return std::round(t * 1000.0) / 1000.0;
}

std::pair<int, int> ThumbnailLayout::cellsBetween(double from, double to) const {
    // The negated comparisons also turn NaN into an empty range.
    if (count <= 0 || !(cellWidth > 0) || !(to >= from)) return {0, 0};
    // With cells 50 wide, 60 to 130 gives 1 and 3, that is cells 1 and 2: the start rounds down
    // and the end rounds up so that partly visible cells are included.
    const int first = std::clamp(int(std::floor(std::max(0.0, from) / cellWidth)), 0, count);
    const int last = std::clamp(int(std::ceil(to / cellWidth)), 0, count);
    return {first, std::max(first, last)};
}

ThumbnailLayout thumbnailLayout(double boxWidth, SourceRange source) {
    ThumbnailLayout layout;
    layout.source = source;
    if (!std::isfinite(boxWidth) || boxWidth <= 0) return layout;
    // The small allowance keeps a box of exactly n tiles at n pictures despite rounding.
    const double tiles = std::ceil(boxWidth / thumbnailTileWidth - 1e-9);
    // The upper bound keeps the conversion to int in range. A box 200 wide needs 3.125 tiles, so
    // it gets 4 cells of 50 each.
    layout.count = int(std::clamp(tiles, 1.0, double(std::numeric_limits<int>::max() / 2)));
    layout.cellWidth = boxWidth / layout.count;
    return layout;
}

std::optional<ClipPictureRequest> clipPictureRequest(const EditorClip& clip, double visibleStart,
                                                     double visibleEnd, double pointsPerSecond) {
    const double a = std::max(clip.startTime, visibleStart);
    const double b = std::min(visibleEnd, clip.startTime + clip.duration);
    // A clip that only touches the edge of the view has no visible part and asks for nothing.
    if (!(b > a)) return std::nullopt;
    const SourceRange range = clipSourceRange(clip);
    ClipPictureRequest request;
    request.clipId = clip.id;
    if (const auto* audio = clip.clipData.get<AudioClipData>()) {
        if (levelsCover(*audio, range)) return std::nullopt;
        request.kind = ClipPictureRequest::Kind::waveform;
        request.file = audio->url;
        request.sourceStart = range.start;
        // The whole range is requested even if only part of the clip is in view, so scrolling
        // along it needs no further request.
        request.sourceSpan = std::max(range.length, minimumClipLength);
        return request;
    }
    if (const auto* video = clip.clipData.get<VideoClipData>()) {
        if (!(pointsPerSecond > 0) || !std::isfinite(pointsPerSecond)) return std::nullopt;
        const ThumbnailLayout layout = thumbnailLayout(clip.duration * pointsPerSecond, range);
        // The visible times become points from the clip's left edge, the unit cellsBetween works
        // in.
        const auto [first, last] = layout.cellsBetween((a - clip.startTime) * pointsPerSecond,
                                                       (b - clip.startTime) * pointsPerSecond);
        const std::vector<VideoThumbnail> none;
        const auto& held = video->thumbnails ? *video->thumbnails : none;
        for (int i = first; i < last; ++i) {
            const double t = layout.sourceTime(i);
            // At high zoom neighbouring cells can round to the same millisecond. Times never
            // decrease from cell to cell, so comparing with the last one added is enough.
            const bool repeated = !request.times.empty() && std::abs(request.times.back() - t) <= sameTime;
            if (!repeated && !holdsTime(held, t)) request.times.push_back(t);
        }
        if (request.times.empty()) return std::nullopt;
        request.file = video->url;
        request.sourceStart = request.times.front();
        request.sourceSpan = std::max(request.times.back() - request.times.front(), minimumClipLength);
        return request;
    }
    return std::nullopt;
}

Edit setClipThumbnails(const EditDocument& document, const QUuid& clipId, std::vector<VideoThumbnail> made) {
    return storeResult<VideoClipData>(document, clipId, [&](VideoClipData& data) {
        std::vector<VideoThumbnail> kept;
        // Old pictures at the same source time as a new one are left out, so the new one replaces
        // them.
        if (data.thumbnails)
            for (auto& old : *data.thumbnails)
                if (std::none_of(made.begin(), made.end(), [&](const VideoThumbnail& t) {
                        return std::abs(t.sourceTime - old.sourceTime) <= sameTime;
                    }))
                    kept.push_back(std::move(old));
        // The check for new pictures also protects the dereference of low and high below.
        if (!made.empty() && kept.size() + made.size() > maximumKeptThumbnails) {
            // The old pictures nearest the new ones stay.
            const auto [low, high] = std::minmax_element(
                made.begin(), made.end(),
                [](const VideoThumbnail& x, const VideoThumbnail& y) { return x.sourceTime < y.sourceTime; });
            const double centre = (low->sourceTime + high->sourceTime) / 2;
            std::stable_sort(kept.begin(), kept.end(), [&](const VideoThumbnail& x, const VideoThumbnail& y) {
                return std::abs(x.sourceTime - centre) < std::abs(y.sourceTime - centre);
            });
            // New pictures are never dropped. With 380 old and 50 new, the 350 old ones nearest
            // the centre stay; with 400 or more new, none do.
            kept.resize(maximumKeptThumbnails > made.size() ? maximumKeptThumbnails - made.size() : 0);
        }
        for (auto& t : made)
            kept.push_back(std::move(t));
        // Puts the list back in time order, which the trimming and appending broke and holdsTime
        // needs for its binary search.
        std::stable_sort(kept.begin(), kept.end(), [](const VideoThumbnail& x, const VideoThumbnail& y) {
            return x.sourceTime < y.sourceTime;
        });
        data.thumbnails = std::move(kept);
    });
}

Edit setClipWaveform(const EditDocument& document, const QUuid& clipId, std::vector<float> waveform,
                     std::optional<timeline::WaveformSource> source) {
    return storeResult<AudioClipData>(document, clipId, [&](AudioClipData& data) {
        // Levels and their range are replaced together, because levelsCover judges the levels by
        // that range.
        data.waveform = std::move(waveform);
        data.waveformSource = source;
    });
}

} // namespace zavoro::editing
