#pragma once
// The video enhancement choices as one record: five switches with their strengths (the
// same names as the project's enhancement fields) and fourteen colour values.

#include <nlohmann/json.hpp>

namespace zavoro::timeline {

struct EnhancementSettings {
    bool stabilizationEnabled = false;
    double stabilizationStrength = 0;
    bool denoiseEnabled = false;
    double denoiseStrength = 0;
    bool autoEnhanceEnabled = false;
    double autoEnhanceStrength = 0;
    bool sharpenEnabled = false;
    double sharpenStrength = 0;
    bool lensCorrectionEnabled = false;
    double lensCorrectionStrength = 0;
    double brightness = 0;
    double contrast = 0;
    double saturation = 0;
    double exposure = 0;
    double highlights = 0;
    double shadows = 0;
    double temperature = 0;
    double tint = 0;
    double vignetteIntensity = 0;
    double vignetteRadius = 0;
    double grainAmount = 0;
    double grainSize = 0;
    double hue = 0;
    double vibrance = 0;

    // Every field compared; a field holding NaN makes two records unequal.
    bool operator==(const EnhancementSettings&) const = default;
};

// Copies the five filters' switches and strengths between two records that carry them under
// these names (the settings, the export's choices, the compositions' inputs, the filters'
// options): the one list of those fields outside the stored form.
template <class To, class From> void copyFilterChoices(To& to, const From& from) {
    to.stabilizationEnabled = from.stabilizationEnabled;
    to.denoiseEnabled = from.denoiseEnabled;
    to.autoEnhanceEnabled = from.autoEnhanceEnabled;
    to.lensCorrectionEnabled = from.lensCorrectionEnabled;
    to.sharpenEnabled = from.sharpenEnabled;
    to.stabilizationStrength = from.stabilizationStrength;
    to.denoiseStrength = from.denoiseStrength;
    to.autoEnhanceStrength = from.autoEnhanceStrength;
    to.lensCorrectionStrength = from.lensCorrectionStrength;
    to.sharpenStrength = from.sharpenStrength;
}

// All 24 keys are written and required; other keys are ignored.
void to_json(nlohmann::ordered_json& j, const EnhancementSettings& settings);
void from_json(const nlohmann::ordered_json& j, EnhancementSettings& settings);

} // namespace zavoro::timeline
