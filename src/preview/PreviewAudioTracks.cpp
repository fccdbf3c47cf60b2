/*
 * Lays the sound of the timeline into the composition: first track 3 from one chosen source file,
 * then a track for each later visible audio track that holds clips. Both paths sort clips by start
 * and place them through the same insertion helper, which cuts them to the file's length and
 * applies their speed. A file that cannot be probed ends the build with its error, whereas one
 * without sound adds nothing.
 */
#include "preview/PreviewAudioTracks.h"

#include "preview/PreviewBuildMedia.h"

#include <algorithm>

namespace zavoro::preview {

using composition::CompositionTrack;
using composition::TrackKind;

namespace {

// Inserts `clip` from `media`, no more than the file holds, scaled to the part of the clip
// it fills when it plays at another speed. Insertion failures leave the clip out.
void insertAudioClip(CompositionTrack& track, const BuildMedia& media, const EditorClip& clip) {
    const double wanted = sourceSeconds(clip.duration, clip.playbackSpeed);
    // A 10 s clip at speed 2 wants 20 s; starting at source 4 in a 16 s file it gets 12 s, which
    // fill 6 s of the timeline.
    const double length = std::min(wanted, media.duration - safeSeconds(clip.sourceStartTime));
    if (length <= 0) return;
    const MediaTime at = safeTime(clip.startTime);
    const MediaTimeRange source = safeRange(clip.sourceStartTime, length);
    if (!track.insertTimeRange(media.url, source, at)) return;
    if (!isNormalSpeed(clip.playbackSpeed))
        track.scaleTimeRange({at, source.duration},
                             safeTime(filledSeconds(clip.duration, clip.playbackSpeed, length)));
}

core::Expected<void, BuildError> addPrimaryAudioTrack(composition::Composition& composition,
                                                      const QUrl& source,
                                                      const std::vector<EditorTrack>& tracks) {
    // The track is added before the source is probed, so a silent or soundless timeline still has
    // track 3, only empty.
    CompositionTrack& track = composition.addTrack(audioTrackID, TrackKind::audio);
    auto media = probeBuildMedia(source);
    if (!media) return core::unexpected(media.error());
    if (!media->hasAudio) return {};
    switch (primaryAudio(tracks)) {
    case PrimaryAudio::silent:
        return {};
    case PrimaryAudio::wholeSource:
        (void)track.insertTimeRange(source, {MediaTime::zero(), media->durationTime}, MediaTime::zero());
        return {};
    // This case means that a first visible audio track exists and holds clips, which is what makes
    // front() valid.
    case PrimaryAudio::clips:
        for (const EditorClip& c : clipsByStart(visibleAudioTracks(tracks).front()->clips))
            insertAudioClip(track, *media, c);
        return {};
    }
    return {};
}

core::Expected<void, BuildError> addAdditionalAudioTrack(composition::Composition& composition,
                                                         std::int32_t id,
                                                         const std::vector<EditorClip>& clips) {
    // An empty timeline track gets no composition track, though its number stays used up.
    if (clips.empty()) return {};
    CompositionTrack& track = composition.addTrack(id, TrackKind::audio);
    for (const EditorClip& c : clipsByStart(clips)) {
        const auto* audio = c.clipData.get<timeline::AudioClipData>();
        if (!audio || c.clipData.type() != timeline::ClipType::audio) continue;
        auto media = probeBuildMedia(audio->url);
        if (!media) return core::unexpected(media.error());
        if (!media->hasAudio) continue;
        insertAudioClip(track, *media, c);
    }
    return {};
}

} // namespace

core::Expected<void, BuildError> addAudioTracks(composition::Composition& composition,
                                                const PreviewBuildInputs& in) {
    // The microphone file is chosen only when it is given and camera audio is enabled; otherwise
    // the main recording supplies the sound.
    const QUrl source =
        in.microphoneAudioURL && in.cameraAudioEnabled ? *in.microphoneAudioURL : in.mainVideoURL;
    if (auto r = addPrimaryAudioTrack(composition, source, in.timeline.tracks); !r) return r;
    for (const AudioTrackPairing& p : audioTrackPairings(in.timeline.tracks)) {
        // The first pairing is track 3, already filled above from the chosen source.
        if (p.trackID == audioTrackID) continue;
        if (auto r = addAdditionalAudioTrack(composition, p.trackID, p.track->clips); !r) return r;
    }
    return {};
}

} // namespace zavoro::preview
