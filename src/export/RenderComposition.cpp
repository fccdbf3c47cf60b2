/*
 * Lays the timeline out as composition tracks made of ranges of the source files, then builds the
 * instruction that tells the compositor how to draw them. The tracks come first because the
 * instruction names them by ID; the transition track comes last because it copies ranges already
 * laid on the others. Clips are cut to what their file holds, by the lengths ExportSources keeps.
 * Only failing to insert the whole recording stops the build: another range that cannot be placed
 * is left out.
 */
#include "export/RenderComposition.h"

#include "compositing/ClipZoom.h"
#include "export/ClipTiming.h"
#include "preview/PreviewBuildMedia.h"
#include "timeline/EnhancementSettings.h"

#include <algorithm>

namespace zavoro::exporting {

using composition::compositionTime;
using composition::CompositionTrack;
using composition::MediaTime;
using composition::TrackKind;

namespace {

struct Source {
    QString path;
    double length = 0;
};

// The file a video clip plays and its length: the current main recording for the main one's
// clips; none for a file without picture.
std::optional<Source> sourceOf(const RenderInputs& in, ExportSources& sources, const QString& path) {
    // Clips name the recording by its own path, while the frames must come from the current file,
    // which may be a normalised copy elsewhere.
    if (sameFile(path, in.context->mainVideoURL)) return Source{in.mainVideoPath, in.duration};
    const std::optional<double> length = sources.videoLength(path);
    if (!length) return std::nullopt;
    return Source{path, *length};
}

// Lays a video clip onto a track; a clip that shows nothing of its file is left out.
void placeVideoClip(CompositionTrack& track, const EditorClip& clip, const RenderInputs& in,
                    ExportSources& sources) {
    const auto* v = clip.clipData.get<timeline::VideoClipData>();
    if (!v || clip.clipData.type() != timeline::ClipType::video) return;
    const std::optional<ClipTiming> t = clipTiming(clip);
    if (!t) return;
    const std::optional<Source> src = sourceOf(in, sources, clipPath(v->url));
    if (!src || t->sourceStart >= src->length) return;
    const double wanted = t->sourceLength();
    // A clip that wants 10 s from second 4 of a 12 s file gets 8 s.
    const double take = std::min(wanted, src->length - t->sourceStart);
    const MediaTime len = compositionTime(take);
    // A tiny take can round to no length at all in composition time; the negation also refuses
    // NaN.
    if (!(take > 0) || len.value() <= 0) return;
    const MediaTime at = compositionTime(t->start);
    if (!track.insertTimeRange(QUrl::fromLocalFile(src->path), {compositionTime(t->sourceStart), len}, at))
        return;
    // The range goes in at the file's own speed and is then scaled to its share of the clip's
    // time. If a 5 s clip wanted 10 s and got 8, it is scaled to 5 × 0.8 = 4 s: the speed holds
    // and the rest of the slot stays unfilled, rather than the picture slowing down.
    if (!isNormalSpeed(t->speed))
        track.scaleTimeRange({at, len}, compositionTime(t->duration * (take / wanted)));
}

// A clip over the full recording from its start, for an instruction whose timeline shows the
// recording whole. It names the recording's own path, not a normalised copy.
EditorClip wholeRecordingClip(const ExportContext& context, double seconds) {
    EditorClip c;
    c.name = "Main Video";
    c.duration = seconds;
    c.sourceDuration = seconds;
    c.clipData = timeline::ClipData::video(QUrl::fromLocalFile(context.mainVideoURL));
    return c;
}

} // namespace

double renderDurationOf(const ExportContext& context, double recordingSeconds) {
    const double duration = safeSeconds(recordingSeconds);
    // Shown whole, a 60 s recording renders 75 s on a 75 s timeline and still 60 s on a 50 s one.
    return preview::usesWholeRecording(context.videoClips, duration)
               ? std::max(safeSeconds(context.duration), duration)
               : safeSeconds(context.contentDuration());
}

core::Expected<RenderComposition, ExportError> buildRenderComposition(const RenderInputs& in,
                                                                      ExportSources& sources) {
    const ExportContext& cx = *in.context;
    const ExportConfiguration& cfg = *in.configuration;
    RenderComposition rc;
    const double duration = safeSeconds(in.duration);
    rc.wholeRecording = preview::usesWholeRecording(cx.videoClips, duration);
    rc.renderDuration = renderDurationOf(cx, in.duration);
    const MediaTime render = compositionTime(rc.renderDuration);
    const MediaTime mainLength = MediaTime::fromSecondsRounded(duration, 600000);

    CompositionTrack& main = rc.composition.addTrack(mainTrackID, TrackKind::video);
    const QUrl mainUrl = QUrl::fromLocalFile(in.mainVideoPath);
    if (rc.wholeRecording) {
        // The render is at least as long as the recording here, so the minimum only absorbs a
        // rounding difference between the two time conversions.
        if (auto r = main.insertTimeRange(mainUrl, {MediaTime::zero(), std::min(mainLength, render)},
                                          MediaTime::zero());
            !r)
            return core::unexpected(ExportError::media(r.error()));
    } else {
        for (const EditorClip& c : sortedByStart(cx.videoClips))
            placeVideoClip(main, c, in, sources);
    }
    // the recording's last frame holds to the end of the render
    if (main.duration() < render) {
        // The gap and its start are both taken before the insert below, which lengthens the track.
        const MediaTime gap = render - main.duration();
        const MediaTime at = main.duration();
        const MediaTime frame(1, 600);
        // A slice of 1/600 s from the recording's end is stretched over the gap: for 10 s of
        // picture in a 12 s render, it is laid at 10 s and scaled to 2 s. A recording no longer
        // than the slice, or a failed insert, leaves the gap empty instead.
        if (mainLength > frame && main.insertTimeRange(mainUrl, {mainLength - frame, frame}, at))
            main.scaleTimeRange({at, frame}, gap);
        else
            main.insertEmptyTimeRange({at, gap});
    }

    // Clips that show only the camera need its track even when the overlay is switched off.
    if (in.cameraPath && (cx.showCameraOverlay || !cx.clips.of<ClipType::cameraOnly>().empty())) {
        const ExportSources::Description& info = sources.describe(*in.cameraPath);
        if (info && info->firstVideo()) {
            CompositionTrack& cam = rc.composition.addTrack(cameraTrackID, TrackKind::video);
            rc.cameraTrack = cameraTrackID;
            const QUrl camUrl = QUrl::fromLocalFile(*in.cameraPath);
            const double camLength = info->duration.seconds();
            if (!cx.videoClips.empty()) {
                for (const EditorClip& c : sortedByStart(cx.videoClips)) {
                    const std::optional<ClipTiming> t = clipTiming(c);
                    if (!t) continue;
                    // The camera starts where the main clip does in its source, but may keep its
                    // natural speed: under a 4 s clip at speed 2 it uses 8 s of its file when it
                    // follows the speed, else 4 s.
                    const double speed = c.applySpeedToCamera ? t->speed : 1.0;
                    const double take = std::min(t->duration * speed, camLength - t->sourceStart);
                    const MediaTime len = compositionTime(take);
                    if (!(take > 0) || len.value() <= 0) continue;
                    const MediaTime at = compositionTime(t->start);
                    if (cam.insertTimeRange(camUrl, {compositionTime(t->sourceStart), len}, at) &&
                        !isNormalSpeed(speed))
                        cam.scaleTimeRange({at, len},
                                           compositionTime(filledSeconds(t->duration, speed, take)));
                }
            } else {
                (void)cam.insertTimeRange(camUrl,
                                          {MediaTime::zero(), std::min(compositionTime(camLength), render)},
                                          MediaTime::zero());
            }
        }
    }

    const std::optional<int> m = cx.resolvedMainVideoTrackIndex();
    if (m) rc.videoTrackIDByIndex[*m] = mainTrackID;
    int k = 0;
    for (int i = 0; i < int(cx.allVideoTracks.size()); ++i) {
        // The main track's clips are already laid on mainTrackID. The others are numbered without
        // a hole: with the main track at index 1 of three, index 0 gets ID 10 and index 2 gets 11.
        // With no main index resolved, every track gets such an ID.
        if (m && i == *m) continue;
        const int id = firstAdditionalTrackID + k++;
        rc.additionalTrackIDs.push_back(id);
        rc.videoTrackIDByIndex[i] = id;
        CompositionTrack& t = rc.composition.addTrack(id, TrackKind::video);
        for (const EditorClip& c : sortedByStart(cx.allVideoTracks[std::size_t(i)]))
            placeVideoClip(t, c, in, sources);
    }

    // The instruction.
    compositing::ExportInstructionInputs e;
    e.duration = rc.renderDuration;
    if (rc.cameraTrack) e.cameraTrackID = rc.cameraTrack;
    e.requiredSourceTrackIDs.push_back(mainTrackID);
    if (rc.cameraTrack) e.requiredSourceTrackIDs.push_back(rc.cameraTrack);
    for (int id : rc.additionalTrackIDs)
        e.requiredSourceTrackIDs.push_back(id);
    e.transformSettings = cx.transformSettings;
    e.backgroundSettings = cx.backgroundSettings;
    // An override that is present but empty still replaces the context's segments, leaving none.
    e.magicZoomSegments = in.magicZoomSegmentsOverride ? *in.magicZoomSegmentsOverride : cx.magicZoomSegments;
    e.clips = cx.clips;
    // Covers an empty timeline too, where the instruction would otherwise have no main clip to
    // draw.
    const bool placeholder = rc.wholeRecording && cx.videoClips.size() <= 1;
    e.videoClips = placeholder ? std::vector<EditorClip>{wholeRecordingClip(cx, duration)} : cx.videoClips;
    e.showCameraOverlay = cx.showCameraOverlay;
    e.outputSize = QSizeF(in.outputSize);
    e.videoSize = in.videoSize;
    e.fillToScreen = cfg.fillToScreen;
    timeline::copyFilterChoices(e, cfg);
    // the colour mode really rendered: H.264 is SDR throughout, also when HDR was chosen
    e.colorMode = cfg.effectiveColorMode();
    e.isSelfieRecording = cx.isSelfieRecording;
    // Copied now because e is moved from on the next line.
    const std::vector<EditorClip> mainClips = e.videoClips;
    auto instruction = std::make_shared<compositing::ExportVideoCompositionInstruction>(std::move(e));

    // A single track uses mainClips, so that the placeholder clip appears here as well. In the
    // other branch the clip lists and the track IDs stay parallel, one ID per timeline index; the
    // transitions below use incomingTrackIndex to look up an ID and depend on that.
    if ((rc.wholeRecording && cx.allVideoTracks.size() == 1) || cx.allVideoTracks.empty()) {
        instruction->allVideoTrackClips = {mainClips};
        instruction->videoTrackIDs = {mainTrackID};
    } else {
        instruction->allVideoTrackClips = cx.allVideoTracks;
        for (int i = 0; i < int(cx.allVideoTracks.size()); ++i)
            if (auto it = rc.videoTrackIDByIndex.find(i); it != rc.videoTrackIDByIndex.end())
                instruction->videoTrackIDs.push_back(it->second);
    }
    instruction->prepareAllVideoTrackLookups();
    // The recording's own path, as its clips name it, even when the frames are read from a
    // normalised copy.
    instruction->mainVideoURL = QUrl::fromLocalFile(cx.mainVideoURL);
    if (cx.cameraVideoURL) instruction->cameraVideoURL = QUrl::fromLocalFile(*cx.cameraVideoURL);

    const std::vector<TransitionClipInfo> transitions =
        collectVideoTransitions(instruction->allVideoTrackClips);
    if (!transitions.empty()) {
        CompositionTrack& tt = rc.composition.addTrack(transitionTrackID, TrackKind::video);
        instruction->transitionTrackID = transitionTrackID;
        for (const TransitionClipInfo& t : transitions) {
            // An index out of range, a missing track or a zero length skips only the copy; the
            // transition itself stays in the list given to the instruction.
            if (t.incomingTrackIndex < 0 || t.incomingTrackIndex >= int(instruction->videoTrackIDs.size()))
                continue;
            const CompositionTrack* from =
                rc.composition.track(instruction->videoTrackIDs[std::size_t(t.incomingTrackIndex)]);
            const MediaTime len = preview::safeTime(t.duration);
            if (!from || len.value() <= 0) continue;
            // Copies the opening of the incoming clip as it was laid on its track, and places it
            // at the transition's start, so that its pictures can be read there beside those of
            // the other tracks.
            preview::copyTrackRange(*from, {preview::safeTime(t.incomingClipTimelineStart), len}, tt,
                                    preview::safeTime(t.timelineStart));
        }
        // The render pass reads only the tracks listed as required sources, so the frames copied
        // above would not reach the compositor without this. The track's ID has to be set before.
        instruction->addTransitionTrackToRequiredSources();
        instruction->transitionClips = transitions;
        instruction->prepareTransitionLookups();
    }
    if (cx.cursorRecording) {
        instruction->cursorEvents = timeline::CursorEvent::eventsFromRecording(*cx.cursorRecording);
        if (cx.cursorImagesFolder)
            instruction->cursorImagesFolder = QUrl::fromLocalFile(*cx.cursorImagesFolder);
    }
    rc.instruction = std::move(instruction);
    return rc;
}

} // namespace zavoro::exporting
