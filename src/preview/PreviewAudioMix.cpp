// The preview's audio mix: silence outside the clips, each clip's base volume, its fades
// or its volume automation. Each composition audio track takes its envelope from the
// timeline track that filled it (paired by track ID).

#include "preview/PreviewCompositionBuilder.h"

#include <algorithm>

namespace zavoro::preview {

using composition::AudioMixTrack;
using composition::VolumeRamp;

namespace {

// Gathers the volume changes of one composition audio track. It writes through the reference, so
// the track may be moved away only after its last clip has been added.
struct Envelope {
    AudioMixTrack& track;
    std::vector<std::pair<double, double>> applied; // [start, end) ranges that got a ramp

    // Ranges must share more than 1 ms to overlap. Clips laid end to end, such as [0, 2) and [2,
    // 5), share nothing, and rounding in the sums does not make them collide.
    bool overlapsApplied(double a, double b) const {
        return std::any_of(applied.begin(), applied.end(), [&](const auto& r) {
            return std::min(b, r.second) - std::max(a, r.first) > 0.001;
        });
    }
    // A step is a ramp of zero length with equal ends. It is not entered in `applied`, so it
    // blocks no later range.
    void set(double volume, double at) {
        track.ramps.push_back({{safeTime(at), MediaTime::zero()}, float(volume), float(volume)});
    }
    void ramp(double from, double to, double a, double b) {
        track.ramps.push_back({{safeTime(a), safeTime(b - a)}, float(from), float(to)});
        applied.emplace_back(a, b);
    }
};

// Expects clips in start order. A clip that overlaps an earlier ramp is dropped whole, without
// even its closing silence, so the earlier clip's envelope stays intact.
void addClip(Envelope& env, const EditorClip& clip) {
    const double start = clip.startTime, end = clip.startTime + clip.duration;
    if (env.overlapsApplied(start, end)) return;
    const auto* audio = clip.clipData.get<timeline::AudioClipData>();
    const bool isAudio = audio && clip.clipData.type() == timeline::ClipType::audio;
    const double base = isAudio ? audio->baseVolume : 1.0;
    const double cap = timeline::AudioClipData::maximumGain;
    if (isAudio && !audio->volumeAutomation.empty()) {
        auto points = audio->volumeAutomation;
        std::stable_sort(points.begin(), points.end(),
                         [](const auto& a, const auto& b) { return a.position < b.position; });
        // The first point's volume holds from the clip's start, even when that point lies later.
        // Point volume times base volume is capped at the maximum gain.
        env.set(std::min(points.front().volume * base, cap), start);
        for (std::size_t i = 1; i < points.size(); ++i) {
            // Positions are fractions of the clip: for a clip at 10 s lasting 4 s, points 0.25 and
            // 0.75 give a ramp from 11 s to 13 s.
            const double a = start + points[i - 1].position * clip.duration;
            const double b = start + points[i].position * clip.duration;
            if (env.overlapsApplied(a, b)) continue;
            env.ramp(std::min(points[i - 1].volume * base, cap), std::min(points[i].volume * base, cap), a,
                     b);
        }
        env.set(0, end);
        return;
    }
    const double fadeIn = clip.audioFade ? clip.audioFade->fadeInDuration : 0.0;
    const double fadeOut = clip.audioFade ? clip.audioFade->fadeOutDuration : 0.0;
    if (fadeIn > 0 || fadeOut > 0) {
        const double inEnd = start + fadeIn, outStart = end - fadeOut;
        if (fadeIn > 0)
            env.ramp(0, base, start, inEnd);
        else
            env.set(base, start);
        // A 6 s clip at 10 s with fades of 1 s and 2 s rises over 10-11, holds over 11-14 and
        // falls over 14-16. Fades that just meet leave no middle part.
        if (inEnd < outStart) env.ramp(base, base, inEnd, outStart);
        if (fadeOut > 0) env.ramp(base, 0, outStart, end);
    } else {
        env.ramp(base, base, start, end);
    }
    // Silences the gap after the clip. A clip starting at this very time adds its entries later in
    // the list.
    env.set(0, end);
}

} // namespace

std::optional<composition::AudioMix>
PreviewCompositionBuilder::buildAudioMix(const composition::Composition& composition,
                                         const std::vector<EditorTrack>& tracks) {
    std::vector<int> audioIds;
    for (const auto& t : composition.tracks())
        if (t.kind() == composition::TrackKind::audio) audioIds.push_back(t.trackId());
    // No mix is made without audio tracks in the composition, nor without a visible audio track in
    // the timeline. If the timeline has no audio track at all, the whole source then plays with no
    // envelope.
    if (audioIds.empty()) return std::nullopt;
    const auto pairings = audioTrackPairings(tracks);
    if (pairings.empty()) return std::nullopt;
    composition::AudioMix mix;
    for (int id : audioIds) {
        AudioMixTrack track{id, 0.0f, {}};
        Envelope env{track, {}};
        // The silence at 0 covers the time before the first clip, and is all that a track without
        // a paired timeline track gets.
        env.set(0, 0);
        if (const EditorTrack* source = audioTrackFor(id, pairings)) {
            for (const EditorClip& c : clipsByStart(source->clips))
                addClip(env, c);
        }
        mix.tracks.push_back(std::move(track));
    }
    return mix;
}

} // namespace zavoro::preview
