/*
 * Turns detected face positions into the clips of a face-centre track, and adds, fills or removes
 * that track. Enabling puts in one neutral placeholder clip; a later detection result replaces the
 * clips of the first such track. For that, the best-scoring face is picked, its path is smoothed
 * and cut into steady segments, and each segment becomes a clip. Each edit works on a copy of the
 * document and hands it to `commit`, so a refused edit changes nothing.
 */
#include "editing/FaceCentre.h"

#include <algorithm>
#include <cmath>

namespace zavoro::editing {
namespace {

using timeline::FaceCenterClipData;
using Easing = FaceCenterClipData::FaceCenterEasing;

constexpr double shortestFaceCenterClip = 0.05;
constexpr double longestFacelessStretch = 2.0;

// A smoothed face offset at one time; x and y run from -1 to 1, with 0 in the middle of the
// picture.
struct Sample {
    double time = 0.0;
    double x = 0.0;
    double y = 0.0;
};

// A run of samples that stay close together. Sums and a count give the mean without keeping the
// samples; a segment starts with count 1, so the means never divide by zero.
struct Segment {
    double startTime = 0.0;
    double lastTime = 0.0;
    double sumX = 0.0;
    double sumY = 0.0;
    int count = 0;
    double meanX() const { return sumX / count; }
    double meanY() const { return sumY / count; }
};

EditorClip faceCenterClip(double start, double duration, double x, double y, double animation,
                          Easing easing) {
    FaceCenterClipData data;
    data.offsetX = x;
    data.offsetY = y;
    data.animationDuration = animation;
    data.easing = easing;
    data.isAutoDetected = true;
    EditorClip clip;
    clip.name = "Face Center";
    clip.startTime = start;
    clip.duration = duration;
    clip.color = timeline::Color{0.0, 199.0 / 255.0, 190.0 / 255.0, 1.0}; // mint
    clip.clipData = timeline::ClipData::faceCenter(data);
    return clip;
}

// Raises very short or negative lengths to 0.05 s, so the clip has a positive duration.
EditorClip steadyClip(double start, double duration, double x, double y) {
    return faceCenterClip(start, std::max(duration, shortestFaceCenterClip), x, y, 0.28, Easing::smooth);
}

// Mean gap between samples with different times, kept within 0.08 to 0.2 s. It estimates how long
// the last sample stays valid, since no later sample marks its end.
double sampleInterval(const std::vector<Sample>& samples) {
    if (samples.size() < 2) return 0.1;
    std::vector<double> times;
    for (const auto& s : samples)
        times.push_back(s.time);
    std::sort(times.begin(), times.end());
    double sum = 0.0;
    int count = 0;
    for (std::size_t i = 1; i < times.size(); ++i)
        if (times[i] - times[i - 1] > 0) {
            sum += times[i] - times[i - 1];
            ++count;
        }
    if (count == 0) return 0.08;
    return std::clamp(sum / count, 0.08, 0.2);
}

} // namespace

Edit enableFaceCenter(const EditDocument& document, bool isCameraOnlyRecording) {
    if (!isCameraOnlyRecording) return refuse(document, Refusal::wrongKind);
    // A second face-centre track is refused with the same reason as a wrong recording kind.
    if (firstTrackOfType(document.timeline, TrackType::faceCenter))
        return refuse(document, Refusal::wrongKind);
    EditDocument after = document;
    EditorTrack track;
    track.type = TrackType::faceCenter;
    track.clips.push_back(
        faceCenterClip(0.0, mainVideoDuration(document.timeline), 0, 0, 0.15, Easing::easeInOut));
    // Both ids are read before the track is moved into the list, because the selection needs them
    // afterwards.
    const QUuid clipId = track.clips[0].id;
    const QUuid trackId = track.id;
    auto& tracks = after.timeline.tracks;
    const auto video = firstTrackOfType(after.timeline, TrackType::video);
    tracks.insert(video ? tracks.begin() + static_cast<std::ptrdiff_t>(*video) + 1 : tracks.end(),
                  std::move(track));
    Edit edit = commit(document, std::move(after));
    edit.selectedClipIds = std::vector<QUuid>{clipId};
    edit.selectedTrackId = trackId;
    return edit;
}

Edit disableFaceCenter(const EditDocument& document) {
    EditDocument after = document;
    std::erase_if(after.timeline.tracks,
                  [](const EditorTrack& t) { return t.type == TrackType::faceCenter; });
    return commit(document, std::move(after));
}

// The small term lets zero-area boxes still rank by duration, and 0.1 s is the least duration
// counted. A mean area of 0.04 over 5 s scores 0.2005 and beats 0.09 over 2 s, which scores
// 0.1802.
double faceSequenceScore(const media::DetectedFaceSequence& sequence) {
    double area = 0.0;
    for (const auto& keyframe : sequence.keyframes)
        area += keyframe.bounds.width() * keyframe.bounds.height();
    const double mean = area / double(std::max<std::size_t>(sequence.keyframes.size(), 1));
    return (mean + 0.0001) * std::max(sequence.duration, 0.1);
}

// The result points into `sequences`, so it is valid only as long as that vector is unchanged; it
// is null for an empty list.
const media::DetectedFaceSequence*
pickPrimaryFaceSequence(const std::vector<media::DetectedFaceSequence>& sequences) {
    const media::DetectedFaceSequence* best = nullptr;
    for (const auto& sequence : sequences)
        if (!best || faceSequenceScore(sequence) > faceSequenceScore(*best)) best = &sequence;
    return best;
}

std::vector<EditorClip> buildFaceCenterClips(const media::DetectedFaceSequence& sequence,
                                             double mainVideoLength) {
    auto keyframes = sequence.keyframes;
    // Smoothing and segmenting both compare a sample with the one before it, so the times must
    // rise.
    std::stable_sort(keyframes.begin(), keyframes.end(),
                     [](const auto& a, const auto& b) { return a.time < b.time; });
    if (keyframes.empty()) return {};
    std::vector<Sample> samples;
    for (const auto& k : keyframes) {
        const auto centre = k.bounds.center();
        // Maps a box centre from 0..1 to -1..1, so 0.75 becomes 0.5.
        Sample raw{k.time, std::clamp(2 * (centre.x() - 0.5), -1.0, 1.0),
                   std::clamp(2 * (centre.y() - 0.5), -1.0, 1.0)};
        // Each later sample moves 14% of the way from the previous smoothed one, which damps
        // jitter: from 0 towards 0.5 gives 0.07. The first sample is taken as it is.
        if (!samples.empty()) {
            const auto& previous = samples.back();
            raw.x = previous.x + (raw.x - previous.x) * 0.14;
            raw.y = previous.y + (raw.y - previous.y) * 0.14;
        }
        samples.push_back(raw);
    }
    const double interval = sampleInterval(samples);

    std::vector<Segment> segments;
    for (const auto& s : samples) {
        if (!segments.empty()) {
            auto& open = segments.back();
            const double gap = s.time - open.lastTime;
            // Distance is measured to the segment's mean, not to its last sample. Offsets span 2
            // across the picture, so the 0.06 limit is 3% of its width or height.
            const double distance = std::hypot(s.x - open.meanX(), s.y - open.meanY());
            if (gap <= 0.45 && distance <= 0.06) {
                open.sumX += s.x;
                open.sumY += s.y;
                ++open.count;
                open.lastTime = s.time;
                continue;
            }
        }
        segments.push_back({s.time, s.time, s.x, s.y, 1});
    }

    std::vector<EditorClip> clips;
    double cursor = 0.0;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const auto& segment = segments[i];
        // A clip lasts until the next segment begins, so the earlier offset holds across the gap
        // between them. The last one ends one sample interval after its last sample.
        const double end = i + 1 < segments.size() ? segments[i + 1].startTime : segment.lastTime + interval;
        if (segment.startTime - cursor > longestFacelessStretch)
            clips.push_back(steadyClip(cursor, segment.startTime - cursor, 0, 0));
        const double clipped = std::min(mainVideoLength, end);
        clips.push_back(
            steadyClip(segment.startTime, clipped - segment.startTime, segment.meanX(), segment.meanY()));
        cursor = clipped;
    }
    // A short tail keeps the last face offset, a long one returns to the middle. In a 10 s video
    // with the cursor at 9.1, the remaining 0.9 s holds; with the cursor at 5.1, the remaining 4.9
    // s is neutral.
    if (mainVideoLength > cursor) {
        const bool neutral = mainVideoLength - cursor > longestFacelessStretch;
        const auto& last = segments.back();
        clips.push_back(steadyClip(cursor, mainVideoLength - cursor, neutral ? 0 : last.meanX(),
                                   neutral ? 0 : last.meanY()));
    }
    return clips;
}

Edit applyFaceCenterResult(const EditDocument& document,
                           const std::vector<media::DetectedFaceSequence>& sequences) {
    const auto* primary = pickPrimaryFaceSequence(sequences);
    if (!primary) return refuse(document, Refusal::clipNotFound);
    const auto index = firstTrackOfType(document.timeline, TrackType::faceCenter);
    if (!index) return refuse(document, Refusal::trackNotFound);
    if (document.timeline.tracks[*index].isLocked) return refuse(document, Refusal::lockedTrack);
    auto clips = buildFaceCenterClips(*primary, mainVideoDuration(document.timeline));
    // A primary sequence without keyframes gives no clips, and the track then keeps the ones it
    // has.
    if (clips.empty()) return refuse(document, Refusal::clipNotFound);
    EditDocument after = document;
    after.timeline.tracks[*index].clips = std::move(clips);
    return commit(document, std::move(after));
}

} // namespace zavoro::editing
