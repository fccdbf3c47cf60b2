/*
 * Turns the face-centre payload and its easing into ordered JSON and back. Both directions of the
 * easing go through one table, so a text written from it is one the exact reader knows. Numbers
 * are made finite on the way out, because the reader needs a readable number under each of the
 * three number keys.
 */
#include "timeline/FaceCenterClipData.h"

#include "core/JsonCoding.h"
#include "core/RawValue.h"
#include "timeline/PayloadJson.h"

namespace zavoro::timeline {

using ojson = nlohmann::ordered_json;
using Easing = FaceCenterClipData::FaceCenterEasing;

namespace {

constexpr std::array<core::RawCase<Easing>, 5> kEasings{{
    {Easing::linear, "Linear"},
    {Easing::easeIn, "Ease In"},
    {Easing::easeOut, "Ease Out"},
    {Easing::easeInOut, "Ease In Out"},
    {Easing::smooth, "Smooth"},
}};

} // namespace

std::string_view rawValue(Easing easing) {
    return rawValueIn(kEasings, easing, "Ease In Out");
}

std::optional<Easing> faceCenterEasingFromRaw(std::string_view text) {
    return caseFromRaw(kEasings, text);
}

void to_json(nlohmann::ordered_json& j, FaceCenterClipData::FaceCenterEasing value) {
    j = std::string(rawValue(value));
}

void from_json(const nlohmann::ordered_json& j, FaceCenterClipData::FaceCenterEasing& value) {
    const auto parsed = faceCenterEasingFromRaw(core::json::asString(j, "easing"));
    // The value is assigned only after the text has matched, so a failed read leaves it as it was.
    if (!parsed) core::json::fail("easing", "unknown value");
    value = *parsed;
}

void to_json(ojson& j, const FaceCenterClipData& d) {
    j = ojson::object();
    j["offsetX"] = payload::number(d.offsetX, 0.0);
    j["offsetY"] = payload::number(d.offsetY, 0.0);
    // A non-finite duration is stored as 0; once read back, moveDuration() still gives 0.18 s for
    // it.
    j["animationDuration"] = payload::number(d.animationDuration, 0.0);
    j["easing"] = std::string(rawValue(d.easing));
    j["isAutoDetected"] = d.isAutoDetected;
}

void from_json(const ojson& j, FaceCenterClipData& d) {
    d.offsetX = core::json::requiredDouble(j, "offsetX");
    d.offsetY = core::json::requiredDouble(j, "offsetY");
    d.animationDuration = core::json::requiredDouble(j, "animationDuration");
    d.easing = payload::requiredEnum(j, "easing", faceCenterEasingFromRaw);
    d.isAutoDetected = core::json::requiredBool(j, "isAutoDetected");
}

} // namespace zavoro::timeline
