/*
 * Stores and reads the enhancement record through one table that pairs each JSON key with a
 * pointer to its field. Both directions walk that table, so they cannot disagree on a key, and a
 * field added to the record is stored only once it has a row here.
 */
#include "timeline/EnhancementSettings.h"

#include "core/JsonCoding.h"

#include <array>
#include <variant>

namespace zavoro::timeline {

namespace {

using ojson = nlohmann::ordered_json;
using S = EnhancementSettings;

// The variant's alternative records whether the field is a switch or a number, which decides how
// it is read and written.
struct Field {
    const char* key;
    std::variant<bool S::*, double S::*> member;
};

// The size must match the rows: with fewer rows than 24 the rest would have null keys.
const std::array<Field, 24> kFields{{
    {"stabilizationEnabled", &S::stabilizationEnabled},
    {"stabilizationStrength", &S::stabilizationStrength},
    {"denoiseEnabled", &S::denoiseEnabled},
    {"denoiseStrength", &S::denoiseStrength},
    {"autoEnhanceEnabled", &S::autoEnhanceEnabled},
    {"autoEnhanceStrength", &S::autoEnhanceStrength},
    {"sharpenEnabled", &S::sharpenEnabled},
    {"sharpenStrength", &S::sharpenStrength},
    {"lensCorrectionEnabled", &S::lensCorrectionEnabled},
    {"lensCorrectionStrength", &S::lensCorrectionStrength},
    {"brightness", &S::brightness},
    {"contrast", &S::contrast},
    {"saturation", &S::saturation},
    {"exposure", &S::exposure},
    {"highlights", &S::highlights},
    {"shadows", &S::shadows},
    {"temperature", &S::temperature},
    {"tint", &S::tint},
    {"vignetteIntensity", &S::vignetteIntensity},
    {"vignetteRadius", &S::vignetteRadius},
    {"grainAmount", &S::grainAmount},
    {"grainSize", &S::grainSize},
    {"hue", &S::hue},
    {"vibrance", &S::vibrance},
}};

// Joins several lambdas into one callable, so std::visit picks the one for the held pointer type.
template <class... F> struct Overloaded : F... { using F::operator()...; };
template <class... F> Overloaded(F...) -> Overloaded<F...>;

} // namespace

void to_json(ojson& j, const EnhancementSettings& s) {
    j = ojson::object();
    for (const Field& f : kFields) {
        std::visit(Overloaded{[&](bool S::*m) { j[f.key] = s.*m; },
                              [&](double S::*m) { j[f.key] = core::json::finiteOr(s.*m, 0.0); }},
                   f.member);
    }
}

void from_json(const ojson& j, EnhancementSettings& s) {
    // Reads into a fresh record and assigns it last, so a throw leaves s unchanged.
    EnhancementSettings r;
    for (const Field& f : kFields) {
        const ojson& v = core::json::required(j, f.key);
        std::visit(Overloaded{[&](bool S::*m) { r.*m = core::json::asBool(v, f.key); },
                              [&](double S::*m) { r.*m = core::json::asDouble(v, f.key); }},
                   f.member);
    }
    s = r;
}

} // namespace zavoro::timeline
