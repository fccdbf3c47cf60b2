/*
 * Applies changes from the settings panels to the selected clip. Most setters pass a small change
 * function to updateSelectedClip, either directly or through updatePayload or
 * updateCameraPosition, and mark the resulting edit for a debounced save. Some values are tied to
 * others and must change together: a zoom or camera-position clip's length follows its animation,
 * its name follows its payload, and a video clip's speed carries over to the audio clips lined up
 * with it. Numbers that set a length, scale or speed are checked for being finite before anything
 * is changed.
 */
#include "editing/ClipSettings.h"

#include "editing/SelectedClip.h"
#include "timeline/TransformSettings.h"

#include <QString>

#include <algorithm>
#include <cmath>

namespace zavoro::editing {
namespace {

using detail::updateSelectedClip;
using timeline::BlurClipData;
using timeline::CameraPositionClipData;
using timeline::CameraZoomClipData;
using timeline::ClipType;
using timeline::FaceBlurClipData;
using timeline::VideoClipData;
using Result = std::optional<Refusal>;

// What a change function returns when it has no objection; a Refusal in its place rejects the
// edit.
constexpr Result accepted = std::nullopt;

// The panels call these setters once per slider step; one save follows a burst of them.
Edit savedLater(Edit edit) {
    edit.save = SaveTiming::debounced;
    return edit;
}

// The same payload type serves both zoom kinds, so the prefix comes from the clip's data type. The
// format matches the one used when the clip is added, for example "Zoom 1.5x".
std::string zoomName(const EditorClip& clip, double scale) {
    const char* prefix = clip.clipData.type() == ClipType::videoZoom ? "Main Zoom" : "Zoom";
    return QString::asprintf("%s %.1fx", prefix, scale).toStdString();
}

// A camera-position clip lasts its move and is named after the nearest keypad place.
void settleCameraPosition(EditorClip& clip, const CameraPositionClipData& data) {
    // Clip length and animation length are two fields holding one value; copying it here keeps
    // them equal after any change.
    clip.duration = data.animationDuration;
    const int number = timeline::TransformSettings::nearestCameraPosition({data.positionX, data.positionY});
    clip.name = "Cam \u2192 " + std::to_string(number);
}

// Every camera-position setter goes through here, so that length and name are worked out again
// after each change, even one that affects neither.
template <class Change>
Edit updateCameraPosition(const EditDocument& d, const Selection& s, const char* group, Change change) {
    return savedLater(updateSelectedClip<CameraPositionClipData>(
        d, s, group, [&](EditorClip& clip, CameraPositionClipData& data, TrackType) {
            change(data);
            settleCameraPosition(clip, data);
            return accepted;
        }));
}

// For settings that live entirely in the payload: the clip's name, start and length are left
// alone.
template <class Payload, class Change>
Edit updatePayload(const EditDocument& d, const Selection& s, const char* group, Change change) {
    return savedLater(updateSelectedClip<Payload>(d, s, group, [&](EditorClip&, Payload& data, TrackType) {
        change(data);
        return accepted;
    }));
}

// Gives a Refusal for NaN and infinity and nothing otherwise, so callers can test the result and
// return early.
Result finite(double value) {
    return std::isfinite(value) ? accepted : Result(Refusal::invalidValue);
}

// Every clip of the audio tracks lined up with `video` (start and length each within 0.02 s).
template <class F> void forLinkedAudio(EditorTimeline& timeline, const EditorClip& video, F&& f) {
    for (auto& track : timeline.tracks) {
        if (track.type != TrackType::audio || track.isLocked) continue;
        for (auto& clip : track.clips)
            if (std::abs(clip.startTime - video.startTime) <= 0.02 &&
                std::abs(clip.duration - video.duration) <= 0.02)
                f(clip);
    }
}

} // namespace

Edit setSelectedZoomClipScale(const EditDocument& document, const Selection& selection, double scale) {
    if (const auto bad = finite(scale)) return refuse(document, *bad);
    return savedLater(updateSelectedClip<CameraZoomClipData>(
        document, selection, "zoomScale", [&](EditorClip& clip, CameraZoomClipData& data, TrackType) {
            // The name is built from the limited value, so it shows the scale that is really
            // stored.
            data.targetScale = std::max(scale, minimumZoomScale);
            clip.name = zoomName(clip, data.targetScale);
            return accepted;
        }));
}

Edit setSelectedZoomClipDuration(const EditDocument& document, const Selection& selection, double seconds) {
    if (const auto bad = finite(seconds)) return refuse(document, *bad);
    const double mainLength = mainVideoDuration(document.timeline);
    return savedLater(updateSelectedClip<CameraZoomClipData>(
        document, selection, "zoomDuration", [&](EditorClip& clip, CameraZoomClipData& data, TrackType type) {
            // The payload type alone does not settle the kind of clip, so the track type is
            // checked too. Result is spelled out because both returns of the lambda must have the
            // same type.
            if (type != TrackType::cameraZoom && type != TrackType::videoZoom)
                return Result(Refusal::wrongKind);
            // The clip may run to the end of the main video but not past it, and keeps at least
            // the minimum length. With a main video of 20 s and a clip at 18.5, a request for 3 s
            // gives 1.5.
            const double length = std::min(std::max(mainLength - clip.startTime, minimumClipLength),
                                           std::max(seconds, minimumClipLength));
            // The animation fills the whole clip, so both lengths are set to the same value.
            data.animationDuration = length;
            clip.duration = length;
            return accepted;
        }));
}

// Only the point is stored, not the keypad number. The name is then found from that point by
// settleCameraPosition.
Edit setSelectedCameraPosition(const EditDocument& document, const Selection& selection, int keypadPosition) {
    return updateCameraPosition(document, selection, "cameraPosition", [&](CameraPositionClipData& data) {
        const auto point = timeline::TransformSettings::cameraPointForPosition(keypadPosition);
        data.positionX = point.x;
        data.positionY = point.y;
    });
}

Edit setSelectedCameraPositionEasing(const EditDocument& document, const Selection& selection,
                                     CameraPositionClipData::CameraPositionEasing easing) {
    return updateCameraPosition(document, selection, "cameraEasing",
                                [&](CameraPositionClipData& data) { data.easing = easing; });
}

Edit setSelectedCameraPositionDuration(const EditDocument& document, const Selection& selection,
                                       double seconds) {
    if (const auto bad = finite(seconds)) return refuse(document, *bad);
    return updateCameraPosition(document, selection, "cameraDuration", [&](CameraPositionClipData& data) {
        // The clip's own length follows when updateCameraPosition settles the clip afterwards.
        data.animationDuration = std::max(seconds, minimumClipLength);
    });
}

Edit setSelectedCameraPositionTransition(const EditDocument& document, const Selection& selection,
                                         CameraPositionClipData::CameraPositionTransitionType type) {
    return updateCameraPosition(document, selection, "cameraTransition",
                                [&](CameraPositionClipData& data) { data.transitionType = type; });
}

Edit setSelectedBlurRadius(const EditDocument& document, const Selection& selection, double value) {
    return updatePayload<BlurClipData>(document, selection, "blurRadius",
                                       [&](BlurClipData& d) { d.blurRadius = value; });
}

Edit setSelectedBlurCornerRadius(const EditDocument& document, const Selection& selection, double value) {
    return updatePayload<BlurClipData>(document, selection, "blurCorner",
                                       [&](BlurClipData& d) { d.cornerRadius = value; });
}

Edit moveSelectedBlurRegion(const EditDocument& document, const Selection& selection, double x, double y) {
    return updatePayload<BlurClipData>(document, selection, "blurMove", [&](BlurClipData& d) {
        d.position = {x, y};
    });
}

// The caller's function receives the whole payload, so a resize can change the position together
// with the size, as dragging a left or top edge requires.
Edit resizeSelectedBlurRegion(const EditDocument& document, const Selection& selection,
                              const std::function<void(BlurClipData&)>& change) {
    return updatePayload<BlurClipData>(document, selection, "blurResize", change);
}

Edit setSelectedFaceBlurMode(const EditDocument& document, const Selection& selection,
                             FaceBlurClipData::FaceBlurMode mode) {
    return updatePayload<FaceBlurClipData>(document, selection, "faceBlurMode",
                                           [&](FaceBlurClipData& d) { d.mode = mode; });
}

Edit setSelectedFaceBlurRadius(const EditDocument& document, const Selection& selection, double value) {
    return updatePayload<FaceBlurClipData>(document, selection, "faceBlurRadius",
                                           [&](FaceBlurClipData& d) { d.blurRadius = value; });
}

Edit setSelectedFaceBlurMosaicSize(const EditDocument& document, const Selection& selection, double value) {
    return updatePayload<FaceBlurClipData>(document, selection, "faceBlurMosaic",
                                           [&](FaceBlurClipData& d) { d.mosaicSize = value; });
}

Edit setSelectedFaceBlurShape(const EditDocument& document, const Selection& selection,
                              FaceBlurClipData::FaceBlurShape shape) {
    return updatePayload<FaceBlurClipData>(document, selection, "faceBlurShape",
                                           [&](FaceBlurClipData& d) { d.shape = shape; });
}

// The longest a blur or face blur clip can get before it meets the next clip on its track or the
// end of the main video. No value means that no such limit applies, either because the clip is of
// another kind or because the id is not found.
std::optional<double> overlayClipLengthLimit(const EditorTimeline& timeline, const QUuid& clipId) {
    const auto place = findClip(timeline, clipId);
    if (!place) return std::nullopt;
    const auto& track = timeline.tracks[place->track];
    const EditorClip& clip = track.clips[place->clip];
    const ClipType type = clip.clipData.type();
    if (type != ClipType::blur && type != ClipType::faceBlur) return std::nullopt;
    // Every other clip is looked at, so the track need not be in time order. For a clip at 5 with
    // others at 3, 9 and 12 and a main video of 20 s, the end is 9 and the limit 4. Clips starting
    // at the same moment or earlier do not count.
    double end = mainVideoDuration(timeline);
    for (const EditorClip& other : track.clips)
        if (other.id != clip.id && other.startTime > clip.startTime) end = std::min(end, other.startTime);
    // Even with no room left the limit stays at the minimum length, so it can't make a clip
    // shorter than that.
    return std::max(end - clip.startTime, minimumClipLength);
}

// Works on a clip of any kind, whereas updateSelectedClip is given one payload type. That is why
// the selection, the clip's existence and the track lock are checked here. Only the first selected
// clip changes.
Edit setSelectedClipDuration(const EditDocument& document, const Selection& selection, double seconds) {
    if (const auto bad = finite(seconds)) return refuse(document, *bad);
    if (selection.empty()) return refuse(document, Refusal::nothingSelected);
    const auto place = findClip(document.timeline, selection.front());
    if (!place) return refuse(document, Refusal::clipNotFound);
    if (document.timeline.tracks[place->track].isLocked) return refuse(document, Refusal::lockedTrack);
    EditDocument after = document;
    auto& clip = after.timeline.tracks[place->track].clips[place->clip];
    // The source cap is applied after the minimum, so it wins if the two conflict. The overlay
    // limit can then shorten the result further: a request for 8 with a cap of 10 and a limit of 4
    // gives 4.
    double length = std::min(std::max(seconds, minimumClipLength), sourceLengthCap(clip));
    if (const auto limit = overlayClipLengthLimit(document.timeline, clip.id))
        length = std::min(length, *limit);
    clip.duration = length;
    Edit edit = commit(document, std::move(after));
    // The clip's id is part of the group, so steps on one clip share a group while those on
    // another clip get their own.
    edit.undoGroup = QStringLiteral("clipDuration:") + selection.front().toString(QUuid::WithoutBraces);
    edit.save = SaveTiming::debounced;
    return edit;
}

Edit setSelectedClipSpeed(const EditDocument& document, const Selection& selection, double speed) {
    if (const auto bad = finite(speed)) return refuse(document, *bad);
    // Holds the clip as it was before the speed change; it is filled inside the change function
    // and needed afterwards to find the linked audio.
    EditorClip before;
    Edit edit = updateSelectedClip<VideoClipData>(
        document, selection, "clipSpeed", [&](EditorClip& clip, VideoClipData&, TrackType) {
            before = clip;
            // The stretch of the file being played stays the same and the length adapts to it. A
            // clip of 10 s at speed 1 lasts 5 s at speed 2; going on to 4 gives 2.5 s, since the
            // span is still 10.
            const double sourceSpan = speedOf(clip) * clip.duration;
            clip.playbackSpeed = std::clamp(speed, 0.5, 4.0);
            clip.duration = std::max(sourceSpan / clip.playbackSpeed, minimumClipLength);
            return accepted;
        });
    // Leaves before the lookup below, which relies on before having been filled and on the clip
    // being in the edited document.
    if (!edit.changed) return edit;
    const auto place = findClip(edit.document.timeline, before.id);
    const EditorClip video = edit.document.timeline.tracks[place->track].clips[place->clip];
    // Matched against the old clip, because the video already has its new length while the audio
    // still has the old one.
    forLinkedAudio(edit.document.timeline, before, [&](EditorClip& audio) {
        if (video.applySpeedToCamera) {
            // The new length is copied as well as the speed, so the audio still lines up with the
            // video and is found at the next speed change.
            audio.playbackSpeed = video.playbackSpeed;
            audio.duration = video.duration;
        } else {
            // With the option off the audio plays at normal speed and keeps its length.
            audio.playbackSpeed = 1.0;
        }
    });
    // The audio lengths were changed after updateSelectedClip returned, so the timeline's total
    // has to be worked out again.
    updateTimelineDuration(edit.document.timeline);
    edit.save = SaveTiming::debounced;
    return edit;
}

Edit setSelectedClipSpeedAppliesToCamera(const EditDocument& document, const Selection& selection, bool on) {
    Edit edit = updateSelectedClip<VideoClipData>(document, selection, "speedToCamera",
                                                  [&](EditorClip& clip, VideoClipData&, TrackType) {
                                                      clip.applySpeedToCamera = on;
                                                      return accepted;
                                                  });
    // Tests for refusal and not for a missing change: the flag may already have the wanted value
    // while linked audio still has a different speed.
    if (edit.refused()) return edit;
    const auto place = findClip(edit.document.timeline, selection.front());
    // A copy, so the values stay fixed while the audio clips of the same timeline are being
    // changed. The video's length did not change here, so it can be matched as it is.
    const EditorClip video = edit.document.timeline.tracks[place->track].clips[place->clip];
    forLinkedAudio(edit.document.timeline, video,
                   [&](EditorClip& audio) { audio.playbackSpeed = on ? video.playbackSpeed : 1.0; });
    // The audio was adjusted after the edit was made, so whether anything changed is decided again
    // by comparing the whole documents.
    edit.changed = !(edit.document == document);
    edit.save = SaveTiming::debounced;
    return edit;
}

// Looks only at the first selected clip, and gives nothing for an empty selection, an unknown id
// or a clip that is not a video.
std::optional<timeline::VideoClipSettings> selectedVideoClipSettings(const EditorTimeline& timeline,
                                                                     const Selection& selection) {
    if (selection.empty()) return std::nullopt;
    const auto place = findClip(timeline, selection.front());
    if (!place) return std::nullopt;
    const auto& clip = timeline.tracks[place->track].clips[place->clip];
    if (!clip.clipData.get<VideoClipData>()) return std::nullopt;
    return clip.videoSettingsOverride;
}

Edit saveVideoSettingsToSelectedClip(const EditDocument& document, const Selection& selection,
                                     const timeline::VideoClipSettings& settings) {
    return savedLater(updateSelectedClip<VideoClipData>(document, selection, "videoSettings",
                                                        [&](EditorClip& clip, VideoClipData&, TrackType) {
                                                            // The settings sit on the clip and not in its
                                                            // payload; VideoClipData serves only to restrict the
                                                            // edit to video clips. They replace the previous
                                                            // ones as a whole, with no merging of single fields.
                                                            clip.videoSettingsOverride = settings;
                                                            return accepted;
                                                        }));
}

} // namespace zavoro::editing
