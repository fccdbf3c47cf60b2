/*
 * Cuts a clip at a timeline time and carries the cut over to what belongs with it. splitClip
 * checks the request against the untouched document, then works on a copy: the clip is replaced by
 * its two pieces, its zoom segment is cut where there is one, and a covering clip on the companion
 * track follows. These later steps use the clip's values from before the cut, because the original
 * is gone from the copy by then. The second piece ends up selected.
 */
#include "editing/SplitClips.h"

#include "editing/Transitions.h"

#include <algorithm>

namespace zavoro::editing {
namespace {

using timeline::MagicZoomSegment;
using timeline::Point;

constexpr double minimumZoomHalf = 2.3;

// Puts the two pieces in the clip's place and answers the second piece's id.
QUuid replaceWithPieces(std::vector<EditorClip>& clips, std::size_t index, double time, bool keepEffects) {
    auto [first, second] = splitPieces(clips[index], time);
    const QUuid secondId = second.id;
    if (!keepEffects) {
        first.effects.clear();
        second.effects.clear();
    }
    clips.erase(clips.begin() + static_cast<std::ptrdiff_t>(index));
    clips.insert(clips.begin() + static_cast<std::ptrdiff_t>(index), std::move(second));
    clips.insert(clips.begin() + static_cast<std::ptrdiff_t>(index), std::move(first));
    sortClipsByStartTime(clips);
    return secondId;
}

// The clip of the first track of `type` spanning [start, end], cut at `time`.
void splitCoveringClip(EditDocument& document, TrackType type, double time, double start, double end) {
    // A locked or missing companion track is passed over, and the requested split still goes
    // ahead.
    const auto index = firstTrackOfType(document.timeline, type);
    if (!index) return;
    auto& track = document.timeline.tracks[*index];
    if (track.isLocked) return;
    for (std::size_t c = 0; c < track.clips.size(); ++c) {
        const auto& clip = track.clips[c];
        // The clip must span the whole range, not just the cut: for 2 to 8, a clip from 0 to 8 is
        // cut and one from 3 to 10 is not. The loop ends after the first hit, as the list has
        // changed under it.
        if (clip.startTime <= start && clip.startTime + clip.duration >= end) {
            replaceWithPieces(track.clips, c, time, false);
            return;
        }
    }
}

std::vector<MagicZoomSegment::ZoomKeyframe> halfKeyframes(double x, double y, bool firstHalf, Point peak,
                                                          double peakScale) {
    const double length = y - x;
    // A 4 s half from x has a ramp of 1 s: it reaches the peak at x+1, holds until x+3 and is back
    // at scale 1 at x+4. With a peak scale of 2, the way back passes 1.5 and 1.15. The 0.35 share
    // always leaves at least 30% of the half for the hold.
    const double ramp = std::min(0.35 * length, 1.0);
    const Point centre{0.5, 0.5};
    const auto towardsCentre = [&](double f) {
        return Point{peak.x + f * (centre.x - peak.x), peak.y + f * (centre.y - peak.y)};
    };
    return {
        {x, firstHalf ? centre : peak, 1.0},
        {x + ramp, peak, peakScale},
        {y - ramp, peak, peakScale},
        {y - ramp + 0.3 * ramp, towardsCentre(0.5), 0.5 + 0.5 * peakScale},
        {y - ramp + 0.7 * ramp, towardsCentre(0.85), 0.85 + 0.15 * peakScale},
        {y, centre, 1.0},
    };
}

} // namespace

std::pair<EditorClip, EditorClip> splitPieces(const EditorClip& clip, double time) {
    const double offset = time - clip.startTime;
    const double speed = speedOf(clip);
    EditorClip first = clip;
    EditorClip second = clip;
    first.id = QUuid::createUuid();
    second.id = QUuid::createUuid();
    second.name += " (2)";
    first.duration = offset;
    second.startTime = time;
    second.duration = clip.duration - offset;
    // Timeline time becomes source time through the speed. A clip at 10 with source start 3 and
    // speed 2, cut at 14, gives a second piece with source start 3 + 4 × 2 = 11.
    second.sourceStartTime = clip.sourceStartTime + offset * speed;
    // Transitions and fades at the cut are dropped, so the pieces meet there without a new fade.
    first.outTransition.reset();
    second.inTransition.reset();
    if (clip.audioFade) {
        first.audioFade->fadeOutDuration = 0.0;
        second.audioFade->fadeInDuration = 0.0;
    }
    first.effects.clear();
    second.effects.clear();
    // Effect times count from the clip's start, so those of the second piece move back by the
    // offset: with a cut 4 s in, an effect at 6 lands at 2. It also gets a duration of at least
    // 1.2 and a zoom scale between 1 and 3. An effect that the cut runs through goes to neither
    // piece.
    for (const auto& effect : clip.effects) {
        if (effect.startTime + effect.duration <= offset) {
            first.effects.push_back(effect);
        } else if (effect.startTime >= offset) {
            auto moved = effect;
            moved.startTime = std::max(0.0, effect.startTime - offset);
            moved.duration = std::max(effect.duration, 1.2);
            moved.zoomScale = std::min(std::max(effect.zoomScale, 1.0), 3.0);
            second.effects.push_back(moved);
        }
    }
    return {std::move(first), std::move(second)};
}

void splitMagicZoomSegment(EditDocument& document, const EditorClip& clip, double time) {
    auto& segments = document.magicZoomSegments;
    const double clipEnd = clip.startTime + clip.duration;
    // Takes the first segment that overlaps or touches the clip. If the cut does not suit that
    // one, no other is tried.
    const auto found = std::find_if(segments.begin(), segments.end(), [&](const MagicZoomSegment& s) {
        return s.startTime <= clipEnd && clip.startTime <= s.endTime;
    });
    if (found == segments.end()) return;
    const double a = found->startTime;
    const double b = found->endTime;
    if (!(a < time && time < b) || time - a < minimumZoomHalf || b - time < minimumZoomHalf) return;

    // These stand in when the segment has no keyframes: the middle of the frame at 1.5 times.
    Point peak{0.5, 0.5};
    double peakScale = 1.5;
    if (!found->keyframes.empty()) {
        const auto top = std::max_element(found->keyframes.begin(), found->keyframes.end(),
                                          [](const auto& l, const auto& r) { return l.scale < r.scale; });
        peak = top->center;
        peakScale = top->scale;
    }
    MagicZoomSegment first;
    first.startTime = a;
    first.endTime = time;
    first.keyframes = halfKeyframes(a, time, true, peak, peakScale);
    first.effect = found->effect;
    MagicZoomSegment second;
    second.startTime = time;
    second.endTime = b;
    second.keyframes = halfKeyframes(time, b, false, peak, peakScale);
    second.effect = found->effect;
    // Erasing invalidates `found`, so everything needed from it, its index included, is taken
    // first.
    const auto index = found - segments.begin();
    segments.erase(found);
    segments.insert(segments.begin() + index, std::move(second));
    segments.insert(segments.begin() + index, std::move(first));
    std::stable_sort(segments.begin(), segments.end(),
                     [](const auto& l, const auto& r) { return l.startTime < r.startTime; });
}

Edit splitClip(const EditDocument& document, const QUuid& trackId, double time) {
    const auto trackIndex = findTrack(document.timeline, trackId);
    if (!trackIndex) return refuse(document, Refusal::trackNotFound);
    const auto& track = document.timeline.tracks[*trackIndex];
    const auto under = std::find_if(track.clips.begin(), track.clips.end(), [&](const EditorClip& clip) {
        return clip.startTime < time && time < clip.startTime + clip.duration;
    });
    if (under == track.clips.end()) return refuse(document, Refusal::outOfRange);
    if (track.isLocked) return refuse(document, Refusal::lockedTrack);
    // A copy, since the steps below need the clip as it was before the cut.
    const EditorClip clip = *under;
    const double start = clip.startTime;
    const double end = start + clip.duration;
    if (time - start < minimumClipLength || end - time < minimumClipLength)
        return refuse(document, Refusal::tooShort);

    EditDocument after = document;
    auto& clips = after.timeline.tracks[*trackIndex].clips;
    // `under` points into the original document, but its index also fits the copy, whose clips are
    // still in the same order.
    const QUuid secondId =
        replaceWithPieces(clips, static_cast<std::size_t>(under - track.clips.begin()), time, true);
    if (clip.clipData.type() == timeline::ClipType::magicZoom) splitMagicZoomSegment(after, clip, time);
    if (track.type == TrackType::video) splitCoveringClip(after, TrackType::audio, time, start, end);
    if (track.type == TrackType::audio) splitCoveringClip(after, TrackType::video, time, start, end);

    clearUnpairedInTransitions(document.timeline, after.timeline);
    Edit edit = commit(document, std::move(after));
    edit.selectedClipIds = std::vector<QUuid>{secondId};
    edit.selectedTrackId = trackId;
    return edit;
}

} // namespace zavoro::editing
