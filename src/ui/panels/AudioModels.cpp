/*
 * Takes a snapshot of the editor for the audio panel: values are read from the view model, and
 * texts and flags are derived from them. Nothing is kept between calls, so a change in the editor
 * shows only in a newly made state.
 */
#include "ui/panels/AudioModels.h"

#include "editor/EditorSubtitles.h"
#include "editor/EditorViewModel.h"
#include "ui/panels/PanelFormat.h"

#include <cmath>

namespace zavoro::ui::panels {

AudioPanelState audioPanelState(const zavoro::editor::EditorViewModel& vm) {
    AudioPanelState s;
    // Without a selected audio clip volumeClip stays empty and the volume stays 1.0, so unity is
    // highlighted.
    if (const auto clip = vm.selectedClip())
        if (const auto* audio = clip->clipData.get<zavoro::timeline::AudioClipData>()) {
            s.volumeClip = clip->id;
            s.volume = audio->baseVolume;
        }
    s.levelText = percentText(s.volume);
    s.volumeAboveUnity = s.volume > 1.0;
    // A volume of 1.04 is both highlighted and above unity; 1.06 is only above.
    s.unityHighlighted = std::fabs(s.volume - 1.0) < 0.05;

    s.cleanupOn = vm.audioCleanupEnabled();
    s.channelChip = int(vm.audioChannelMode());
    s.echoText = percentText(vm.audioEchoReduction());
    s.noiseText = percentText(vm.audioNoiseReduction());

    const zavoro::editor::EditorSubtitles& subtitles = vm.subtitles();
    if (subtitles.isTranscribing()) {
        // Filled by position: title, symbol, progress, enabled, showsBar. Reordering
        // RunButtonState's fields changes what these lists mean.
        s.subtitles = {QStringLiteral("Transcribing... ") + percentText(subtitles.transcriptionProgress()),
                       std::nullopt, subtitles.transcriptionProgress(), false, true};
    } else {
        s.subtitles = {QStringLiteral("Generate Subtitles"), QStringLiteral("sparkles"), std::nullopt, true,
                       false};
    }
    if (subtitles.isTranslatingSubtitles()) {
        s.translation = {QStringLiteral("Translating... ") +
                             percentText(subtitles.subtitleTranslationProgress()),
                         std::nullopt, subtitles.subtitleTranslationProgress(), false, true};
    } else {
        // Translation cannot start while a transcription runs, though the language menu stays
        // usable then.
        s.translation = {QStringLiteral("Translate to ") +
                             speech::subtitle_language::displayName(subtitles.selectedSubtitleLanguage()),
                         QStringLiteral("globe"), std::nullopt, !subtitles.isTranscribing(), false};
    }
    s.languageMenuEnabled = !subtitles.isTranslatingSubtitles();
    return s;
}

} // namespace zavoro::ui::panels
