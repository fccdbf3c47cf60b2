/*
 * Flattens timeline clips into the small records that the preview instruction holds. The camera,
 * face and zoom lists share one template that filters by track type, visibility and payload and
 * then sorts; the public functions only name the kinds and map the fields. Transitions are found
 * separately, track by track, because they need pairs of neighbouring clips and the index of the
 * track they lie on.
 */
#include "preview/PreviewClipLists.h"

#include "compositing/BackgroundPicture.h"
#include "preview/CompositionRules.h"

#include <algorithm>

namespace zavoro::preview {

using timeline::ClipType;
using timeline::EditorClip;
using timeline::EditorTrack;
using timeline::TrackType;

namespace {

// Each clip of the visible tracks of `kind` whose payload is of `clipType`, made into a
// record by `make`, sorted stably by start.
template <class Info, class Data, class Make>
std::vector<Info> kindList(const std::vector<EditorTrack>& tracks, TrackType kind, ClipType clipType,
                           Make make) {
    std::vector<Info> out;
    for (const EditorTrack& t : tracks) {
        if (t.type != kind || !t.isVisible) continue;
        for (const EditorClip& c : t.clips)
            if (const Data* d = c.clipData.get<Data>(); d && c.clipData.type() == clipType)
                out.push_back(make(c, *d));
    }
    // Clips of several tracks of one kind are merged here. With equal starts, the clip from the
    // earlier track stays first.
    std::stable_sort(out.begin(), out.end(),
                     [](const Info& a, const Info& b) { return a.startTime < b.startTime; });
    return out;
}

// Camera zoom and main video zoom carry the same payload type, so the clip type check is what
// keeps the two lists apart.
std::vector<CameraZoomClipInfo> zoomList(const std::vector<EditorTrack>& tracks, TrackType kind,
                                         ClipType clipType) {
    return kindList<CameraZoomClipInfo, timeline::CameraZoomClipData>(
        tracks, kind, clipType, [](const EditorClip& c, const timeline::CameraZoomClipData& d) {
            return CameraZoomClipInfo{c.startTime, c.duration, d.targetScale, d.animationDuration, d.easing};
        });
}

} // namespace

std::vector<CameraPositionClipInfo> makeCameraPositionClips(const std::vector<EditorTrack>& tracks) {
    return kindList<CameraPositionClipInfo, timeline::CameraPositionClipData>(
        tracks, TrackType::cameraPosition, ClipType::cameraPosition,
        [](const EditorClip& c, const timeline::CameraPositionClipData& d) {
            return CameraPositionClipInfo{c.startTime,         d.positionX, d.positionY,
                                          d.animationDuration, d.easing,    d.transitionType};
        });
}

std::vector<FaceCenterClipInfo> makeFaceCenterClips(const std::vector<EditorTrack>& tracks) {
    return kindList<FaceCenterClipInfo, timeline::FaceCenterClipData>(
        tracks, TrackType::faceCenter, ClipType::faceCenter,
        [](const EditorClip& c, const timeline::FaceCenterClipData& d) {
            return FaceCenterClipInfo{c.startTime, c.duration,          d.offsetX,
                                      d.offsetY,   d.animationDuration, d.easing};
        });
}

// Copies the whole payload into the record, ramps included, instead of picking single values.
std::vector<CameraOnlyClipInfo> makeCameraOnlyClips(const std::vector<EditorTrack>& tracks) {
    return kindList<CameraOnlyClipInfo, timeline::CameraOnlyClipData>(
        tracks, TrackType::cameraOnly, ClipType::cameraOnly,
        [](const EditorClip& c, const timeline::CameraOnlyClipData& d) {
            return CameraOnlyClipInfo{c.startTime, c.duration, d};
        });
}

std::vector<CameraZoomClipInfo> makeCameraZoomClips(const std::vector<EditorTrack>& tracks) {
    return zoomList(tracks, TrackType::cameraZoom, ClipType::cameraZoom);
}

std::vector<CameraZoomClipInfo> makeMainVideoZoomClips(const std::vector<EditorTrack>& tracks) {
    return zoomList(tracks, TrackType::videoZoom, ClipType::videoZoom);
}

std::vector<TransitionClipInfo> makeTransitionClips(const std::vector<EditorTrack>& tracks) {
    std::vector<TransitionClipInfo> out;
    // Index among the visible video tracks, in the order visibleVideoTracks gives them.
    // makeInstruction uses it to look up the composition track ID, so both must count the same
    // tracks.
    std::int64_t n = 0;
    for (const EditorTrack& t : tracks) {
        if (t.type != TrackType::video || !t.isVisible) continue;
        const std::vector<EditorClip> clips = clipsByStart(t.clips);
        // Neighbours are clips next to each other in start order, so a track with fewer than two
        // clips yields nothing.
        for (std::size_t i = 1; i < clips.size(); ++i) {
            const EditorClip& a = clips[i - 1];
            const EditorClip& b = clips[i];
            // Both sides must agree: the earlier clip needs an outgoing transition and the later
            // one an incoming one. Length and type are then read from the outgoing side.
            if (!a.outTransition || !b.inTransition) continue;
            if (a.clipData.type() != ClipType::video || b.clipData.type() != ClipType::video) continue;
            const double d = a.outTransition->duration;
            // The transition takes the last d seconds of the outgoing clip: a clip at 4 s lasting
            // 6 s with a 1 s transition starts it at 9 s. If that clip begins at source 2 with
            // speed 2, its source end is 2 + 6 * 2 = 14.
            out.push_back({a.startTime + a.duration - d, d, a.outTransition->type, n, b.startTime,
                           a.sourceStartTime + a.duration * a.playbackSpeed, b.sourceStartTime});
        }
        // Counts up for visible tracks without transitions as well, which keeps the index in step
        // with the track list.
        ++n;
    }
    return out;
}

std::optional<QImage> loadBackgroundImage(const timeline::BackgroundSettings& settings) {
    return compositing::loadBackgroundPicture(settings);
}

} // namespace zavoro::preview
