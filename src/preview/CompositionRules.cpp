#include "preview/CompositionRules.h"

#include <QDir>

#include <algorithm>
#include <cmath>

namespace zavoro::preview {

using timeline::TrackType;

bool isNormalSpeed(double speed) {
    return !std::isfinite(speed) || speed <= 0 || std::abs(speed - 1.0) <= 0.01;
}

double effectiveSpeed(double speed) {
    return isNormalSpeed(speed) ? 1.0 : speed;
}

double sourceSeconds(double duration, double speed) {
    return safeSeconds(duration) * effectiveSpeed(speed);
}

double filledSeconds(double duration, double speed, double takenSeconds) {
    const double wanted = sourceSeconds(duration, speed);
    if (!(wanted > 0)) return 0.0;
    return safeSeconds(duration) * std::clamp(safeSeconds(takenSeconds) / wanted, 0.0, 1.0);
}

double safeSeconds(double seconds) {
    return std::isfinite(seconds) && seconds > 0 ? seconds : 0.0;
}

MediaTime safeTime(double seconds) {
    return composition::compositionTime(safeSeconds(seconds));
}

MediaTimeRange safeRange(double startSeconds, double durationSeconds) {
    return {safeTime(startSeconds), safeTime(durationSeconds)};
}

namespace {

std::vector<const EditorTrack*> visibleOfType(const std::vector<EditorTrack>& tracks, TrackType type) {
    std::vector<const EditorTrack*> out;
    for (const EditorTrack& t : tracks)
        if (t.type == type && t.isVisible) out.push_back(&t);
    return out;
}

QString standardized(const QUrl& url) {
    if (url.isLocalFile()) return QDir::cleanPath(url.toLocalFile());
    return url.adjusted(QUrl::NormalizePathSegments).toString();
}

} // namespace

std::vector<EditorClip> clipsByStart(std::vector<EditorClip> clips) {
    std::stable_sort(clips.begin(), clips.end(),
                     [](const EditorClip& a, const EditorClip& b) { return a.startTime < b.startTime; });
    return clips;
}

std::vector<const EditorTrack*> visibleVideoTracks(const std::vector<EditorTrack>& tracks) {
    return visibleOfType(tracks, TrackType::video);
}

std::vector<const EditorTrack*> visibleAudioTracks(const std::vector<EditorTrack>& tracks) {
    return visibleOfType(tracks, TrackType::audio);
}

bool trackContainsVideoSource(const EditorTrack& track, const QUrl& url) {
    const QString wanted = standardized(url);
    for (const EditorClip& c : track.clips)
        if (const auto* v = c.clipData.get<timeline::VideoClipData>();
            v && c.clipData.type() == timeline::ClipType::video)
            if (standardized(v->url) == wanted) return true;
    return false;
}

int mainVideoTrackIndex(const std::vector<const EditorTrack*>& visibleVideo, const QUrl& mainVideoURL) {
    if (visibleVideo.empty()) return -1;
    if (mainVideoURL.isEmpty()) return 0;
    for (std::size_t i = 0; i < visibleVideo.size(); ++i)
        if (trackContainsVideoSource(*visibleVideo[i], mainVideoURL)) return int(i);
    return 0;
}

std::vector<EditorClip> mainVideoClips(const std::vector<EditorTrack>& tracks, const QUrl& mainVideoURL) {
    const auto visible = visibleVideoTracks(tracks);
    const int index = mainVideoTrackIndex(visible, mainVideoURL);
    if (index < 0) return {};
    return visible[std::size_t(index)]->clips;
}

bool isWholeRecordingPlaceholder(const EditorClip& clip) {
    return clip.clipData.type() == timeline::ClipType::video && clip.startTime == 0.0 &&
           clip.sourceStartTime == 0.0 && clip.duration == 1.0 && clip.sourceDuration <= 1.0 &&
           isNormalSpeed(clip.playbackSpeed);
}

bool usesWholeRecording(const std::vector<EditorClip>& mainClips, double recordingSeconds) {
    if (mainClips.empty()) return true;
    return mainClips.size() == 1 && isWholeRecordingPlaceholder(mainClips.front()) &&
           safeSeconds(recordingSeconds) > 1.0;
}

PrimaryAudio primaryAudio(const std::vector<EditorTrack>& tracks) {
    bool anyAudio = false;
    for (const EditorTrack& t : tracks) {
        if (t.type != TrackType::audio) continue;
        anyAudio = true;
        if (t.isVisible) return t.clips.empty() ? PrimaryAudio::silent : PrimaryAudio::clips;
    }
    return anyAudio ? PrimaryAudio::silent : PrimaryAudio::wholeSource;
}

std::vector<AudioTrackPairing> audioTrackPairings(const std::vector<EditorTrack>& tracks) {
    std::vector<AudioTrackPairing> out;
    const auto visible = visibleAudioTracks(tracks);
    for (std::size_t i = 0; i < visible.size(); ++i)
        out.push_back(
            {i == 0 ? audioTrackID : additionalAudioTrackStartID + std::int32_t(i - 1), visible[i]});
    return out;
}

const EditorTrack* audioTrackFor(std::int32_t trackID, const std::vector<AudioTrackPairing>& pairings) {
    for (const AudioTrackPairing& p : pairings)
        if (p.trackID == trackID) return p.track;
    return nullptr;
}

} // namespace zavoro::preview
