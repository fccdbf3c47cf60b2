/*
 * Builds the edits that add one overlay clip to a document. Each add function fills a payload, has
 * placeClip fit the requested time into the main video, and hands both to addClip with a
 * TrackRule. addClip works on a copy of the document, picks or makes the track, commits the copy
 * and selects the new clip. The document passed in stays as it was; a missing placement, a
 * non-finite zoom factor or an absent camera recording gives a refusal instead.
 */
#include "editing/AddClips.h"

#include <QString>

#include <algorithm>
#include <cmath>

namespace zavoro::editing {
namespace {

using timeline::ClipData;

// How addClip chooses the track. The first rule makes a new track every time; the other two reuse
// the first track of the clip's type and make one only when there is none. The last rule also
// brings that track to index 0.
enum class TrackRule { newTrackAtEnd, firstOfKind, firstOfKindMovedToFront };

EditorClip makeClip(std::string name, const Placement& placement, TrackType type, ClipData data) {
    EditorClip clip;
    clip.name = std::move(name);
    clip.startTime = placement.start;
    clip.duration = placement.duration;
    // A camera-only clip borrows the faceCenter colour; other types use their own.
    clip.color = type == TrackType::cameraOnly ? timeline::trackColor(TrackType::faceCenter) // indigo
                                               : timeline::trackColor(type);
    clip.clipData = std::move(data);
    return clip;
}

Edit addClip(const EditDocument& document, TrackType type, TrackRule rule, std::string name,
             std::optional<Placement> placement, ClipData data) {
    // placeClip gives no placement for a non-finite time as well as for a length under the
    // minimum, so both end here as tooShort.
    if (!placement) return refuse(document, Refusal::tooShort);
    EditDocument after = document;
    auto& tracks = after.timeline.tracks;
    EditorClip clip = makeClip(std::move(name), *placement, type, std::move(data));
    // Taken before the clip is moved into its track, where sorting may change its position; the
    // selection below needs only the id.
    const QUuid clipId = clip.id;

    const auto existing =
        rule == TrackRule::newTrackAtEnd ? std::nullopt : firstTrackOfType(after.timeline, type);
    std::size_t index = 0;
    if (existing) {
        index = *existing;
        tracks[index].clips.push_back(std::move(clip));
        // The clip was added at the back whatever its start time, so the track has to be sorted
        // again.
        sortClipsByStartTime(tracks[index].clips);
    } else {
        EditorTrack track;
        track.type = type;
        track.clips.push_back(std::move(clip));
        tracks.push_back(std::move(track));
        index = tracks.size() - 1;
    }
    if (rule == TrackRule::firstOfKindMovedToFront && index > 0) {
        // Rotating the one element at index to the front shifts the tracks before it back by one
        // and keeps their order: with index 2, A B C D becomes C A B D.
        std::rotate(tracks.begin(), tracks.begin() + static_cast<std::ptrdiff_t>(index),
                    tracks.begin() + static_cast<std::ptrdiff_t>(index) + 1);
        index = 0;
    }
    // Read after the rotation, when index is final, and before the copy is moved into commit.
    const QUuid trackId = tracks[index].id;
    Edit edit = commit(document, std::move(after));
    edit.selectedClipIds = std::vector<QUuid>{clipId};
    edit.selectedTrackId = trackId;
    return edit;
}

std::string zoomName(const char* prefix, double factor) {
    return QString::asprintf("%s %.1fx", prefix, factor).toStdString();
}

} // namespace

std::optional<Placement> placeClip(const EditorTimeline& timeline, double start, double length) {
    if (!std::isfinite(start) || !std::isfinite(length)) return std::nullopt;
    const double main = mainVideoDuration(timeline);
    Placement placement;
    // The inner max keeps the latest start at 0 when the main video is shorter than the minimum
    // clip. With a main video of 10 s, a start of 12 becomes 9.9 and a start of -3 becomes 0.
    placement.start = std::min(std::max(start, 0.0), std::max(main - minimumClipLength, 0.0));
    // The room left counts as at least the minimum, so a clip at the latest start still fits. With
    // a main video of 10 s and a start of 8, a length of 5 is cut to 2, while a length of 1 stays
    // 1.
    placement.duration = std::min(std::max(main - placement.start, minimumClipLength), length);
    // Since the room is never below the minimum, only a requested length that was too short can
    // fail here.
    if (placement.duration < minimumClipLength) return std::nullopt;
    return placement;
}

Edit addTextClip(const EditDocument& document, std::string text, double start, double length) {
    // The name needs its own copy because the text is moved into the payload below.
    std::string name = text;
    return addClip(document, TrackType::text, TrackRule::newTrackAtEnd, std::move(name),
                   placeClip(document.timeline, start, length),
                   ClipData::text(timeline::TextClipData::forText(std::move(text))));
}

Edit addSubtitleClip(const EditDocument& document, std::string text, double start, double length) {
    std::string name = text;
    return addClip(document, TrackType::subtitle, TrackRule::newTrackAtEnd, std::move(name),
                   placeClip(document.timeline, start, length),
                   ClipData::subtitle(timeline::SubtitleClipData::forText(std::move(text))));
}

Edit addBlurClip(const EditDocument& document, double start, double length) {
    timeline::BlurClipData blur;
    blur.position = {0.5, 0.5};
    blur.size = {0.2, 0.2};
    blur.blurRadius = 30.0;
    blur.cornerRadius = 8.0;
    return addClip(document, TrackType::blur, TrackRule::newTrackAtEnd, "Blur",
                   placeClip(document.timeline, start, length), ClipData::blur(blur));
}

Edit addCameraPositionClip(const EditDocument& document, int keypadPosition,
                           timeline::CameraPositionClipData::CameraPositionTransitionType transition,
                           double start) {
    // The payload is made first because its animationDuration is also the length requested for the
    // clip.
    auto data = timeline::CameraPositionClipData::forCameraPosition(keypadPosition);
    data.transitionType = transition;
    return addClip(document, TrackType::cameraPosition, TrackRule::firstOfKind,
                   "Cam \u2192 " + std::to_string(keypadPosition),
                   placeClip(document.timeline, start, data.animationDuration),
                   ClipData::cameraPosition(data));
}

namespace {
Edit addZoomClip(const EditDocument& document, TrackType type, const char* prefix, double start,
                 double factor) {
    // Checked before the factor reaches the payload and the clip's name.
    if (!std::isfinite(factor)) return refuse(document, Refusal::invalidValue);
    timeline::CameraZoomClipData data;
    data.targetScale = factor;
    data.animationDuration = 1.0;
    data.easing = timeline::CameraZoomClipData::CameraZoomEasing::easeInOut;
    // Both zoom kinds share one payload type, so the ClipData wrapper is what tells a main video
    // zoom from a camera zoom.
    const auto payload =
        type == TrackType::cameraZoom ? ClipData::cameraZoom(data) : ClipData::videoZoom(data);
    return addClip(document, type, TrackRule::firstOfKind, zoomName(prefix, factor),
                   placeClip(document.timeline, start, 1.0), payload);
}
} // namespace

Edit addCameraZoomClip(const EditDocument& document, double start, double zoomFactor) {
    return addZoomClip(document, TrackType::cameraZoom, "Zoom", start, zoomFactor);
}

Edit addMainVideoZoomClip(const EditDocument& document, double start, double zoomFactor) {
    return addZoomClip(document, TrackType::videoZoom, "Main Zoom", start, zoomFactor);
}

Edit addCameraOnlyClip(const EditDocument& document, double start, double length, bool hasCameraRecording) {
    if (!hasCameraRecording) return refuse(document, Refusal::noCameraRecording);
    timeline::CameraOnlyClipData data;
    data.enterDuration = 0.4;
    data.exitDuration = 0.4;
    data.blurRadius = 18.0;
    return addClip(document, TrackType::cameraOnly, TrackRule::firstOfKindMovedToFront, "Camera Only",
                   placeClip(document.timeline, start, length), ClipData::cameraOnly(data));
}

} // namespace zavoro::editing
