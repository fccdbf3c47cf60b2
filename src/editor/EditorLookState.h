/*
 * Holds the adjustable look and voice settings of an edit as named properties, each tied to the
 * owner it reports under. EditorViewModel::buildPreview copies the background, switches and
 * strengths into every build request, so a build works from the values at that moment.
 */
#pragma once
// The look of the edit: background, transform and crop, the video enhancements and the voice
// clean-up. A part of EditorViewModel (EditorLook.cpp, EditorAudio.cpp).

#include "editor/Observable.h"
#include "media/AudioCleanupService.h"
#include "timeline/BackgroundSettings.h"
#include "timeline/CropSettings.h"
#include "timeline/TransformSettings.h"

namespace zavoro::editor {

class EditorLookState : protected PropertyGroup {
public:
    // --- look settings
    PA<timeline::BackgroundSettings> backgroundSettings{owner_, "backgroundSettings"};
    // The preview build gets its transform through previewTransformSettings(), whereas
    // backgroundSettings is copied as it stands.
    PA<timeline::TransformSettings> transformSettings{owner_, "transformSettings"};
    PA<timeline::CropSettings> cropSettings{owner_, "cropSettings"};
    // --- enhancements
    P<bool> stabilizationEnabled{owner_, "stabilizationEnabled", false};
    // buildPreview lists the five switches by position, in this order, and the strengths likewise;
    // a new enhancement needs the same place in both lists.
    P<bool> denoiseEnabled{owner_, "denoiseEnabled", false};
    P<bool> autoEnhanceEnabled{owner_, "autoEnhanceEnabled", false};
    P<bool> lensCorrectionEnabled{owner_, "lensCorrectionEnabled", false};
    P<bool> sharpenEnabled{owner_, "sharpenEnabled", false};
    // Kept apart from its switch, so turning stabilization off and on again leaves the chosen
    // strength at, say, 0.7.
    P<double> stabilizationStrength{owner_, "stabilizationStrength", 0.5};
    P<double> denoiseStrength{owner_, "denoiseStrength", 0.5};
    P<double> autoEnhanceStrength{owner_, "autoEnhanceStrength", 0.5};
    P<double> lensCorrectionStrength{owner_, "lensCorrectionStrength", 0.5};
    P<double> sharpenStrength{owner_, "sharpenStrength", 0.5};
    // --- voice clean-up
    P<bool> audioCleanupEnabled{owner_, "audioCleanupEnabled", false};
    P<double> audioEchoReduction{owner_, "audioEchoReduction", 0.5};
    P<double> audioNoiseReduction{owner_, "audioNoiseReduction", 0.4};
    P<media::AudioChannelMode> audioChannelMode{owner_, "audioChannelMode", media::AudioChannelMode::source};

protected:
    using PropertyGroup::PropertyGroup;
};

} // namespace zavoro::editor
