#include "editing/ZoomsFollowVideo.h"

#include "editing/DeleteClips.h"

#include <algorithm>
#include <cmath>

namespace zavoro::editing {
namespace {

using timeline::ClipType;
using timeline::MagicZoomSegment;

// Time differences below this are no move.
constexpr double noMove = 1e-6;
// No carried zoom is left shorter than this.
constexpr double shortestZoom = 0.2;

// A place of the video: a clip and the time of its source there.
struct Anchor {
    QUuid clipId;
    QUrl url;
    double sourceTime = 0.0;
};

const QUrl* urlOf(const EditorClip& clip) {
    const auto* video = clip.clipData.as<ClipType::video>();
    return video ? &video->url : nullptr;
}

template <class F> void forEachVideoClip(const EditorTimeline& timeline, F&& f) {
    for (const auto& track : timeline.tracks) {
        if (track.type != TrackType::video) continue;
        for (const auto& clip : track.clips)
            if (const QUrl* url = urlOf(clip)) f(clip, *url);
    }
}

// The video under timeline time `time`: the first video clip, in track order, playing then.
std::optional<Anchor> anchorAt(const EditorTimeline& timeline, double time) {
    std::optional<Anchor> found;
    forEachVideoClip(timeline, [&](const EditorClip& clip, const QUrl& url) {
        if (found || time < clip.startTime || time >= clip.startTime + clip.duration) return;
        found = Anchor{clip.id, url, clip.sourceStartTime + (time - clip.startTime) * speedOf(clip)};
    });
    return found;
}

// Where the anchor's source time plays on `timeline`: in the anchor's clip or a clip of the
// same source, the place nearest `near` when several play it; none when no clip does.
std::optional<double> placeOf(const EditorTimeline& timeline, const Anchor& anchor, double near) {
    std::optional<double> best;
    forEachVideoClip(timeline, [&](const EditorClip& clip, const QUrl& url) {
        if (clip.id != anchor.clipId && url != anchor.url) return;
        const double offset = (anchor.sourceTime - clip.sourceStartTime) / speedOf(clip);
        if (offset < -noMove || offset >= clip.duration) return;
        const double time = clip.startTime + std::max(offset, 0.0);
        if (!best || std::abs(time - near) < std::abs(*best - near)) best = time;
    });
    return best;
}

double videoEnd(const EditorTimeline& timeline) {
    double end = 0.0;
    forEachVideoClip(timeline, [&](const EditorClip& clip, const QUrl&) {
        end = std::max(end, clip.startTime + clip.duration);
    });
    return end;
}

// The zoom's clip on a Vuzev Adaz track of `timeline`, matched by its times.
EditorClip* zoomClipOf(EditorTimeline& timeline, const MagicZoomSegment& segment) {
    for (auto& track : timeline.tracks) {
        if (track.type != TrackType::magicZoom) continue;
        for (auto& clip : track.clips)
            if (segmentMatchesClip(segment, clip)) return &clip;
    }
    return nullptr;
}

bool unchanged(const EditorTimeline& before, const EditorClip& clip) {
    const auto place = findClip(before, clip.id);
    return place && before.tracks[place->track].clips[place->clip] == clip;
}

const MagicZoomSegment* segmentWithId(const std::vector<MagicZoomSegment>& segments, const QUuid& id) {
    const auto found =
        std::find_if(segments.begin(), segments.end(), [&](const MagicZoomSegment& s) { return s.id == id; });
    return found == segments.end() ? nullptr : &*found;
}

void shift(MagicZoomSegment& segment, double delta) {
    segment.startTime += delta;
    segment.endTime += delta;
    for (auto& keyframe : segment.keyframes)
        keyframe.time += delta;
}

// The segment ending at `end`, its keyframes drawn together over the shorter length.
void shortenTo(MagicZoomSegment& segment, double end) {
    const double oldLength = segment.endTime - segment.startTime;
    const double length = end - segment.startTime;
    const double scale = oldLength > 0.0 ? length / oldLength : 1.0;
    for (auto& keyframe : segment.keyframes)
        keyframe.time = segment.startTime + (keyframe.time - segment.startTime) * scale;
    segment.endTime = end;
}

} // namespace

void carryZoomsWithVideo(const EditDocument& before, EditDocument& after) {
    if (after.magicZoomSegments.empty()) return;
    const double beforeEnd = videoEnd(before.timeline);
    const double afterEnd = videoEnd(after.timeline);
    // Each zoom's clip, found before any of them moves onto another's times.
    std::vector<EditorClip*> clips;
    for (const MagicZoomSegment& segment : after.magicZoomSegments)
        clips.push_back(zoomClipOf(after.timeline, segment));
    std::vector<MagicZoomSegment> kept;
    std::vector<MagicZoomSegment> dropped;
    std::vector<QUuid> droppedClips;
    for (std::size_t i = 0; i < after.magicZoomSegments.size(); ++i) {
        MagicZoomSegment segment = after.magicZoomSegments[i];
        EditorClip* clip = clips[i];
        const MagicZoomSegment* old = segmentWithId(before.magicZoomSegments, segment.id);
        // A zoom the edit changed (or whose clip it moved) is where the edit put it.
        const bool leftAlone = old && *old == segment && (!clip || unchanged(before.timeline, *clip));
        const double middle = 0.5 * (segment.startTime + segment.endTime);
        const std::optional<Anchor> anchor = leftAlone ? anchorAt(before.timeline, middle) : std::nullopt;
        if (!anchor) {
            kept.push_back(std::move(segment));
            continue;
        }
        const std::optional<double> place = placeOf(after.timeline, *anchor, middle);
        if (!place) {
            if (clip) droppedClips.push_back(clip->id);
            dropped.push_back(std::move(segment));
            continue;
        }
        const double delta = *place - middle;
        const bool endedWithVideo = segment.endTime <= beforeEnd + noMove;
        if (std::abs(delta) < noMove && !(endedWithVideo && segment.endTime > afterEnd + noMove)) {
            kept.push_back(std::move(segment));
            continue;
        }
        shift(segment, delta);
        if (endedWithVideo && segment.endTime > afterEnd + noMove) {
            if (afterEnd - segment.startTime < shortestZoom) {
                if (clip) droppedClips.push_back(clip->id);
                dropped.push_back(std::move(segment));
                continue;
            }
            shortenTo(segment, afterEnd);
        }
        if (clip) {
            clip->startTime = segment.startTime;
            clip->duration = std::max(segment.endTime - segment.startTime, minimumClipLength);
        }
        kept.push_back(std::move(segment));
    }
    if (dropped.empty() && kept == after.magicZoomSegments) return;
    after.magicZoomSegments = std::move(kept);
    for (const auto& segment : dropped)
        removeZoomEventsInSegment(after, segment);
    if (droppedClips.empty()) return;
    auto& tracks = after.timeline.tracks;
    for (auto& track : tracks)
        std::erase_if(track.clips, [&](const EditorClip& c) {
            return std::find(droppedClips.begin(), droppedClips.end(), c.id) != droppedClips.end();
        });
    // A Vuzev Adaz track this emptied goes, as it does when its last clip is deleted.
    std::erase_if(tracks, [&](const EditorTrack& track) {
        if (track.type != TrackType::magicZoom || !track.clips.empty()) return false;
        const auto was = findTrack(before.timeline, track.id);
        return was && !before.timeline.tracks[*was].clips.empty();
    });
}

} // namespace zavoro::editing
