#include "preview/CompositorInstruction.h"

#include "composition/CompositionTime.h"
#include "timeline/EnhancementSettings.h"

namespace zavoro::preview {

// The compositor's lookups compare times on the grid the build places the media on.
static_assert(compositing::timedGridTimescale == composition::compositionTimescale);

using compositing::ClipPair;
using timeline::TrackType;

namespace {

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
    return c;
}

std::vector<EditorClip> asClips(const std::vector<VideoClipInfo>& infos) {
    std::vector<EditorClip> out;
    for (const auto& i : infos)
        out.push_back(asClip(i));
    return out;
}

// The clips of the visible tracks of `kind` whose payload is a D.
template <class D> std::vector<ClipPair<D>> pairs(const std::vector<EditorTrack>& tracks, TrackType kind) {
    std::vector<ClipPair<D>> out;
    for (const EditorTrack& t : tracks)
        if (t.type == kind && t.isVisible)
            for (const EditorClip& c : t.clips)
                if (c.clipData.type() == timeline::clipType(kind))
                    if (const D* d = c.clipData.get<D>()) out.push_back({c, *d});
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
    c.textClips = pairs<timeline::TextClipData>(tracks, TrackType::text);
    c.subtitleClips = pairs<timeline::SubtitleClipData>(tracks, TrackType::subtitle);
    c.blurClips = pairs<timeline::BlurClipData>(tracks, TrackType::blur);
    c.faceBlurClips = pairs<timeline::FaceBlurClipData>(tracks, TrackType::faceBlur);
    c.shapeClips = pairs<timeline::ShapeClipData>(tracks, TrackType::shape);
    c.videoClips = asClips(preview.sortedVideoClips().items());
    c.showCameraOverlay = e.showCameraOverlay;
    c.cameraOnlyClips = pairs<timeline::CameraOnlyClipData>(tracks, TrackType::cameraOnly);
    c.cameraPositionClips = pairs<timeline::CameraPositionClipData>(tracks, TrackType::cameraPosition);
    c.faceCenterClips = pairs<timeline::FaceCenterClipData>(tracks, TrackType::faceCenter);
    c.cameraZoomClips = pairs<timeline::CameraZoomClipData>(tracks, TrackType::cameraZoom);
    c.mainVideoZoomClips = pairs<timeline::CameraZoomClipData>(tracks, TrackType::videoZoom);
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
