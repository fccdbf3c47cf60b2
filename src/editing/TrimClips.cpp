/*
 * Trims turn a request into an offset or a change of length, clamp it to the range from
 * `trimLimits` and apply it to a copy of the document. Single trims go through `trimOne`, which
 * also gives the linked video or audio clip the same times; trims of a selection go through
 * `trimSelected`, which clamps each clip on its own and leaves partners alone. In both, a clip on
 * a magicZoom track takes its zoom segment along. The state from before the trim is kept, because
 * partners and segment changes are worked out from it.
 */
#include "editing/TrimClips.h"

#include "editing/MoveClips.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zavoro::editing {
namespace {

bool hasBoundedSource(const EditorClip& clip) {
    return clip.sourceDuration > 0.0;
}

// The left edge moved by `offset`, within the clip's limits.
void moveLeftEdge(EditorClip& clip, double offset, const TrimLimits& limits) {
    // `std::clamp` needs its low bound not above its high one; `trimLimits` ensures that by
    // keeping the left range around 0.
    offset = std::clamp(offset, limits.leftLowest, limits.leftHighest);
    clip.startTime += offset;
    clip.duration -= offset;
    // A clip at 5 lasting 4 s, with source start 2 and speed 2, becomes 6, 3 s and 4 when its edge
    // moves by 1. The floor at 0 matters for an unbounded source, whose start does not limit the
    // offset.
    clip.sourceStartTime = std::max(clip.sourceStartTime + offset * speedOf(clip), 0.0);
}

// `requested` is the wanted length, while the limits are changes from the present one. A 4 s clip
// asked for 0 s changes by −3.9 and keeps 0.1 s.
void setLength(EditorClip& clip, double requested, const TrimLimits& limits) {
    clip.duration += std::clamp(requested - clip.duration, limits.rightLowest, limits.rightHighest);
}

// The clip of the first track of the other kind (video ↔ audio) lined up with `before`.
EditorClip* linkedPartner(EditDocument& document, const EditorClip& before, TrackType trackType,
                          bool startTrim) {
    if (trackType != TrackType::video && trackType != TrackType::audio) return nullptr;
    const auto own = firstTrackOfType(document.timeline, trackType);
    const auto other = firstTrackOfType(document.timeline,
                                        trackType == TrackType::video ? TrackType::audio : TrackType::video);
    if (!own || !other) return nullptr;
    const auto& ownClips = document.timeline.tracks[*own].clips;
    // Clips on a second or later track of the same type have no partner, even when their times
    // match.
    if (std::none_of(ownClips.begin(), ownClips.end(),
                     [&](const EditorClip& c) { return c.id == before.id; }))
        return nullptr;
    auto& partnerTrack = document.timeline.tracks[*other];
    if (partnerTrack.isLocked) return nullptr;
    for (auto& clip : partnerTrack.clips) {
        // `before` must hold the times from before the trim, as the partner still has its old
        // ones. For a start trim, an equal source start also makes a match.
        if (std::abs(clip.startTime - before.startTime) < 0.01 ||
            (startTrim && std::abs(clip.sourceStartTime - before.sourceStartTime) < 0.01))
            return &clip;
    }
    return nullptr;
}

struct Located {
    ClipPlace place;
    TrackType type;
};

// `out` is filled just when no refusal is returned, so callers check the refusal before reading
// it.
std::optional<Refusal> checkClip(const EditDocument& document, const QUuid& clipId,
                                 std::optional<Located>& out) {
    const auto place = findClip(document.timeline, clipId);
    if (!place) return Refusal::clipNotFound;
    const auto& track = document.timeline.tracks[place->track];
    if (track.isLocked) return Refusal::lockedTrack;
    out = Located{*place, track.type};
    return std::nullopt;
}

void followMagicZoom(EditDocument& document, const EditorClip& before, const EditorClip& after,
                     TrackType type) {
    if (type != TrackType::magicZoom) return;
    // The shift comes first because the resize looks for a segment near the clip's new start.
    shiftMagicZoomSegment(document, after, after.startTime - before.startTime);
    if (std::abs(after.duration - before.duration) > 0.001)
        resizeMagicZoomSegment(document, after, after.duration - before.duration);
}

// One clip's left edge moved to `value`, or its length set to `value`; the linked partner
// on the first video or audio track takes the same times.
Edit trimOne(const EditDocument& document, const QUuid& clipId, bool leftEdge, double value) {
    // NaN fails both comparisons in `std::clamp` and would end up in the clip's times; infinity
    // could pass where the length has no upper limit.
    if (!std::isfinite(value)) return refuse(document, Refusal::invalidValue);
    std::optional<Located> located;
    if (const auto refusal = checkClip(document, clipId, located)) return refuse(document, *refusal);
    EditDocument after = document;
    auto& clip = after.timeline.tracks[located->place.track].clips[located->place.clip];
    const EditorClip before = clip;
    const TrimLimits limits = trimLimits(clip, located->type, mainVideoDuration(document.timeline));
    if (leftEdge)
        moveLeftEdge(clip, value - clip.startTime, limits);
    else
        setLength(clip, value, limits);
    const EditorClip trimmed = clip;
    followMagicZoom(after, before, trimmed, located->type);
    if (auto* partner = linkedPartner(after, before, located->type, leftEdge)) {
        // Copies the final times instead of trimming the partner by its own limits, so a start
        // that was off by up to 0.01 s is now exactly equal.
        partner->startTime = trimmed.startTime;
        partner->duration = trimmed.duration;
        partner->sourceStartTime = trimmed.sourceStartTime;
    }
    return commit(document, std::move(after));
}

Edit trimSelected(const EditDocument& document, const std::vector<QUuid>& ids, bool start, double offset) {
    if (ids.empty()) return refuse(document, Refusal::nothingSelected);
    if (!std::isfinite(offset)) return refuse(document, Refusal::invalidValue);
    EditDocument after = document;
    // Measured once on the unedited document, so the order of the ids does not change the limits
    // of clips on other tracks.
    const double mainLength = mainVideoDuration(document.timeline);
    bool anyFound = false;
    bool anyUnlocked = false;
    for (const auto& id : ids) {
        const auto place = findClip(after.timeline, id);
        anyFound = anyFound || place.has_value();
        if (!place || after.timeline.tracks[place->track].isLocked) continue;
        anyUnlocked = true;
        const auto type = after.timeline.tracks[place->track].type;
        auto& clip = after.timeline.tracks[place->track].clips[place->clip];
        const EditorClip before = clip;
        const TrimLimits limits = trimLimits(clip, type, mainLength);
        // Clips can move by different amounts: with a start offset of 1, a 0.5 s clip stops after
        // 0.4 while a 4 s clip moves the full 1.
        if (start)
            moveLeftEdge(clip, offset, limits);
        else
            setLength(clip, clip.duration + offset, limits);
        followMagicZoom(after, before, clip, type);
    }
    // Locked clips and unknown ids are skipped as long as one clip can be trimmed. Otherwise the
    // refusal names the lock if at least one id was found.
    if (!anyUnlocked) return refuse(document, anyFound ? Refusal::lockedTrack : Refusal::clipNotFound);
    Edit edit = commit(document, std::move(after));
    edit.save = SaveTiming::debounced;
    return edit;
}

} // namespace

TrimLimits trimLimits(const EditorClip& clip, TrackType trackType, double mainVideoLength) {
    const double speed = speedOf(clip);
    double lowest = -clip.startTime;                                                      // start ≥ 0
    // Both bounds are negative or 0 and the nearer one wins. With start 5, source start 3 and
    // speed 2, the source allows −1.5, so the edge cannot reach −5.
    if (hasBoundedSource(clip)) lowest = std::max(lowest, -clip.sourceStartTime / speed); // source start ≥ 0
    const double highest = clip.duration - minimumClipLength;
    double cap = sourceLengthCap(clip);
    if (trackType != TrackType::video)
        cap = std::min(cap, std::max(mainVideoLength - clip.startTime, minimumClipLength));
    cap = std::max(cap, minimumClipLength);
    // The right upper limit may be negative: an audio clip at 8 lasting 5 s under a 10 s main
    // video has a cap of 2 and a limit of −3, so even a request for its present length shortens it
    // to 2 s.
    return {std::min(lowest, 0.0), std::max(highest, 0.0), minimumClipLength - clip.duration,
            cap - clip.duration};
}

void resizeMagicZoomSegment(EditDocument& document, const EditorClip& clip, double change) {
    for (auto& segment : document.magicZoomSegments) {
        if (std::abs(segment.startTime - clip.startTime) > 0.1) continue;
        const double oldLength = segment.endTime - segment.startTime;
        const double timelineLength = document.timeline.duration;
        const double longest = timelineLength < 0 ? 0.2 : std::max(timelineLength - 1.0, 0.2);
        const double length = std::min(longest, std::max(oldLength + change, 0.2));
        const double scale = oldLength > 0 ? length / oldLength : 1.0;
        // Keyframe times are scaled around the segment's start. Cutting 1 s from a segment at 2–6
        // on a 20 s timeline gives a scale of 0.75, moving a keyframe from 4 to 3.5 and the end to
        // 5. An empty segment uses scale 1 to avoid dividing by 0.
        for (auto& keyframe : segment.keyframes)
            keyframe.time = segment.startTime + (keyframe.time - segment.startTime) * scale;
        segment.endTime = segment.startTime + length;
        return;
    }
}

Edit trimClipStart(const EditDocument& document, const QUuid& clipId, double newStart) {
    return trimOne(document, clipId, true, newStart);
}

Edit trimClipEnd(const EditDocument& document, const QUuid& clipId, double newDuration) {
    return trimOne(document, clipId, false, newDuration);
}

Edit trimSelectedClipsStart(const EditDocument& document, const std::vector<QUuid>& selectedClipIds,
                            double offset) {
    return trimSelected(document, selectedClipIds, true, offset);
}

// The offset is added to each clip's own length, so clips of 2 s and 5 s become 2.5 s and 5.5 s
// with 0.5, where their limits allow it.
Edit trimSelectedClipsEnd(const EditDocument& document, const std::vector<QUuid>& selectedClipIds,
                          double offset) {
    return trimSelected(document, selectedClipIds, false, offset);
}

} // namespace zavoro::editing
