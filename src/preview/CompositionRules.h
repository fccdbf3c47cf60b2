#pragma once
// The rules that turn a timeline into composition tracks the same way for the preview and
// for the export: what counts as normal speed, when the main recording goes in whole, how
// timeline seconds are made safe before they become media times, which audio source the
// primary audio track plays, and which timeline track shapes the volume of which
// composition audio track (by track ID, never by position).

#include "composition/CompositionTime.h"
#include "timeline/EditorTimeline.h"

#include <QUrl>

#include <cstdint>
#include <vector>

namespace zavoro::preview {

using composition::MediaTime;
using composition::MediaTimeRange;
using timeline::EditorClip;
using timeline::EditorTrack;

// Fixed composition track IDs of a built composition.
inline constexpr std::int32_t mainVideoTrackID = 1;
inline constexpr std::int32_t cameraVideoTrackID = 2;
inline constexpr std::int32_t audioTrackID = 3;
inline constexpr std::int32_t transitionVideoTrackID = 4;
inline constexpr std::int32_t additionalVideoTrackStartID = 10;
inline constexpr std::int32_t additionalAudioTrackStartID = 100;

// --- Speed -------------------------------------------------------------------------------
// A speed within 0.01 of 1 plays as normal speed: its clip takes exactly its duration of
// source and is looked up with speed 1, so nothing drifts. A speed that is not a finite
// positive number also plays as normal speed.
bool isNormalSpeed(double speed);
// The speed a clip really plays at: 1 for a normal speed, else the speed itself.
double effectiveSpeed(double speed);
// Source seconds a clip of `duration` timeline seconds takes at `speed`.
double sourceSeconds(double duration, double speed);
// The timeline seconds that `takenSeconds` of source fill in a clip of `duration` at
// `speed`: the whole clip when the source lasts, less when the file ends inside the clip,
// so a cut-short stretch keeps its speed and stays in step with the other recordings.
double filledSeconds(double duration, double speed, double takenSeconds);

// --- Safe times --------------------------------------------------------------------------
// Seconds fit to become a media time: non-finite or negative seconds give 0.
double safeSeconds(double seconds);
// The same as a composition time (timescale 600).
MediaTime safeTime(double seconds);
// A range from safe start and duration.
MediaTimeRange safeRange(double startSeconds, double durationSeconds);

// Clips sorted by start time; equal starts keep their order.
std::vector<EditorClip> clipsByStart(std::vector<EditorClip> clips);

// --- Main track --------------------------------------------------------------------------
// Visible tracks of type video, in timeline order.
std::vector<const EditorTrack*> visibleVideoTracks(const std::vector<EditorTrack>& tracks);
// Whether one of the track's video clips plays `url` (compared as clean local paths).
bool trackContainsVideoSource(const EditorTrack& track, const QUrl& url);
// Index into visibleVideoTracks of the main video track: the first holding the main
// recording, else 0; -1 without visible video tracks.
int mainVideoTrackIndex(const std::vector<const EditorTrack*>& visibleVideo, const QUrl& mainVideoURL);
// The main video track's clips (empty without one).
std::vector<EditorClip> mainVideoClips(const std::vector<EditorTrack>& tracks, const QUrl& mainVideoURL);

// The placeholder clip a fresh timeline holds before the recording's length is known: at
// 0, from source 0, at normal speed, with the placeholder lengths (1.0 s on the timeline,
// at most 1.0 s of source).
bool isWholeRecordingPlaceholder(const EditorClip& clip);
// The one rule for the main track and the instruction alike: the recording plays whole
// when the main track has no clips, or holds only the placeholder of a recording longer
// than the placeholder. Any other clip, whatever its length, plays as a clip.
bool usesWholeRecording(const std::vector<EditorClip>& mainClips, double recordingSeconds);

// --- Audio -------------------------------------------------------------------------------
// Visible tracks of type audio, in timeline order.
std::vector<const EditorTrack*> visibleAudioTracks(const std::vector<EditorTrack>& tracks);

// What the primary audio track (ID 3) plays.
enum class PrimaryAudio {
    wholeSource, // the timeline has no audio track at all: the whole source from 0
    clips,       // the clips of the first visible audio track
    silent,      // every audio track is hidden, or the first visible one holds no clips
};
PrimaryAudio primaryAudio(const std::vector<EditorTrack>& tracks);

// A visible audio track with the composition track it fills and whose volume it shapes:
// the first visible one fills track 3, the later ones 100, 101, ... in timeline order
// (counted over all later visible tracks, so an empty one keeps its number).
struct AudioTrackPairing {
    std::int32_t trackID = 0;
    const EditorTrack* track = nullptr;
};
std::vector<AudioTrackPairing> audioTrackPairings(const std::vector<EditorTrack>& tracks);
// The visible audio track that shapes composition track `trackID`, or nullptr.
const EditorTrack* audioTrackFor(std::int32_t trackID, const std::vector<AudioTrackPairing>& pairings);

} // namespace zavoro::preview
