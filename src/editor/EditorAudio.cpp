// An audio clip's volume and fades, and the project's voice clean-up settings.

#include "editor/EditorViewModel.h"

#include "services/AnalyticsService.h"

#include <algorithm>
#include <cmath>

namespace zavoro::editor {

using timeline::AudioClipData;
using timeline::EditorClip;
using timeline::VolumeAutomationPoint;

namespace {

// The first clip with this id (tracks in order, then clips in order).
EditorClip* findClip(timeline::EditorTimeline& doc, const QUuid& id) {
    // The pointer returned leads into `doc`, so callers finish their changes through it before
    // they move the document into `timeline`.
    for (auto& track : doc.tracks)
        for (auto& clip : track.clips)
            if (clip.id == id) return &clip;
    return nullptr;
}

void sortByPosition(std::vector<VolumeAutomationPoint>& points) {
    // Stable because a fade of zero length puts both its points at one position: a fade-in adds
    // level 0 and then level 1 at position 0, and that order has to survive the sort.
    std::stable_sort(points.begin(), points.end(),
                     [](const VolumeAutomationPoint& a, const VolumeAutomationPoint& b) {
                         return a.position < b.position;
                     });
}

VolumeAutomationPoint point(double position, double volume) {
    VolumeAutomationPoint p;
    p.position = position;
    p.volume = volume;
    return p;
}

} // namespace

void EditorViewModel::setAudioClipVolume(const QUuid& clipId, double volume) {
    // Checked before the clamp, since std::clamp lets a NaN through.
    if (!std::isfinite(volume)) return;
    timeline::EditorTimeline doc = timeline();
    EditorClip* clip = findClip(doc, clipId);
    // Null for an unknown id as well as for a clip that holds no audio data; both end the call
    // with nothing changed.
    AudioClipData* audio = clip ? clip->clipData.get<AudioClipData>() : nullptr;
    if (!audio) return;
    // 0 is silence, 1 the level as recorded and 2 twice that.
    const double clamped = std::clamp(volume, 0.0, 2.0);
    if (audio->baseVolume == clamped) return; // nothing changes: no rebuild
    audio->baseVolume = clamped;
    timeline.set(std::move(doc));
    // Runs after `timeline` has the new document, so that the rebuild sees the new volume.
    rebuildComposition(false);
    scheduleProjectSave();
}

void EditorViewModel::setAudioFadeIn(const QUuid& clipId, double seconds) {
    setAudioFade(clipId, seconds, true);
}

void EditorViewModel::setAudioFadeOut(const QUuid& clipId, double seconds) {
    setAudioFade(clipId, seconds, false);
}

// A fade is its length in `audioFade` and a ramp in the envelope: the ramp covers at most
// half the clip, and points below full level inside it make way for the new ramp.
void EditorViewModel::setAudioFade(const QUuid& clipId, double seconds, bool fadeIn) {
    // All the work is done on a copy, so the early return below leaves the timeline as it was.
    timeline::EditorTimeline doc = timeline();
    EditorClip* clip = findClip(doc, clipId);
    AudioClipData* audio = clip ? clip->clipData.get<AudioClipData>() : nullptr;
    // The duration is divided by below. Written as a negated comparison, the test turns away a NaN
    // duration along with zero and negative ones.
    if (!audio || !std::isfinite(seconds) || !(clip->duration > 0.0)) return;
    const double share = std::max(seconds, 0.0) / clip->duration;
    auto& points = audio->volumeAutomation;
    // Starts from the fade the clip already has, so setting one end keeps the length of the other.
    timeline::AudioFadeEffect fade = clip->audioFade.value_or(timeline::AudioFadeEffect{});
    if (fadeIn) {
        // Positions are shares of the clip, from 0 to 1. A 2 s fade-in on a 10 s clip rises from
        // level 0 at position 0 to level 1 at 0.2; an 8 s one stops at 0.5.
        const double f = std::min(share, 0.5);
        // Takes away the quiet points under the new ramp, among them the zero point of an earlier
        // fade-in. The 0.01 margin also catches points just past the ramp's end, and points at
        // 0.99 or louder stay.
        std::erase_if(points, [f](const VolumeAutomationPoint& p) {
            return p.position <= f + 0.01 && p.volume < 0.99;
        });
        points.push_back(point(0.0, 0.0));
        points.push_back(point(std::clamp(f, 0.0, 1.0), 1.0));
        fade.fadeInDuration = seconds;
    } else {
        // The mirror image of the fade-in: 3 s on a 10 s clip hold full level until 0.7 and fall
        // to 0 at 1.
        const double s = std::max(1.0 - share, 0.5);
        std::erase_if(points, [s](const VolumeAutomationPoint& p) {
            return p.position >= s - 0.01 && p.volume < 0.99;
        });
        points.push_back(point(std::min(s, 1.0), 1.0));
        points.push_back(point(1.0, 0.0));
        fade.fadeOutDuration = seconds;
    }
    // The ramp's points were added at the end of the list, whatever their positions.
    sortByPosition(points);
    clip->audioFade = fade;
    // A drag of the fade handle calls this once per step: the whole drag is one undo step.
    pushUndoStateInGroup((fadeIn ? QStringLiteral("audioFadeIn:") : QStringLiteral("audioFadeOut:")) +
                         clipId.toString(QUuid::WithoutBraces));
    // Comes after the undo state is pushed, which happens while `timeline` still holds the
    // document without this change.
    timeline.set(std::move(doc));
    if (services_.analytics)
        services_.analytics->enhancementToggled(fadeIn
                                                    ? services::AnalyticsService::Enhancement::audioFadeIn
                                                    : services::AnalyticsService::Enhancement::audioFadeOut,
                                                true);
    rebuildComposition(false);
    saveProjectInBackground();
}

void EditorViewModel::updateAudioCleanup(bool enabled, media::AudioChannelMode mode, double echo,
                                         double noise) {
    if (!project() || !std::isfinite(echo) || !std::isfinite(noise)) return;
    echo = std::clamp(echo, 0.0, 1.0);
    noise = std::clamp(noise, 0.0, 1.0);
    project::Project& p = *project();
    const QString modeText = rawValue(mode);
    // Compared with what the project stores. A change of 0.001 or less in echo or noise counts as
    // none, so 0.5 to 0.5005 alone brings no rebuild and no save.
    if (p.audioCleanupEnabled() == enabled && std::fabs(p.audioEchoReduction() - echo) <= 0.001 &&
        std::fabs(p.audioNoiseReduction() - noise) <= 0.001 && p.audioChannelMode() == modeText)
        return;
    // The values are held twice, in the view model's own properties and in the project. Both are
    // set before the rebuild, and a new setting needs both, plus a place in the comparison above.
    audioCleanupEnabled.set(enabled);
    audioEchoReduction.set(echo);
    audioNoiseReduction.set(noise);
    audioChannelMode.set(mode);
    p.setAudioCleanupEnabled(enabled);
    p.setAudioEchoReduction(echo);
    p.setAudioNoiseReduction(noise);
    p.setAudioChannelMode(modeText);
    rebuildComposition(false);
    scheduleProjectSave();
}

} // namespace zavoro::editor
