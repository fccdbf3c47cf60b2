/*
 * Copying wraps a clip with its track's kind, or a whole track, in a variant and leaves the ids
 * alone. Pasting edits a copy of the document: it chooses or creates a place, gives the content
 * new ids, inserts it and hands the result to commit, with the new clip and track selected.
 * Duplicating is a copy followed at once by a paste whose context points back at the original, so
 * both share the same placement rules.
 */
#include "editing/Clipboard.h"

#include "editing/MoveClips.h"

#include <algorithm>

namespace zavoro::editing {
namespace {

// Lookups such as findClip stop at the first clip with an id, so a copy that shared one could not
// be addressed apart from its original.
EditorClip freshCopy(const EditorClip& clip) {
    EditorClip copy = clip;
    copy.id = QUuid::createUuid();
    for (auto& effect : copy.effects)
        effect.id = QUuid::createUuid();
    return copy;
}

// A locked track simply does not qualify, so a paste moves on to another track or a new one
// instead of being refused.
bool qualifies(const EditorTrack& track, TrackType type) {
    return track.type == type && !track.isLocked;
}

// Ids that are unset or no longer on the timeline are passed over. If the first one found is track
// 2, the answer is 3; if none is found, the answer is the track count, which appends.
std::ptrdiff_t onePastOrEnd(const EditorTimeline& timeline,
                            std::initializer_list<std::optional<QUuid>> trackIds) {
    for (const auto& id : trackIds)
        if (id)
            if (const auto index = findTrack(timeline, *id)) return static_cast<std::ptrdiff_t>(*index) + 1;
    return static_cast<std::ptrdiff_t>(timeline.tracks.size());
}

Edit pasteClip(const EditDocument& document, const ClipClipboardItem& item, const PasteContext& context) {
    if (item.trackType == TrackType::magicZoom) return refuse(document, Refusal::wrongKind);
    const double mainLength = mainVideoDuration(document.timeline);
    // Clips of other kinds must fit inside the main video's length, so there has to be more than
    // the minimum length to fit them into. Video clips extend that length themselves and skip the
    // check.
    if (item.trackType != TrackType::video && mainLength <= minimumClipLength)
        return refuse(document, Refusal::tooShort);

    EditDocument after = document;
    auto& tracks = after.timeline.tracks;
    std::optional<EditorClip> anchor;
    std::optional<QUuid> anchorTrackId;
    if (context.anchorClipId)
        if (const auto place = findClip(after.timeline, *context.anchorClipId)) {
            // The anchor is held by value because inserting a track further down may reallocate
            // the vector and leave a reference into it dangling.
            anchor = tracks[place->track].clips[place->clip];
            anchorTrackId = tracks[place->track].id;
        }
    std::optional<std::size_t> destination;
    // The order sets the priority: the explicit target, then the anchor's track, then the selected
    // track. A track of the wrong kind or a locked one yields to the next.
    for (const auto& id : {context.targetTrackId, anchorTrackId, context.selectedTrackId}) {
        if (!id) continue;
        const auto index = findTrack(after.timeline, *id);
        if (index && qualifies(tracks[*index], item.trackType)) {
            destination = index;
            break;
        }
    }
    // Failing those three, the first unlocked track of the right kind takes the clip.
    if (!destination)
        for (std::size_t t = 0; t < tracks.size() && !destination; ++t)
            if (qualifies(tracks[t], item.trackType)) destination = t;
    if (!destination) {
        EditorTrack track;
        track.type = item.trackType;
        // The new track goes right after the first of the three that exists, although that track
        // itself could not take the clip.
        const auto at = std::clamp<std::ptrdiff_t>(
            onePastOrEnd(after.timeline, {context.targetTrackId, anchorTrackId, context.selectedTrackId}), 0,
            static_cast<std::ptrdiff_t>(tracks.size()));
        tracks.insert(tracks.begin() + at, std::move(track));
        destination = static_cast<std::size_t>(at);
    }

    EditorClip clip = freshCopy(item.clip);
    double start = std::max(0.0, anchor ? anchor->startTime + anchor->duration : context.playhead);
    if (tracks[*destination].type != TrackType::video) {
        const double length = clip.duration;
        // The start is pulled back before the length is cut. With a main video of 10 s, a 3 s clip
        // aimed at 9 starts at 7 and keeps its length, while a 12 s clip starts at 0 and is cut to
        // 10.
        start = std::min(std::max(mainLength - length, 0.0), start);
        clip.duration = std::min(std::max(mainLength - start, minimumClipLength), length);
    }
    // This has to follow the trimming, since it works with the length the clip will really have,
    // and precede the insertion, while the clip is not yet on the track.
    clip.startTime = resolveClipStartTime(after.timeline, *destination, clip.id, start, clip.duration,
                                          context.snapEnabled);
    // Both ids are read before the clip is moved from. The selection goes by id because sorting
    // changes the clip's index.
    const QUuid clipId = clip.id;
    const QUuid trackId = tracks[*destination].id;
    tracks[*destination].clips.push_back(std::move(clip));
    sortClipsByStartTime(tracks[*destination].clips);
    Edit edit = commit(document, std::move(after));
    edit.selectedClipIds = std::vector<QUuid>{clipId};
    edit.selectedTrackId = trackId;
    edit.save = SaveTiming::debounced;
    return edit;
}

// The clips keep their start times and lengths; unlike a single pasted clip they are neither moved
// nor trimmed to the main video.
Edit pasteTrack(const EditDocument& document, const TrackClipboardItem& item, const PasteContext& context) {
    if (item.track.type == TrackType::magicZoom) return refuse(document, Refusal::wrongKind);
    EditDocument after = document;
    EditorTrack track = item.track;
    track.id = QUuid::createUuid();
    for (auto& clip : track.clips)
        clip = freshCopy(clip);
    const auto at = onePastOrEnd(after.timeline, {context.targetTrackId, context.selectedTrackId});
    std::vector<QUuid> selection;
    // For a track without clips the list stays empty, which clears the clip selection rather than
    // keeping the old one.
    if (!track.clips.empty()) selection.push_back(track.clips.front().id);
    const QUuid trackId = track.id;
    after.timeline.tracks.insert(after.timeline.tracks.begin() + at, std::move(track));
    Edit edit = commit(document, std::move(after));
    edit.selectedClipIds = selection;
    edit.selectedTrackId = trackId;
    edit.save = SaveTiming::debounced;
    return edit;
}

} // namespace

Copy copyClip(const EditorClip& clip, const EditorTrack& track) {
    if (track.type == TrackType::magicZoom) return {std::nullopt, magicZoomClipsNotCopied};
    return {ClipboardItem{ClipClipboardItem{clip, track.type}}, nullptr};
}

Copy copyTrack(const EditorTrack& track) {
    if (track.type == TrackType::magicZoom) return {std::nullopt, magicZoomTracksNotCopied};
    return {ClipboardItem{TrackClipboardItem{track}}, nullptr};
}

// A selected id that is gone falls through to the selected track, but a clip that refuses to be
// copied ends the search with its message. An empty item without a message therefore means that
// nothing was found.
Copy copySelection(const EditorTimeline& timeline, const std::vector<QUuid>& selectedClipIds,
                   std::optional<QUuid> selectedTrackId) {
    if (!selectedClipIds.empty())
        if (const auto place = findClip(timeline, selectedClipIds.front()))
            return copyClip(timeline.tracks[place->track].clips[place->clip], timeline.tracks[place->track]);
    if (selectedTrackId)
        if (const auto index = findTrack(timeline, *selectedTrackId))
            return copyTrack(timeline.tracks[*index]);
    return {};
}

Edit pasteFromClipboard(const EditDocument& document, const ClipboardItem& item,
                        const PasteContext& context) {
    if (const auto* clip = std::get_if<ClipClipboardItem>(&item)) return pasteClip(document, *clip, context);
    return pasteTrack(document, std::get<TrackClipboardItem>(item), context);
}

Edit duplicateSelection(const EditDocument& document, const std::vector<QUuid>& selectedClipIds,
                        std::optional<QUuid> selectedTrackId, double playhead, bool snapEnabled) {
    const auto copy = copySelection(document.timeline, selectedClipIds, selectedTrackId);
    if (!copy.item) return refuse(document, copy.refusal ? Refusal::wrongKind : Refusal::nothingSelected);
    PasteContext context;
    context.selectedTrackId = selectedTrackId;
    context.playhead = playhead;
    context.snapEnabled = snapEnabled;
    if (const auto* clip = std::get_if<ClipClipboardItem>(&*copy.item)) {
        // The lookup cannot fail: copySelection took the clip from this same timeline and copies
        // keep their ids.
        const auto place = findClip(document.timeline, clip->clip.id);
        context.targetTrackId = document.timeline.tracks[place->track].id;
        context.anchorClipId = clip->clip.id;
    } else {
        // The copied track still has its original's id, so the paste finds the original and
        // inserts one place after it.
        context.targetTrackId = std::get<TrackClipboardItem>(*copy.item).track.id;
    }
    return pasteFromClipboard(document, *copy.item, context);
}

} // namespace zavoro::editing
