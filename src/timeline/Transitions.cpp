/*
 * Keeps transition types and sound fades in step with their stored JSON. Both directions go
 * through one name table: writing looks up the text of a case, reading looks up the case of a
 * text, with a lenient layer on top for stored files.
 */
#include "timeline/Transitions.h"

#include "core/JsonCoding.h"
#include "core/RawValue.h"

namespace zavoro::timeline {

using ojson = nlohmann::ordered_json;

namespace {

// These texts are what gets stored, so renaming one makes records already saved with the old text
// read as crossDissolve. A new case needs a row here and a larger array size.
constexpr std::array<core::RawCase<TransitionType>, 6> kTransitionTypes{{
    {TransitionType::crossDissolve, "crossDissolve"},
    {TransitionType::zoomOutIn, "zoomOutIn"},
    {TransitionType::slideLeft, "slideLeft"},
    {TransitionType::slideRight, "slideRight"},
    {TransitionType::slideUp, "slideUp"},
    {TransitionType::slideDown, "slideDown"},
}};

} // namespace

std::string_view rawValue(TransitionType type) {
    return rawValueIn(kTransitionTypes, type);
}

std::optional<TransitionType> transitionTypeFromRaw(std::string_view text) {
    return caseFromRaw(kTransitionTypes, text);
}

TransitionType parseTransitionType(std::string_view text) {
    // Text "zoomIn" is read as zoomOutIn and is therefore written back as "zoomOutIn".
    if (text == "zoomIn" || text == "zoomOut") return TransitionType::zoomOutIn;
    return transitionTypeFromRaw(text).value_or(TransitionType::crossDissolve);
}

void to_json(ojson& j, TransitionType type) {
    j = std::string(rawValue(type));
}

void from_json(const ojson& j, TransitionType& type) {
    type = parseTransitionType(core::json::asString(j, "type"));
}

void to_json(ojson& j, const VideoTransition& t) {
    j = ojson::object();
    // Goes through the overload above, so the name is stored, not the enum's number.
    j["type"] = t.type;
    j["duration"] = t.duration;
}

void from_json(const ojson& j, VideoTransition& t) {
    from_json(core::json::required(j, "type"), t.type);
    t.duration = core::json::requiredDouble(j, "duration");
}

void to_json(ojson& j, const AudioFadeEffect& f) {
    j = ojson::object();
    j["fadeInDuration"] = f.fadeInDuration;
    j["fadeOutDuration"] = f.fadeOutDuration;
}

void from_json(const ojson& j, AudioFadeEffect& f) {
    f.fadeInDuration = core::json::requiredDouble(j, "fadeInDuration");
    f.fadeOutDuration = core::json::requiredDouble(j, "fadeOutDuration");
}

} // namespace zavoro::timeline
