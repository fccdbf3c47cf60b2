/*
 * Copies an edited project into one self-contained context and answers questions about it: how
 * long the content runs, whether there is any, which video track is the main one and where
 * transitions lie. ExportContext::make walks the timeline once, sorting clips of visible tracks
 * into per-kind lists, and then lays the project's settings over the copied transform. The
 * timeline and project pointers are read only during that call and are not stored. The queries
 * afterwards work on the copied lists alone, so they reflect the visibility and mute state at the
 * time of make.
 */
#include "export/ExportContext.h"

#include "preview/CompositionRules.h"
#include "project/Project.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cmath>

namespace zavoro::exporting {

using timeline::TrackType;

// Compares cleaned path text without touching the disk, so a symbolic link and its target count as
// different files. An empty path matches nothing, not even another empty one.
bool sameFile(const QString& a, const QString& b) {
    return !a.isEmpty() && QDir::cleanPath(a) == QDir::cleanPath(b);
}

QString clipPath(const QUrl& url) {
    return url.isLocalFile() ? url.toLocalFile() : QString();
}

std::vector<EditorClip> sortedByStart(std::vector<EditorClip> clips) {
    std::stable_sort(clips.begin(), clips.end(),
                     [](const EditorClip& a, const EditorClip& b) { return a.startTime < b.startTime; });
    return clips;
}

bool ExportContext::trackContainsVideoSource(const timeline::EditorTrack& track, const QString& path) {
    return preview::trackContainsVideoSource(track, QUrl::fromLocalFile(path));
}

// The index counts within the given list, not within the whole timeline; make passes only the
// visible video tracks. The first match wins.
std::optional<int> ExportContext::findMainVideoTrack(const std::vector<const timeline::EditorTrack*>& tracks,
                                                     const QString& path) {
    for (std::size_t i = 0; i < tracks.size(); ++i)
        if (trackContainsVideoSource(*tracks[i], path)) return int(i);
    return std::nullopt;
}

namespace {

// Files a clip with the clips of its kind: the overlays and timed states with their payloads,
// the sound of an unmuted track; the video clips come whole with their tracks.
void appendByKind(ExportContext& c, const EditorClip& clip, bool muted) {
    // withKind turns the run-time type into the compile-time K, so each kind lands in its own
    // typed list. A clip whose payload is not of its kind is dropped. Muting affects audio clips
    // only: overlays on a muted track are still drawn.
    timeline::withKind(clip.clipData.type(), [&]<ClipType K>() {
        if constexpr (timeline::drawnFromClips(K)) {
            if (const auto* d = clip.clipData.as<K>()) c.clips.of<K>().push_back({clip, *d});
        } else if constexpr (K == ClipType::audio) {
            if (!muted) c.audioClips.push_back(clip);
        }
    });
}

// The kinds drawn from their clips whose clips extend the content of an export; the others
// (shapes, the camera's position, the face centre, the zooms) never lengthen it.
constexpr std::array contentKinds{ClipType::text, ClipType::subtitle, ClipType::blur, ClipType::faceBlur,
                                  ClipType::cameraOnly};

} // namespace

ExportContext ExportContext::make(const ExportContextInputs& in) {
    ExportContext c;
    c.mainVideoURL = in.mainVideoURL;
    c.cameraVideoURL = in.cameraVideoURL;
    c.microphoneAudioURL = in.microphoneAudioURL;
    c.backgroundSettings = in.backgroundSettings;
    c.transformSettings = in.transformSettings;
    c.magicZoomSegments = in.magicZoomSegments;
    c.showCameraOverlay = in.showCameraOverlay;
    c.cameraAudioEnabled = in.cameraAudioEnabled;
    c.duration = in.duration;
    c.cursorRecording = in.cursorRecording;
    c.cursorImagesFolder = in.cursorImagesFolder;

    if (in.timeline) {
        const auto& tracks = in.timeline->tracks;
        // Two flags per kind tell "no such track" from "all such tracks hidden", which are treated
        // differently after the loop.
        bool anyZoom = false, zoomVisible = false, anyAudio = false, audioVisible = false;
        std::vector<const timeline::EditorTrack*> video;
        for (const timeline::EditorTrack& t : tracks) {
            if (t.type == TrackType::magicZoom) {
                anyZoom = true;
                zoomVisible = zoomVisible || t.isVisible;
            }
            if (t.type == TrackType::audio) {
                anyAudio = true;
                audioVisible = audioVisible || t.isVisible;
            }
            // Has to come after the flags above, which must count hidden tracks too.
            if (!t.isVisible) continue;
            if (t.type == TrackType::video) {
                // Both lists grow together, so an index found in video is also valid in
                // allVideoTracks.
                video.push_back(&t);
                c.allVideoTracks.push_back(t.clips);
            }
            if (t.type == TrackType::audio)
                c.allAudioTracks.push_back(t.isMuted ? std::vector<EditorClip>{} : t.clips);
            for (const EditorClip& clip : t.clips)
                appendByKind(c, clip, t.isMuted);
        }
        // Segments are dropped only when zoom tracks exist and all are hidden. A timeline without
        // a zoom track keeps the segments from the inputs.
        if (anyZoom && !zoomVisible) c.magicZoomSegments.clear();
        c.hasAudioTracks = preview::primaryAudio(tracks) != preview::PrimaryAudio::wholeSource;
        c.isAudioTrackVisible = !anyAudio || audioVisible;
        // Without a match both fields stay empty, and resolvedMainVideoTrackIndex falls back to
        // track 0.
        if (auto m = findMainVideoTrack(video, in.mainVideoURL)) {
            c.mainVideoTrackIndex = *m;
            c.videoClips = video[std::size_t(*m)]->clips;
        }
    }
    if (in.project) {
        // Changes the transform copied from the inputs above, so it has to run after that copy.
        const timeline::TransformSettings fromProject =
            transformSettingsFromProject(*in.project, in.cameraFallbacks);
        timeline::applyVideoClipSettings(c.transformSettings,
                                         timeline::VideoClipSettings::fromTransformSettings(fromProject));
        c.projectFPS = in.project->fps();
        c.isSelfieRecording = in.project->recordingKind() == core::RecordingType::cameraOnly;
    }
    return c;
}

double ExportContext::contentDuration() const {
    // Starting from the given duration means clips can lengthen the result but never shorten it:
    // with a duration of 10, a clip at 8 lasting 5 gives 13. Audio clips of muted tracks are not
    // in audioClips and so add nothing.
    double end = duration;
    auto extend = [&end](const EditorClip& c) {
        const double e = c.startTime + c.duration;
        if (std::isfinite(e)) end = std::max(end, e); // a clip with a non-finite time extends nothing
    };
    for (const auto& t : allVideoTracks)
        for (const EditorClip& c : t)
            extend(c);
    for (const EditorClip& c : audioClips)
        extend(c);
    compositing::forEachDrawnKind(clips, [&]<ClipType K>(const auto& list) {
        if constexpr (std::ranges::find(contentKinds, K) != contentKinds.end())
            for (const auto& p : list)
                extend(p.clip);
    });
    return end;
}

// Shapes count as content here although they do not lengthen the export; zooms and the other kinds
// outside contentKinds do not count. A context made without a timeline has empty lists and also
// gives true, so the caller has to tell that case apart.
bool ExportContext::holdsNothing() const {
    if (!audioClips.empty()) return false;
    for (const auto& t : allVideoTracks)
        if (!t.empty()) return false;
    bool drawn = false;
    compositing::forEachDrawnKind(clips, [&]<ClipType K>(const auto& list) {
        if constexpr (K == ClipType::shape || std::ranges::find(contentKinds, K) != contentKinds.end())
            drawn = drawn || !list.empty();
    });
    return !drawn;
}

std::optional<int> ExportContext::resolvedMainVideoTrackIndex() const {
    if (allVideoTracks.empty()) return std::nullopt;
    // Clamps into range: with two tracks, -1 becomes 0 and 5 becomes 1.
    int m = mainVideoTrackIndex.value_or(0);
    if (m < 0) m = 0;
    return std::min(m, int(allVideoTracks.size()) - 1);
}

std::vector<TransitionClipInfo> collectVideoTransitions(const std::vector<std::vector<EditorClip>>& tracks) {
    std::vector<TransitionClipInfo> out;
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        const std::vector<EditorClip> clips = sortedByStart(tracks[i]);
        for (std::size_t k = 1; k < clips.size(); ++k) {
            const EditorClip& a = clips[k - 1];
            const EditorClip& b = clips[k];
            // Both sides must agree: an out transition on the earlier clip and an in transition on
            // the later one. Neighbours are taken from the sorted list of all kinds, so a
            // non-video clip between two video clips breaks the pair.
            if (!a.outTransition || !b.inTransition || a.clipData.type() != ClipType::video ||
                b.clipData.type() != ClipType::video)
                continue;
            TransitionClipInfo t;
            // The outgoing clip alone sets the time, length and type. A clip at 2 lasting 5 with a
            // transition of 1 starts it at 6; at speed 2 from source second 3, its source ends at
            // 5 * 2 + 3 = 13.
            t.timelineStart = a.startTime + a.duration - a.outTransition->duration;
            t.duration = a.outTransition->duration;
            t.type = a.outTransition->type;
            t.incomingTrackIndex = int(i);
            t.incomingClipTimelineStart = b.startTime;
            t.outgoingClipSourceEnd = a.duration * a.playbackSpeed + a.sourceStartTime;
            t.incomingClipSourceStart = b.sourceStartTime;
            out.push_back(t);
        }
    }
    return out;
}

} // namespace zavoro::exporting
