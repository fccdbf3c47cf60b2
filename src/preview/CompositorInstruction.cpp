/*
 * Turns a finished preview instruction into the compositor's own form. The video clip records come
 * from the preview instruction, while the other drawn kinds are gathered again from the timeline's
 * visible tracks. Everything the constructor takes is collected first and moved in; the remaining
 * members are set on the new object afterwards, with each prepare call following the lists it
 * belongs to. The caller gets a pointer to const, so the result is complete when it leaves here.
 */
#include "preview/CompositorInstruction.h"

#include "composition/CompositionTime.h"
#include "timeline/EnhancementSettings.h"

namespace zavoro::preview {

// The compositor's lookups compare times on the grid the build places the media on.
static_assert(compositing::timedGridTimescale == composition::compositionTimescale);

using timeline::ClipType;

namespace {

// Source length follows from the snapped speed: a 4 s clip at speed 2 covers 8 s of source, and
// one at 1.005 gets speed 1 and exactly 4 s.
EditorClip asClip(const VideoClipInfo& i) {
    EditorClip c;
    c.id = i.id;
    c.startTime = i.startTime;
    c.duration = i.duration;
    c.sourceStartTime = i.sourceStartTime;
    c.playbackSpeed = effectiveSpeed(i.playbackSpeed);
    c.sourceDuration = i.duration * c.playbackSpeed;
    c.applySpeedToCamera = i.applySpeedToCamera;
    c.effects = i.effects;
    c.inTransition = i.inTransition;
    c.outTransition = i.outTransition;
    c.videoSettingsOverride = i.videoSettings;
    // A record without a URL keeps the default clip data rather than a video payload with an empty
    // address.
    if (!i.url.isEmpty()) c.clipData = timeline::ClipData::video(i.url);
    return c;
}

std::vector<EditorClip> asClips(const std::vector<VideoClipInfo>& infos) {
    std::vector<EditorClip> out;
    for (const auto& i : infos)
        out.push_back(asClip(i));
    return out;
}

// The clips of kind K of the visible tracks of that kind, with their payloads.
template <ClipType K> compositing::KindClips<K> pairs(const std::vector<EditorTrack>& tracks) {
    // Track type and payload are both checked, so a clip of another kind lying on a matching track
    // is passed over.
    compositing::KindClips<K> out;
    for (const EditorTrack& t : tracks)
        if (t.type == timeline::trackType(K) && t.isVisible)
            for (const EditorClip& c : t.clips)
                if (const auto* d = c.clipData.as<K>()) out.push_back({c, *d});
    return out;
}

} // namespace

std::shared_ptr<const compositing::PreviewVideoCompositionInstruction>
makeCompositorInstruction(const PreviewBuildInputs& in, const PreviewVideoCompositionInstruction& preview,
                          QSize renderSize) {
    const auto& tracks = in.timeline.tracks;
    const auto& e = preview.edit();
    compositing::CompositionInstructionInputs c;
    c.duration = e.duration;
    c.cameraTrackID = e.cameraTrackID;
    c.requiredSourceTrackIDs = preview.requiredSourceTrackIDs();
    c.transformSettings = e.transformSettings;
    c.backgroundSettings = e.backgroundSettings;
    c.magicZoomSegments = e.magicZoomSegments;
    // The list's kind K selects both the track type and the payload type, so a list cannot be
    // filled from tracks of another kind.
    compositing::forEachDrawnKind(c.clips, [&]<ClipType K>(auto& list) { list = pairs<K>(tracks); });
    // Taken from the preview's records and not from the timeline, so a recording that plays whole
    // arrives as the same single clip here.
    c.videoClips = asClips(preview.sortedVideoClips().items());
    c.showCameraOverlay = e.showCameraOverlay;
    c.outputSize = QSizeF(renderSize);
    c.videoSize = preview.sourceVideoSize;
    c.fillToScreen = e.fillToScreen;
    timeline::copyFilterChoices(c, e);
    c.colorMode = e.colorMode;
    c.isSelfieRecording = e.isSelfieRecording;

    auto out = std::make_shared<compositing::PreviewVideoCompositionInstruction>(std::move(c));
    for (const auto& list : preview.allVideoTrackClips)
        out->allVideoTrackClips.push_back(asClips(list));
    out->videoTrackIDs = preview.videoTrackIDs;
    out->mainVideoURL = preview.mainVideoURL;
    out->cameraVideoURL = preview.cameraVideoURL;
    out->transitionTrackID = preview.transitionTrackID;
    out->cursorEvents = preview.cursorEvents;
    out->cursorImagesFolder = preview.cursorImagesFolder;
    // Stays below the assignments of the track lists and their IDs, in the same order as in
    // makeInstruction.
    out->prepareAllVideoTrackLookups();
    out->transitionClips = preview.transitionClips;
    out->prepareTransitionLookups();
    out->cachedBackgroundImage = preview.cachedBackgroundImage;
    out->sourceVideoSize = preview.sourceVideoSize;
    out->frameRate = e.frameRate;
    out->cameraDuration = preview.cameraDuration;
    out->additionalVideoTrackIDs = e.additionalVideoTrackIDs;
    out->allowDirectFrameGeneration = e.allowDirectFrameGeneration;
    return out;
}

} // namespace zavoro::preview
