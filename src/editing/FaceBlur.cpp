/*
 * Face detection is described by passes, each naming one stretch of a video file, and its results
 * are turned into face-blur clips on the timeline. Times go through three scales: the file's, the
 * timeline's and the face-blur clip's own, which starts at 0. A pass carries the start, source
 * start and speed of its video clip so that results can be mapped back without looking the clip
 * up. The same passes also reveal outdated face-blur clips: if an edit changes the passes a clip
 * would need, its faces must be detected again.
 */
#include "editing/FaceBlur.h"

#include <algorithm>

namespace zavoro::editing {
namespace {

using timeline::ClipData;
using timeline::FaceBlurClipData;
using timeline::VideoClipData;

// The face paths of one pass, in the face-blur clip's own time (from its start).
void addFaces(FaceBlurClipData& data, const FaceDetectionPass& pass,
              const std::vector<media::DetectedFaceSequence>& sequences, double faceBlurStart) {
    // Sequences are added to those already in the data, each under a new id, so paths from several
    // passes stay separate. A caller replacing the faces has to clear them first.
    for (const auto& sequence : sequences) {
        std::vector<FaceBlurClipData::FaceBlurKeyframe> keyframes;
        for (const auto& keyframe : sequence.keyframes) {
            const auto& b = keyframe.bounds;
            // For a video clip at 5 with source start 2 and speed 2, file time 6 is timeline time
            // 5 + (6 − 2) ÷ 2 = 7. In a face-blur clip that also starts at 5, the keyframe lies at
            // 2.
            keyframes.push_back({pass.timelineTime(keyframe.time) - faceBlurStart,
                                 timeline::Rect{{b.x(), b.y()}, {b.width(), b.height()}}});
        }
        data.faces.emplace(QUuid::createUuid(), std::move(keyframes));
    }
}

// `start` and `end` are timeline times within the clip. For a clip at 10 with source start 3 and
// speed 2, the stretch from 12 to 14 begins at 3 + 2 × 2 = 7 in the file and covers 4 s of it.
FaceDetectionPass passOver(const EditorClip& clip, const QUrl& file, double start, double end) {
    FaceDetectionPass pass;
    pass.videoClipId = clip.id;
    pass.file = file;
    // The floor keeps the speed above zero, because timelineTime divides by it.
    pass.speed = std::max(clip.playbackSpeed, 0.0001);
    pass.clipStart = clip.startTime;
    pass.sourceStart = clip.sourceStartTime;
    pass.fileStart = clip.sourceStartTime + (start - clip.startTime) * pass.speed;
    pass.fileDuration = (end - start) * pass.speed;
    return pass;
}

// The pointer leads into the given timeline and is valid only while that timeline's tracks and
// clips stay as they are.
const EditorClip* clipIn(const EditorTimeline& timeline, const QUuid& id) {
    const auto place = findClip(timeline, id);
    return place ? &timeline.tracks[place->track].clips[place->clip] : nullptr;
}

} // namespace

// This reverses the mapping in passOver. It counts from the clip's start, not from the start of
// the stretch, so it also holds for a pass over only part of a clip.
double FaceDetectionPass::timelineTime(double fileTime) const {
    return clipStart + (fileTime - sourceStart) / std::max(speed, 0.0001);
}

// Only the first selected clip counts, and the pass covers its whole length. There is no pass
// unless it lies on a video track and plays a local file.
std::optional<FaceDetectionPass> faceDetectionForSelection(const EditorTimeline& timeline,
                                                           const std::vector<QUuid>& selectedClipIds) {
    if (selectedClipIds.empty()) return std::nullopt;
    const auto place = findClip(timeline, selectedClipIds.front());
    if (!place || timeline.tracks[place->track].type != TrackType::video) return std::nullopt;
    const auto& clip = timeline.tracks[place->track].clips[place->clip];
    const auto* video = clip.clipData.get<VideoClipData>();
    if (!video || !video->url.isLocalFile()) return std::nullopt;
    return passOver(clip, video->url, clip.startTime, clip.startTime + clip.duration);
}

Edit addFaceBlurClip(const EditDocument& document, const FaceDetectionPass& pass,
                     const std::vector<media::DetectedFaceSequence>& sequences,
                     std::optional<timeline::Size> videoSize) {
    if (sequences.empty()) return refuse(document, Refusal::clipNotFound);
    // The clip is looked up again by id, since the document given here may no longer hold it.
    const auto* source = clipIn(document.timeline, pass.videoClipId);
    if (!source) return refuse(document, Refusal::clipNotFound);
    FaceBlurClipData data;
    data.sourceClipId = pass.videoClipId;
    data.originalVideoSize = videoSize;
    addFaces(data, pass, sequences, source->startTime);
    EditorClip clip;
    clip.name = "Face Blur (" + std::to_string(sequences.size()) + " faces)";
    clip.startTime = source->startTime;
    clip.duration = source->duration;
    clip.color = timeline::trackColor(TrackType::faceBlur);
    clip.clipData = ClipData::faceBlur(std::move(data));

    EditDocument after = document;
    auto& tracks = after.timeline.tracks;
    auto index = firstTrackOfType(after.timeline, TrackType::faceBlur);
    // Only the first face-blur track is considered. If it is locked the edit is refused, rather
    // than going to another track or a new one.
    if (index && tracks[*index].isLocked) return refuse(document, Refusal::lockedTrack);
    if (!index) {
        const auto video = firstTrackOfType(after.timeline, TrackType::video);
        // The new track goes right after the first video track. Without a video track it goes to
        // index 1, or to 0 when there are no tracks at all.
        const std::size_t at = std::min(video ? *video + 1 : std::size_t{1}, tracks.size());
        EditorTrack track;
        track.type = TrackType::faceBlur;
        tracks.insert(tracks.begin() + static_cast<std::ptrdiff_t>(at), std::move(track));
        index = at;
    }
    tracks[*index].clips.push_back(std::move(clip));
    return commit(document, std::move(after));
}

// Passes cover only the video under the face-blur clip, one for each video clip that overlaps it.
// The list is empty when the clip is gone or no local video lies beneath it.
std::vector<FaceDetectionPass> faceRedetectionPasses(const EditorTimeline& timeline,
                                                     const QUuid& faceBlurClipId) {
    const auto* faceBlur = clipIn(timeline, faceBlurClipId);
    if (!faceBlur) return {};
    const double start = faceBlur->startTime;
    const double end = start + faceBlur->duration;
    std::vector<const EditorClip*> candidates;
    for (const auto& track : timeline.tracks)
        if (track.type == TrackType::video && track.isVisible)
            for (const auto& clip : track.clips)
                candidates.push_back(&clip);
    const auto* data = faceBlur->clipData.get<FaceBlurClipData>();
    if (data && data->sourceClipId) {
        const auto linked = std::find_if(candidates.begin(), candidates.end(),
                                         [&](const EditorClip* c) { return c->id == *data->sourceClipId; });
        // The linked clip replaces all other candidates. If it was deleted or its track is hidden,
        // every clip on a visible video track remains a candidate.
        if (linked != candidates.end()) candidates = {*linked};
    }
    std::vector<FaceDetectionPass> passes;
    for (const auto* clip : candidates) {
        // The overlap of the two spans: a blur from 4 to 9 over a video from 6 to 12 gives a pass
        // from 6 to 9. Clips that merely touch give an empty span and are skipped below.
        const double from = std::max(start, clip->startTime);
        const double to = std::min(clip->startTime + clip->duration, end);
        const auto* video = clip->clipData.get<VideoClipData>();
        if (to <= from || !video || !video->url.isLocalFile()) continue;
        passes.push_back(passOver(*clip, video->url, from, to));
    }
    return passes;
}

Edit applyRedetectedFaces(const EditDocument& document, const QUuid& faceBlurClipId,
                          const std::vector<FaceDetectionResult>& results,
                          std::optional<timeline::Size> videoSize) {
    const auto place = findClip(document.timeline, faceBlurClipId);
    if (!place) return refuse(document, Refusal::clipNotFound);
    if (!document.timeline.tracks[place->track].clips[place->clip].clipData.get<FaceBlurClipData>())
        return refuse(document, Refusal::wrongKind);
    // When every pass failed, the refusal keeps the old faces. An empty result list is different:
    // there was nothing to detect, so the edit goes on and clears them.
    if (!results.empty() &&
        std::none_of(results.begin(), results.end(), [](const auto& r) { return r.sequences; }))
        return refuse(document, Refusal::outOfRange);
    EditDocument after = document;
    auto& clip = after.timeline.tracks[place->track].clips[place->clip];
    // The payload's type was checked above at the same place in the original, and `after` is an
    // unmodified copy at this point, so the pointer is not null.
    auto& data = *clip.clipData.get<FaceBlurClipData>();
    data.faces.clear();
    // Failed passes are left out, so the faces of the successful ones are still stored.
    for (const auto& result : results)
        if (result.sequences) addFaces(data, result.pass, *result.sequences, clip.startTime);
    if (videoSize) data.originalVideoSize = videoSize;
    // Faces found in one clip are tied to it, so later edits of that clip are noticed.
    if (results.size() == 1) data.sourceClipId = results.front().pass.videoClipId;
    return commit(document, std::move(after));
}

// The passes are worked out for both timelines and compared. Hiding a video track therefore also
// makes a clip stale, because its clips stop being candidates, and a face-blur clip that was not
// on the timeline before is always reported.
std::vector<QUuid> faceBlurClipsToRedetect(const EditorTimeline& before, const EditorTimeline& after) {
    std::vector<QUuid> stale;
    for (const auto& track : after.tracks)
        for (const auto& clip : track.clips) {
            const auto* data = clip.clipData.get<FaceBlurClipData>();
            if (!data) continue;
            const auto* was = clipIn(before, clip.id);
            // What decides where the faces lie: the clip's own span and the stretches of video
            // under it (which clips, their files, places, source starts and speeds), not the
            // rest of their payloads (thumbnails arriving change nothing).
            const bool changed =
                !was || was->startTime != clip.startTime || was->duration != clip.duration ||
                faceRedetectionPasses(before, clip.id) != faceRedetectionPasses(after, clip.id);
            if (changed) stale.push_back(clip.id);
        }
    return stale;
}

} // namespace zavoro::editing
