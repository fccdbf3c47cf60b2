#pragma once
// Points, sizes and rectangles of the editing model, with their JSON forms:
// a point is [x, y], a size [width, height], a rectangle [[x, y], [width, height]].

#include "core/JsonCoding.h"

#include <nlohmann/json.hpp>

namespace zavoro::timeline {

struct Point {
    double x = 0.0;
    double y = 0.0;
    bool operator==(const Point&) const = default;
};

struct Size {
    double width = 0.0;
    double height = 0.0;
    bool operator==(const Size&) const = default;
};

struct Rect {
    Point origin;
    Size size;
    bool operator==(const Rect&) const = default;
};

namespace detail {
// The two numbers of a [a, b] pair; throws core::json::DecodeError for anything else.
template <class J> std::pair<double, double> numberPair(const J& j, std::string_view what) {
    if (!j.is_array() || j.size() < 2) core::json::fail(what, "expected an array of at least two numbers");
    return {core::json::asDouble(j[0], what), core::json::asDouble(j[1], what)};
}
} // namespace detail

inline void to_json(nlohmann::ordered_json& j, const Point& p) {
    j = nlohmann::ordered_json::array({p.x, p.y});
}
inline void from_json(const nlohmann::ordered_json& j, Point& p) {
    const auto [x, y] = detail::numberPair(j, "point");
    p = {x, y};
}

inline void to_json(nlohmann::ordered_json& j, const Size& s) {
    j = nlohmann::ordered_json::array({s.width, s.height});
}
inline void from_json(const nlohmann::ordered_json& j, Size& s) {
    const auto [w, h] = detail::numberPair(j, "size");
    s = {w, h};
}

inline void to_json(nlohmann::ordered_json& j, const Rect& r) {
    nlohmann::ordered_json origin, size;
    to_json(origin, r.origin);
    to_json(size, r.size);
    j = nlohmann::ordered_json::array({origin, size});
}
inline void from_json(const nlohmann::ordered_json& j, Rect& r) {
    if (!j.is_array() || j.size() < 2) core::json::fail("rect", "expected an array of a point and a size");
    from_json(j[0], r.origin);
    from_json(j[1], r.size);
}

} // namespace zavoro::timeline
