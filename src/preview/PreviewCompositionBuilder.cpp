/*
 * Builds the preview from the timeline: the composition's tracks, the instructions that describe
 * each frame, and the audio mix. A Build object carries the shared state through the stages, and
 * each stage relies on what the earlier ones laid down. Main and further video tracks come first,
 * then the held last frame, the camera, the instruction with its transition track, and finally the
 * sound. Errors travel back as values and end the build, while a missing camera or background
 * picture does not.
 */
#include "preview/PreviewCompositionBuilder.h"

#include "preview/CompositorInstruction.h"
#include "preview/PreviewAudioTracks.h"
#include "preview/PreviewBuildMedia.h"
#include "preview/PreviewClipLists.h"
#include "timeline/EnhancementSettings.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zavoro::preview {

using composition::Composition;
using composition::CompositionTrack;
using composition::TrackKind;
using timeline::TrackType;

// Only insertionFailed and loadingFailed use the message; the other kinds have fixed texts.
QString BuildError::description() const {
    switch (kind) {
    case Kind::insertionFailed:
        return QStringLiteral("Failed to insert track segment: ") + message;
    case Kind::noVideoAsset:
        return QStringLiteral("No video asset available");
    case Kind::noAudioAsset:
        return QStringLiteral("No audio asset available");
    case Kind::noVideoTrack:
        return QStringLiteral("Could not find video track in asset");
    case Kind::noAudioTrack:
        return QStringLiteral("Could not find audio track in asset");
    case Kind::loadingFailed:
        return message;
    }
    return message;
}

// Rates from 25 to 30 stay as they are, anything lower becomes 24 and anything higher 30, so 0
// gives 24 and 60 gives 30.
int PreviewCompositionBuilder::clampedPreviewFrameRate(int rate) {
    if (rate < 25) rate = 24;
    if (rate > 30) rate = 30;
    return rate;
}

// The segments are dropped only when magic zoom tracks exist and all of them are hidden. One
// visible track is enough to keep them, and so is having no such track.
std::vector<timeline::MagicZoomSegment> PreviewCompositionBuilder::effectiveMagicZoomSegments(
    const std::vector<EditorTrack>& tracks, const std::vector<timeline::MagicZoomSegment>& segments) {
    bool any = false;
    for (const EditorTrack& t : tracks) {
        if (t.type != TrackType::magicZoom) continue;
        if (t.isVisible) return segments;
        any = true;
    }
    return any ? std::vector<timeline::MagicZoomSegment>{} : segments;
}

// The source's short side becomes the canvas's short side, whichever way the source is turned. A
// 1920x1080 source gives 1920x1080 for 16:9, 1080x1920 for 9:16, 1080x1080 for the square and
// 1440x1080 for 4:3.
QSizeF PreviewCompositionBuilder::canvasSize(timeline::VideoAspectRatio ratio, QSizeF source) {
    const double s = std::min(source.width(), source.height());
    switch (ratio) {
    case timeline::VideoAspectRatio::landscape16x9:
        return {std::round(16 * s / 9), s};
    case timeline::VideoAspectRatio::portrait9x16:
        return {s, std::round(16 * s / 9)};
    case timeline::VideoAspectRatio::square1x1:
        return {s, s};
    case timeline::VideoAspectRatio::classic4x3:
        return {std::round(4 * s / 3), s};
    }
    return {s, s};
}

QSize PreviewCompositionBuilder::renderSize(QSizeF canvas, double renderScale, double maxShortSide) {
    const double m = std::min(canvas.width(), canvas.height());
    double k = renderScale;
    // The cap applies to the short side, with one pixel of slack. A 1920x1080 canvas at scale 0.5
    // would be 540 high; with a cap of 480 the factor becomes 480/1080 and the result 854x480.
    if (m * renderScale > maxShortSide + 1) k = maxShortSide / m;
    const auto even = [](double x) {
        // A side that is not a finite number fitting an int counts as the smallest side.
        if (!std::isfinite(x) || x >= double(std::numeric_limits<int>::max() - 1)) x = 2;
        // Truncates, keeps at least 2 and raises odd values by one: 853.3 becomes 853 and then
        // 854. The upper limit above leaves room for that increment, so it cannot overflow.
        int v = std::max(int(x), 2);
        return v % 2 ? v + 1 : v;
    };
    return {even(canvas.width() * k), even(canvas.height() * k)};
}

// Looks at track type, visibility and whether there are clips, not at their payloads;
// makeCameraOnlyClips checks those.
bool PreviewCompositionBuilder::hasVisibleCameraOnlyClips(const std::vector<EditorTrack>& tracks) {
    return std::any_of(tracks.begin(), tracks.end(), [](const EditorTrack& t) {
        return t.type == TrackType::cameraOnly && t.isVisible && !t.clips.empty();
    });
}

// Counts every kind of visible track, so a zoom or audio clip that ends after the video also
// lengthens the picture in fillToTimelineEnd.
std::vector<double> PreviewCompositionBuilder::clipEndTimes(const std::vector<EditorTrack>& tracks) {
    std::vector<double> out;
    for (const EditorTrack& t : tracks)
        if (t.isVisible)
            for (const EditorClip& c : t.clips)
                out.push_back(c.startTime + c.duration);
    return out;
}

std::vector<EditorClip> PreviewCompositionBuilder::clipsOfTrack(int index,
                                                                const std::vector<EditorTrack>& tracks) {
    // The negative test must come before the cast, which would turn -1 into a huge index.
    if (index < 0 || std::size_t(index) >= tracks.size()) return {};
    return tracks[std::size_t(index)].clips;
}

namespace {

BuildError insertionFailed(const platform::av::AvError& e) {
    return {BuildError::Kind::insertionFailed, e.description()};
}

// The build's state, passed from stage to stage.
struct Build {
    // Refers to the caller's inputs, so a Build must not outlive them.
    const PreviewBuildInputs& in;
    std::shared_ptr<Composition> composition = std::make_shared<Composition>();
    BuildMedia main;
    // Points into the tracks of `in`, whose track list must therefore stay unchanged during the
    // build.
    std::vector<const EditorTrack*> visibleVideo;
    int mainIndex = -1;
    std::vector<EditorClip> mainClips; // sorted by start
    bool wholeRecording = false;
    // videoTrackIDs runs parallel to visibleVideo, main track included; additionalVideoTrackIDs
    // leaves the main track out.
    std::vector<std::int32_t> additionalVideoTrackIDs, videoTrackIDs;
    // Set as soon as a camera track is wanted, before it is known whether its file can be used.
    std::optional<std::int32_t> cameraTrackID;
    QSizeF cameraSize{0, 0};
    // Stays infinite as long as no usable camera file has been found.
    double cameraDuration = std::numeric_limits<double>::infinity();
};

// Track 1: the whole recording, or the main clips with their speeds.
core::Expected<void, BuildError> insertMainClips(Build& b, CompositionTrack& track) {
    if (b.wholeRecording) {
        if (auto r = track.insertTimeRange(b.main.url, {MediaTime::zero(), b.main.durationTime},
                                           MediaTime::zero());
            !r)
            return core::unexpected(insertionFailed(r.error()));
        return {};
    }
    for (const EditorClip& c : b.mainClips) {
        const auto* video = c.clipData.get<timeline::VideoClipData>();
        if (!video || c.clipData.type() != timeline::ClipType::video) continue;
        const double d = safeSeconds(c.duration);
        double length = sourceSeconds(d, c.playbackSpeed);
        // Wrapping the clip in a one-clip track reuses the URL comparison that also picks the main
        // track, so both judge the same file alike.
        const bool fromMain =
            trackContainsVideoSource(EditorTrack{QUuid(), TrackType::video, {c}}, b.main.url);
        QUrl url = b.main.url;
        if (!fromMain) {
            auto other = probeBuildMedia(video->url);
            // Unlike on the further tracks, a file that cannot be probed here is reported as an
            // insertion failure.
            if (!other)
                return core::unexpected(BuildError{BuildError::Kind::insertionFailed, other.error().message});
            if (!other->hasVideo) continue;
            // Cuts the stretch at the end of the other file. A start at or beyond that end leaves
            // nothing, and the clip is left out.
            if (safeSeconds(c.sourceStartTime) + length > other->duration)
                length = other->duration - safeSeconds(c.sourceStartTime);
            if (length <= 0) continue;
            url = video->url;
        }
        const MediaTime at = safeTime(c.startTime);
        const MediaTimeRange source = safeRange(c.sourceStartTime, length);
        if (auto r = track.insertTimeRange(url, source, at); !r)
            return core::unexpected(insertionFailed(r.error()));
        if (!isNormalSpeed(c.playbackSpeed)) {
            // A clamped stretch keeps its speed and ends early.
            const double target =
                fromMain ? d : d * (length / std::max(d * effectiveSpeed(c.playbackSpeed), 0.0001));
            // For a 10 s clip at speed 2 with 12 s left in its own file, the target is 10 * (12 /
            // 20) = 6 s. The floor of 0.0001 keeps the division defined for a clip of zero length.
            track.scaleTimeRange({at, source.duration}, safeTime(target));
        }
    }
    return {};
}

// One further visible video track with the clips of their own files.
core::Expected<void, BuildError> addAdditionalVideoTrack(Composition& composition, std::int32_t id,
                                                         const std::vector<EditorClip>& clips) {
    // The ID was already given out by the caller but no track is created for it, so a lookup of
    // that ID can return null.
    if (clips.empty()) return {};
    CompositionTrack& track = composition.addTrack(id, TrackKind::video);
    for (const EditorClip& c : clipsByStart(clips)) {
        const auto* video = c.clipData.get<timeline::VideoClipData>();
        if (!video || c.clipData.type() != timeline::ClipType::video) continue;
        auto media = probeBuildMedia(video->url);
        if (!media) return core::unexpected(media.error());
        // A file without a picture, or an insertion that fails below, costs just this clip; a
        // failed probe ends the build.
        if (!media->hasVideo) continue;
        const MediaTime at = safeTime(c.startTime);
        const MediaTimeRange source =
            safeRange(c.sourceStartTime, sourceSeconds(c.duration, c.playbackSpeed));
        if (!track.insertTimeRange(video->url, source, at)) continue;
        if (!isNormalSpeed(c.playbackSpeed))
            track.scaleTimeRange({at, source.duration}, safeTime(c.duration));
    }
    return {};
}

// Holds the recording's last frame on track 1 until the last visible clip ends.
void fillToTimelineEnd(Build& b, CompositionTrack& track) {
    const auto ends = PreviewCompositionBuilder::clipEndTimes(b.in.timeline.tracks);
    double e = b.main.duration;
    // With visible clips, their latest end replaces the recording's length, even when it is
    // earlier. A 60 s recording whose clips end at 20 s is not filled up to 60 s.
    if (!ends.empty()) e = *std::max_element(ends.begin(), ends.end());
    // The length reached by all tracks laid so far, further video tracks included; camera and
    // sound are added later.
    const MediaTime c = b.composition->duration();
    if (!(c.seconds() < safeSeconds(e))) return;
    const MediaTime tick(1, composition::compositionTimescale);
    const MediaTime hold = safeTime(safeSeconds(e) - c.seconds());
    // Inserts the last 1/600 s of the recording and stretches it over the hold. If the tracks end
    // at 20 s and the last clip at 25 s, that tick lasts 5 s. Should the insertion fail, the
    // stretch stays empty but the length is still reached.
    if (track.insertTimeRange(b.main.url, {b.main.durationTime - tick, tick}, c))
        track.scaleTimeRange({c, tick}, hold);
    else
        track.insertEmptyTimeRange({c, hold});
}

// Track 2: the camera recording along the main clips (the whole recording when the main
// track plays whole).
void insertCameraClips(Build& b, CompositionTrack& track, const BuildMedia& camera) {
    const MediaTime compositionDuration = b.composition->duration();
    if (b.wholeRecording) {
        // The camera is cut to the length laid so far, held last frame included. A failed
        // insertion is ignored, so the preview goes on without a camera picture.
        const MediaTime d = std::min(camera.durationTime, compositionDuration);
        (void)track.insertTimeRange(camera.url, {MediaTime::zero(), d}, MediaTime::zero());
        return;
    }
    for (const EditorClip& c : b.mainClips) {
        // Without applySpeedToCamera the camera runs at normal speed: a 10 s clip at speed 2 then
        // takes 10 s of camera, not 20, from the same source start.
        const double speed = c.applySpeedToCamera ? c.playbackSpeed : 1.0;
        const double wanted = sourceSeconds(c.duration, speed);
        const double length = std::min(wanted, camera.duration - safeSeconds(c.sourceStartTime));
        // The camera file ends before this clip begins, so the clip has no camera picture; later
        // clips may start earlier in the source and are still tried.
        if (length <= 0) continue;
        const MediaTime at = safeTime(c.startTime);
        const MediaTimeRange source = safeRange(c.sourceStartTime, length);
        if (!track.insertTimeRange(camera.url, source, at)) return; // the rest stays without camera
        if (!isNormalSpeed(speed))
            track.scaleTimeRange({at, source.duration}, safeTime(filledSeconds(c.duration, speed, length)));
    }
}

core::Expected<void, BuildError> cameraStage(Build& b) {
    const auto& in = b.in;
    if (!in.cameraVideoURL) return {};
    // Either use is reason enough for a camera track: the overlay, or a visible track with
    // camera-only clips.
    if (!PreviewCompositionBuilder::hasVisibleCameraOnlyClips(in.timeline.tracks) && !in.showCameraOverlay)
        return {};
    // ID and track come before the probe, so an unusable file leaves an empty track 2 and a
    // cameraSize of zero, which makes makeInstruction switch the overlay off.
    b.cameraTrackID = cameraVideoTrackID;
    CompositionTrack& track = b.composition->addTrack(cameraVideoTrackID, TrackKind::video);
    auto camera = probeBuildMedia(*in.cameraVideoURL);
    if (!camera || !camera->hasVideo) return {}; // no camera media: drawn without camera
    b.cameraSize = camera->displaySize;
    b.cameraDuration = camera->duration;
    insertCameraClips(b, track, *camera);
    return {};
}

// Besides describing the build, this adds the transition track to the composition. It copies from
// the video tracks, so those must be complete before the call.
std::shared_ptr<PreviewVideoCompositionInstruction> makeInstruction(Build& b, int frameRate) {
    const auto& in = b.in;
    const auto& tracks = in.timeline.tracks;
    PreviewInstructionInputs p;
    p.duration = b.composition->duration().seconds();
    p.mainTrackID = mainVideoTrackID;
    const auto cameraOnly = makeCameraOnlyClips(tracks);
    // Checked against the gathered list, which holds matching payloads only; the camera stage
    // looked just for clips on the track.
    if (b.cameraTrackID && (in.showCameraOverlay || !cameraOnly.empty())) p.cameraTrackID = b.cameraTrackID;
    p.showCameraOverlay = in.showCameraOverlay && b.cameraSize.width() > 0 && b.cameraSize.height() > 0;
    p.transformSettings = in.transformSettings;
    p.magicZoomSegments = PreviewCompositionBuilder::effectiveMagicZoomSegments(tracks, in.magicZoomSegments);
    p.backgroundSettings = in.backgroundSettings;
    p.fillToScreen = in.fillToScreen;
    p.additionalVideoTrackIDs = b.additionalVideoTrackIDs;
    p.cameraPositionClips = makeCameraPositionClips(tracks);
    p.faceCenterClips = makeFaceCenterClips(tracks);
    p.cameraOnlyClips = cameraOnly;
    p.cameraZoomClips = makeCameraZoomClips(tracks);
    p.mainVideoZoomClips = makeMainVideoZoomClips(tracks);
    p.colorMode = in.colorMode;
    p.frameRate = frameRate;
    p.isSelfieRecording = in.recordingType == core::RecordingType::cameraOnly;
    timeline::copyFilterChoices(p, in);
    p.allowDirectFrameGeneration = in.allowDirectFrameGeneration;
    auto instruction = std::make_shared<PreviewVideoCompositionInstruction>(std::move(p));

    instruction->mainVideoURL = in.mainVideoURL;
    instruction->cameraVideoURL = in.cameraVideoURL;
    instruction->cameraDuration = b.cameraDuration;
    // The same whole-recording rule as track 1, so the two never disagree.
    std::vector<VideoClipInfo> videoClips;
    // A whole recording of zero length gets no record of its own; the main clips are listed
    // instead.
    const bool placeholder = b.wholeRecording && b.main.duration > 0;
    if (placeholder)
        videoClips.push_back(VideoClipInfo::wholeRecording(b.main.duration));
    else
        for (const EditorClip& c : b.mainClips)
            videoClips.push_back(VideoClipInfo::of(c));
    instruction->setVideoClips(videoClips);
    const auto visibleAudio = visibleAudioTracks(tracks);
    std::vector<VideoClipInfo> audioClips;
    // Only the first visible audio track, the one that cuts track 3, is listed here.
    if (!visibleAudio.empty())
        for (const EditorClip& c : visibleAudio.front()->clips)
            audioClips.push_back(VideoClipInfo::audioOf(c));
    instruction->setAudioClips(audioClips);
    // The timeline still holds its 1 s clip in this case, so the list takes the record with the
    // recording's real length instead.
    if (b.visibleVideo.size() == 1 && placeholder) {
        instruction->allVideoTrackClips = {videoClips};
    } else {
        // One list per visible track, empty ones included, so list positions match the positions
        // in videoTrackIDs.
        for (const EditorTrack* t : b.visibleVideo) {
            std::vector<VideoClipInfo> list;
            for (const EditorClip& c : t->clips)
                list.push_back(VideoClipInfo::of(c));
            instruction->allVideoTrackClips.push_back(std::move(list));
        }
    }
    instruction->videoTrackIDs = b.videoTrackIDs;
    if (instruction->videoTrackIDs.empty()) {
        instruction->videoTrackIDs = {mainVideoTrackID};
        instruction->videoTrackIDs.insert(instruction->videoTrackIDs.end(), b.additionalVideoTrackIDs.begin(),
                                          b.additionalVideoTrackIDs.end());
    }
    // Happens when no video track is visible: the main list then stands alone, paired with track
    // 1.
    if (instruction->allVideoTrackClips.empty()) {
        instruction->allVideoTrackClips = {videoClips};
        instruction->videoTrackIDs = {mainVideoTrackID};
    }
    instruction->prepareAllVideoTrackLookups();

    // Track 4: the first seconds of each transition's incoming clip, as it lies on its own track.
    const auto transitions = makeTransitionClips(tracks);
    // Track 4 exists only when there are transitions, and transitionTrackID is set only then.
    if (!transitions.empty()) {
        instruction->transitionClips = transitions;
        instruction->prepareTransitionLookups();
        instruction->transitionTrackID = transitionVideoTrackID;
        CompositionTrack& t4 = b.composition->addTrack(transitionVideoTrackID, TrackKind::video);
        for (const TransitionClipInfo& t : transitions) {
            // The index counts visible video tracks, the same order as videoTrackIDs; an index
            // outside that list is skipped.
            if (t.incomingTrackIndex < 0 ||
                std::size_t(t.incomingTrackIndex) >= instruction->videoTrackIDs.size())
                continue;
            const CompositionTrack* from =
                b.composition->track(instruction->videoTrackIDs[std::size_t(t.incomingTrackIndex)]);
            if (!from) continue;
            // The incoming clip is copied to an earlier time so that it can be seen under the
            // outgoing one. With a transition at 9-10 s and the next clip starting at 10 s,
            // seconds 10-11 of its track land at 9 on track 4.
            copyTrackRange(*from, safeRange(t.incomingClipTimelineStart, t.duration), t4,
                           safeTime(t.timelineStart));
        }
        // Follows the assignment of transitionTrackID above, which names the track to be added.
        instruction->addTransitionTrackToRequiredSources();
    }
    if (in.cursorRecording) {
        instruction->cursorEvents = timeline::CursorEvent::eventsFromRecording(*in.cursorRecording);
        instruction->cursorImagesFolder = in.cursorImagesFolder;
    }
    instruction->sourceVideoSize = b.main.displaySize;
    if (in.backgroundSettings.type == timeline::BackgroundType::image)
        instruction->cachedBackgroundImage = loadBackgroundImage(in.backgroundSettings);
    return instruction;
}

} // namespace

// The order of the stages matters, since several of them read the composition's current length or
// its existing tracks.
core::Expected<PreviewBuildResult, BuildError>
PreviewCompositionBuilder::buildComposition(const PreviewBuildInputs& in) {
    Build b{in};
    // The project's rate caps the preview's, with 1 as the floor: preview 60 and project 24 give
    // 24, and a project rate of 0 gives 1.
    const int frameRate = std::max(1, std::min(clampedPreviewFrameRate(in.previewFrameRate), in.projectFPS));

    // Start: the main recording's picture, its displayed size and length.
    auto main = probeBuildMedia(in.mainVideoURL);
    if (!main) return core::unexpected(main.error());
    if (!main->hasVideo) return core::unexpected(BuildError{BuildError::Kind::noVideoTrack, {}});
    b.main = *main;
    CompositionTrack& track1 = b.composition->addTrack(mainVideoTrackID, TrackKind::video);

    // Main video.
    b.visibleVideo = visibleVideoTracks(in.timeline.tracks);
    b.mainIndex = mainVideoTrackIndex(b.visibleVideo, in.mainVideoURL);
    if (b.mainIndex >= 0) b.mainClips = clipsByStart(b.visibleVideo[std::size_t(b.mainIndex)]->clips);
    // Decided once and kept in the Build, so the main track, the camera and the instruction follow
    // the same choice.
    b.wholeRecording = usesWholeRecording(b.mainClips, b.main.duration);
    if (auto r = insertMainClips(b, track1); !r) return core::unexpected(r.error());

    // Further video tracks, numbered 10, 11, ... in timeline order.
    std::vector<std::int32_t> ids(b.visibleVideo.size(), 0);
    // IDs are stored by position among the visible tracks. With three of them and the main one
    // second, the result is 10, 1, 11.
    if (b.mainIndex >= 0) ids[std::size_t(b.mainIndex)] = mainVideoTrackID;
    std::int32_t next = additionalVideoTrackStartID;
    for (std::size_t i = 0; i < b.visibleVideo.size(); ++i) {
        if (int(i) == b.mainIndex) continue;
        ids[i] = next++;
        b.additionalVideoTrackIDs.push_back(ids[i]);
        if (auto r = addAdditionalVideoTrack(*b.composition, ids[i], b.visibleVideo[i]->clips); !r)
            return core::unexpected(r.error());
    }
    b.videoTrackIDs = ids;

    // Must precede the camera stage, which limits a whole camera recording to the composition's
    // length.
    fillToTimelineEnd(b, track1);
    if (auto r = cameraStage(b); !r) return core::unexpected(r.error());

    PreviewBuildResult result;
    const QSizeF canvas = canvasSize(in.outputAspectRatio, b.main.displaySize);
    // The short side follows previewHeight but is capped at 480.
    result.videoComposition.renderSize =
        renderSize(canvas, in.previewScale, std::min(in.previewHeight, 480.0));
    result.videoComposition.frameRate = frameRate;
    result.videoComposition.instruction = makeInstruction(b, frameRate);
    // Made from the finished preview instruction, so both describe the same clips and tracks.
    result.videoComposition.compositorInstruction = makeCompositorInstruction(
        in, *result.videoComposition.instruction, result.videoComposition.renderSize);

    // Runs after the instruction was made, so the instruction's duration is measured without the
    // audio tracks.
    if (auto r = addAudioTracks(*b.composition, in); !r) return core::unexpected(r.error());
    // Reads the audio tracks' IDs from the composition, which is why the mix comes last.
    result.audioMix = buildAudioMix(*b.composition, in.timeline.tracks);
    result.composition = b.composition;
    // Reports the full canvas, not the reduced render size.
    result.videoSize = canvas;
    result.mainVideoDuration = b.main.duration;
    return result;
}

} // namespace zavoro::preview
