#pragma once
// Small reading and writing helpers shared by the clip payload codings.
// Readers throw core::json::DecodeError like the rest of core/JsonCoding.h.

#include "core/JsonCoding.h"
#include "timeline/Color.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace zavoro::timeline::payload {

using ojson = nlohmann::ordered_json;

using core::json::optionalBool;
using core::json::optionalDouble;
using core::json::requiredBool;
using core::json::requiredDouble;
using core::json::requiredString;

// A colour stored as hex text: the text is required, but text that holds no readable colour
// gives `fallback` rather than failing.
inline Color requiredColor(const ojson& obj, std::string_view key, const Color& fallback) {
    return colorFromHex(core::json::requiredString(obj, key)).value_or(fallback);
}

// As requiredColor, with a missing or null key also giving `fallback`.
inline Color optionalColor(const ojson& obj, std::string_view key, const Color& fallback) {
    const ojson* v = core::json::optional(obj, key);
    return v ? colorFromHex(core::json::asString(*v, key)).value_or(fallback) : fallback;
}

// An optional colour: missing, null or unreadable text all give none.
inline std::optional<Color> colorOrNone(const ojson& obj, std::string_view key) {
    const ojson* v = core::json::optional(obj, key);
    if (!v) return std::nullopt;
    return colorFromHex(core::json::asString(*v, key));
}

// An enumeration stored as its raw value, matched exactly by `fromRaw`.
template <class FromRaw> auto requiredEnum(const ojson& obj, std::string_view key, FromRaw fromRaw) {
    auto value = fromRaw(core::json::requiredString(obj, key));
    if (!value) core::json::fail(key, "unknown value");
    return *value;
}

// A number that a reader accepts again: non-finite values are written as `fallback`.
inline double number(double v, double fallback) {
    return core::json::finiteOr(v, fallback);
}

} // namespace zavoro::timeline::payload
