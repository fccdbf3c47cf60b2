#pragma once
// Strict reading and careful writing of the JSON documents the application stores.
//
// Readers throw DecodeError naming the member that failed; a document reader catches it
// at the top and rejects the document whole. Writers never emit a value that a reader
// would refuse (no NaN or infinity, no out-of-range integer).

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUuid>

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zavoro::core::json {

class DecodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

[[noreturn]] void fail(std::string_view what, std::string_view problem);

// --- whole documents -------------------------------------------------------------------

// The deepest nesting of arrays and objects a stored document may have. Ours stay far below
// it; copying or writing a value recurses once per level, so deeper text is refused whole.
inline constexpr int kMaxNestingDepth = 512;

// The byte offset at which `text` opens an array or object deeper than `maxDepth`, if it does.
// Brackets inside strings do not count; the text need not be valid JSON.
std::optional<std::size_t> tooDeepAt(std::string_view text, int maxDepth = kMaxNestingDepth);

// Every stored document is parsed here. Like J::parse: malformed text throws J's parse_error,
// or gives a discarded value when `allowExceptions` is false; text nested deeper than
// kMaxNestingDepth counts as malformed.
// `keep`, when given, is J::parse's callback: what it declines is left out of the result.
template <class J>
J parseDocument(const QByteArray& text, bool allowExceptions = true,
                typename J::parser_callback_t keep = nullptr) {
    const std::string_view view(text.constData(), static_cast<std::size_t>(text.size()));
    if (const auto at = tooDeepAt(view)) {
        if (!allowExceptions) return J(J::value_t::discarded);
        throw J::parse_error::create(101, *at + 1,
                                     "syntax error: arrays and objects nested more than " +
                                         std::to_string(kMaxNestingDepth) + " levels deep",
                                     nullptr);
    }
    return J::parse(view.begin(), view.end(), std::move(keep), allowExceptions);
}

// --- members of an object -------------------------------------------------------------

// The member `key` of `obj`; throws when `obj` is not an object or the member is missing or null.
template <class J> const J& required(const J& obj, std::string_view key) {
    if (!obj.is_object()) fail(key, "container is not an object");
    auto it = obj.find(key);
    if (it == obj.end()) fail(key, "missing");
    if (it->is_null()) fail(key, "null");
    return *it;
}

// The member `key` of `obj`, or nullptr when it is missing or null.
template <class J> const J* optional(const J& obj, std::string_view key) {
    if (!obj.is_object()) fail(key, "container is not an object");
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return nullptr;
    return &*it;
}

// --- single values --------------------------------------------------------------------

template <class J> bool asBool(const J& v, std::string_view what) {
    if (!v.is_boolean()) fail(what, "expected a boolean");
    return v.template get<bool>();
}

// Any JSON number, as a finite double.
template <class J> double asDouble(const J& v, std::string_view what) {
    if (!v.is_number()) fail(what, "expected a number");
    const double d = v.template get<double>();
    if (!std::isfinite(d)) fail(what, "number is not finite");
    return d;
}

// A JSON number with an integral value that fits in 64 bits (1.0 reads as 1, 1.5 is refused).
template <class J> std::int64_t asInt64(const J& v, std::string_view what) {
    if (v.is_number_integer()) {
        if (v.is_number_unsigned() &&
            v.template get<std::uint64_t>() >
                static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            fail(what, "integer out of range");
        return v.template get<std::int64_t>();
    }
    if (v.is_number_float()) {
        const double d = v.template get<double>();
        if (!std::isfinite(d) || std::trunc(d) != d || d < -9.2233720368547758e18 ||
            d >= 9.2233720368547758e18)
            fail(what, "expected an integer");
        return static_cast<std::int64_t>(d);
    }
    fail(what, "expected an integer");
}

template <class J> int asInt(const J& v, std::string_view what) {
    const std::int64_t i = asInt64(v, what);
    if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max())
        fail(what, "integer out of range");
    return static_cast<int>(i);
}

template <class J> std::string asString(const J& v, std::string_view what) {
    if (!v.is_string()) fail(what, "expected a string");
    return v.template get<std::string>();
}

template <class J> QString asQString(const J& v, std::string_view what) {
    return QString::fromStdString(asString(v, what));
}

// --- typed members ----------------------------------------------------------------------

template <class J> double requiredDouble(const J& obj, std::string_view key) {
    return asDouble(required(obj, key), key);
}
// Missing or null gives `fallback`; a present value of another type fails.
template <class J> double optionalDouble(const J& obj, std::string_view key, double fallback) {
    const J* v = optional(obj, key);
    return v ? asDouble(*v, key) : fallback;
}
template <class J> int requiredInt(const J& obj, std::string_view key) {
    return asInt(required(obj, key), key);
}
template <class J> bool requiredBool(const J& obj, std::string_view key) {
    return asBool(required(obj, key), key);
}
template <class J> bool optionalBool(const J& obj, std::string_view key, bool fallback) {
    const J* v = optional(obj, key);
    return v ? asBool(*v, key) : fallback;
}
template <class J> std::string requiredString(const J& obj, std::string_view key) {
    return asString(required(obj, key), key);
}

// An array whose elements each read through their own from_json; anything but an array fails.
template <class T, class J> std::vector<T> readArray(const J& v, std::string_view what) {
    if (!v.is_array()) fail(what, "expected an array");
    std::vector<T> out;
    out.reserve(v.size());
    for (const J& element : v)
        from_json(element, out.emplace_back());
    return out;
}

// --- texts of values ------------------------------------------------------------------

// Upper-case UUID text without braces, as stored in every document and folder name.
std::string uuidText(const QUuid& id);
QString uuidQText(const QUuid& id);
// Parses a UUID text in either case, without braces; none for anything else.
std::optional<QUuid> parseUuid(std::string_view text);

template <class J> QUuid asUuid(const J& v, std::string_view what) {
    auto id = parseUuid(asString(v, what));
    if (!id) fail(what, "not a UUID");
    return *id;
}

// ISO-8601 in whole seconds in UTC: "2024-05-01T09:30:00Z".
std::string isoDateText(const QDateTime& date);
// Reads ISO-8601 with "Z" or a numeric offset, whole seconds only.
std::optional<QDateTime> parseIsoDate(std::string_view text);

template <class J> QDateTime asIsoDate(const J& v, std::string_view what) {
    auto d = parseIsoDate(asString(v, what));
    if (!d) fail(what, "not an ISO-8601 date");
    return *d;
}

std::string base64Text(const QByteArray& bytes);
// Strict: padding and alphabet are checked; none for anything malformed.
std::optional<QByteArray> parseBase64(std::string_view text);

template <class J> QByteArray asBase64Data(const J& v, std::string_view what) {
    auto d = parseBase64(asString(v, what));
    if (!d) fail(what, "not Base64 data");
    return *d;
}

// A double that is safe to write: non-finite values become `fallback`.
inline double finiteOr(double v, double fallback) {
    return std::isfinite(v) ? v : fallback;
}

// Converts a double to an int the way a stored value is narrowed: non-finite values give
// `fallback`, the rest are truncated and clamped to the int range.
int clampToInt(double v, int fallback = 0);

} // namespace zavoro::core::json
