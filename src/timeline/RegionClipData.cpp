/*
 * Turns the payloads of region clips into ordered JSON and back, and their enumerations into fixed
 * texts. Each enumeration has one table pairing cases with texts, and both directions use it, so a
 * text that is written can be read again. Writers start from a fresh object and add keys in a set
 * order, which ordered_json keeps in the output. Readers fill the payload member by member and
 * leave by an exception on bad input. No state is kept between calls.
 */
#include "timeline/RegionClipData.h"

#include "core/JsonCoding.h"
#include "core/RawValue.h"
#include "timeline/PayloadJson.h"
#include "timeline/TransformSettings.h"

namespace zavoro::timeline {

namespace {

using ojson = nlohmann::ordered_json;
using PositionEasing = CameraPositionClipData::CameraPositionEasing;
using TransitionType = CameraPositionClipData::CameraPositionTransitionType;
using ZoomEasing = CameraZoomClipData::CameraZoomEasing;

} // namespace

namespace {

// These texts are the stored form, so changing one makes payloads saved with the old text
// unreadable. A new case needs a row here, a larger count and an entry in the header's list of all
// cases.
constexpr std::array<core::RawCase<PositionEasing>, 7> kPositionEasings{{
    {PositionEasing::linear, "Linear"},
    {PositionEasing::smooth, "Smooth"},
    {PositionEasing::easeIn, "Ease In"},
    {PositionEasing::easeOut, "Ease Out"},
    {PositionEasing::easeInOut, "Ease In Out"},
    {PositionEasing::snappy, "Snappy"},
    {PositionEasing::spring, "Spring"},
}};

constexpr std::array<core::RawCase<TransitionType>, 2> kTransitionTypes{{
    {TransitionType::slide, "Slide"},
    {TransitionType::scale, "Scale"},
}};

// A separate, shorter set than the position easings: "Smooth" and "Snappy" are valid there, but a
// zoom payload holding either is refused.
constexpr std::array<core::RawCase<ZoomEasing>, 5> kZoomEasings{{
    {ZoomEasing::linear, "Linear"},
    {ZoomEasing::easeIn, "Ease In"},
    {ZoomEasing::easeOut, "Ease Out"},
    {ZoomEasing::easeInOut, "Ease In Out"},
    {ZoomEasing::spring, "Spring"},
}};

} // namespace

std::string_view rawValue(PositionEasing easing) {
    return rawValueIn(kPositionEasings, easing, "Ease In Out");
}

std::string_view rawValue(TransitionType type) {
    return rawValueIn(kTransitionTypes, type);
}

std::string_view rawValue(ZoomEasing easing) {
    return rawValueIn(kZoomEasings, easing, "Ease In Out");
}

// The readers need a name per enumeration because C++ cannot overload on the return type alone,
// while the rawValue functions differ in their parameter.
std::optional<PositionEasing> cameraPositionEasingFromRaw(std::string_view text) {
    return caseFromRaw(kPositionEasings, text);
}

std::optional<TransitionType> cameraPositionTransitionTypeFromRaw(std::string_view text) {
    return caseFromRaw(kTransitionTypes, text);
}

std::optional<ZoomEasing> cameraZoomEasingFromRaw(std::string_view text) {
    return caseFromRaw(kZoomEasings, text);
}

CameraPositionClipData CameraPositionClipData::forCameraPosition(int number) {
    const Point place = TransformSettings::cameraPointForPosition(number);
    // Filled in the struct's member order. The first three are all doubles, so reordering those
    // members would swap values without a compile error.
    return {place.x, place.y, 0.5, PositionEasing::easeInOut, TransitionType::slide};
}

// Without these overloads nlohmann::json would store an enumeration as its integer, and reordering
// the cases would change what saved data means.
void to_json(nlohmann::ordered_json& j, CameraPositionClipData::CameraPositionEasing value) {
    j = std::string(rawValue(value));
}

void from_json(const nlohmann::ordered_json& j, CameraPositionClipData::CameraPositionEasing& value) {
    const auto parsed = cameraPositionEasingFromRaw(core::json::asString(j, "easing"));
    // fail must not return, since the next line dereferences the optional without a check. An
    // unknown text leaves value as it was.
    if (!parsed) core::json::fail("easing", "unknown value");
    value = *parsed;
}

void to_json(nlohmann::ordered_json& j, CameraPositionClipData::CameraPositionTransitionType value) {
    j = std::string(rawValue(value));
}

void from_json(const nlohmann::ordered_json& j, CameraPositionClipData::CameraPositionTransitionType& value) {
    const auto parsed = cameraPositionTransitionTypeFromRaw(core::json::asString(j, "transitionType"));
    if (!parsed) core::json::fail("transitionType", "unknown value");
    value = *parsed;
}

void to_json(nlohmann::ordered_json& j, CameraZoomClipData::CameraZoomEasing value) {
    j = std::string(rawValue(value));
}

void from_json(const nlohmann::ordered_json& j, CameraZoomClipData::CameraZoomEasing& value) {
    const auto parsed = cameraZoomEasingFromRaw(core::json::asString(j, "easing"));
    if (!parsed) core::json::fail("easing", "unknown value");
    value = *parsed;
}

void to_json(ojson& j, const BlurClipData& d) {
    j = ojson::object();
    j["position"] = Point{payload::number(d.position.x, 0.5), payload::number(d.position.y, 0.5)};
    // The second arguments are not the defaults of a new payload: that has a size of 0.3 by 0.2,
    // while 0.0 is passed here.
    j["size"] = Size{payload::number(d.size.width, 0.0), payload::number(d.size.height, 0.0)};
    j["blurRadius"] = payload::number(d.blurRadius, 0.0);
    j["cornerRadius"] = payload::number(d.cornerRadius, 0.0);
}

// Members are assigned as they are read, so an exception on a later key leaves d partly
// overwritten: a missing cornerRadius is noticed after the other three have changed. Use d only
// after a normal return.
void from_json(const ojson& j, BlurClipData& d) {
    from_json(core::json::required(j, "position"), d.position);
    from_json(core::json::required(j, "size"), d.size);
    d.blurRadius = core::json::requiredDouble(j, "blurRadius");
    d.cornerRadius = core::json::requiredDouble(j, "cornerRadius");
}

void to_json(ojson& j, const CameraOnlyClipData& d) {
    j = ojson::object();
    j["enterDuration"] = payload::number(d.enterDuration, 0.0);
    j["exitDuration"] = payload::number(d.exitDuration, 0.0);
    j["blurRadius"] = payload::number(d.blurRadius, 0.0);
}

void from_json(const ojson& j, CameraOnlyClipData& d) {
    d.enterDuration = core::json::requiredDouble(j, "enterDuration");
    d.exitDuration = core::json::requiredDouble(j, "exitDuration");
    d.blurRadius = core::json::requiredDouble(j, "blurRadius");
}

void to_json(ojson& j, const CameraPositionClipData& d) {
    j = ojson::object();
    j["positionX"] = payload::number(d.positionX, 1.0);
    j["positionY"] = payload::number(d.positionY, 1.0);
    j["animationDuration"] = payload::number(d.animationDuration, 0.0);
    j["easing"] = std::string(rawValue(d.easing));
    j["transitionType"] = std::string(rawValue(d.transitionType));
}

void from_json(const ojson& j, CameraPositionClipData& d) {
    d.positionX = core::json::requiredDouble(j, "positionX");
    d.positionY = core::json::requiredDouble(j, "positionY");
    d.animationDuration = core::json::requiredDouble(j, "animationDuration");
    d.easing = payload::requiredEnum(j, "easing", cameraPositionEasingFromRaw);
    d.transitionType = payload::requiredEnum(j, "transitionType", cameraPositionTransitionTypeFromRaw);
}

void to_json(ojson& j, const CameraZoomClipData& d) {
    j = ojson::object();
    // 1.0 means no zoom, unlike the 1.5 a new payload starts with.
    j["targetScale"] = payload::number(d.targetScale, 1.0);
    j["animationDuration"] = payload::number(d.animationDuration, 0.0);
    j["easing"] = std::string(rawValue(d.easing));
}

void from_json(const ojson& j, CameraZoomClipData& d) {
    d.targetScale = core::json::requiredDouble(j, "targetScale");
    d.animationDuration = core::json::requiredDouble(j, "animationDuration");
    d.easing = payload::requiredEnum(j, "easing", cameraZoomEasingFromRaw);
}

} // namespace zavoro::timeline
