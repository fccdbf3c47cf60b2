#pragma once
// The texts an enumeration is stored or shown as, and reading an enumeration back from them.

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <type_traits>

namespace zavoro::core {

// One case of an enumeration with its text. A table of them, in the enumeration's order,
// is the one place that spells an enumeration's texts out.
template <class E, class Text = std::string_view> struct RawCase {
    E value;
    Text raw;
};

// The text of `value` in `cases`; `fallback` for a value the table lacks.
template <class E, class Text, std::size_t N>
constexpr Text rawValueIn(const std::array<RawCase<E, Text>, N>& cases, E value,
                          std::type_identity_t<Text> fallback) {
    for (const RawCase<E, Text>& c : cases)
        if (c.value == value) return c.raw;
    return fallback;
}

// The text of `value` in `cases`; the first case's for a value the table lacks.
template <class E, class Text, std::size_t N>
constexpr Text rawValueIn(const std::array<RawCase<E, Text>, N>& cases, E value) {
    return rawValueIn(cases, value, cases[0].raw);
}

// The one case of `cases` whose text equals `text` exactly, else none.
template <class E, class Text, std::size_t N, class Other>
constexpr std::optional<E> caseFromRaw(const std::array<RawCase<E, Text>, N>& cases, const Other& text) {
    for (const RawCase<E, Text>& c : cases)
        if (c.raw == text) return c.value;
    return std::nullopt;
}

// The one case of `cases` whose rawValue(case) equals `text` exactly, else none. The
// rawValue overload is the one declared beside the enumeration.
template <class E, std::size_t N, class Text>
std::optional<E> enumFromRawValue(const std::array<E, N>& cases, const Text& text) {
    for (E value : cases)
        if (rawValue(value) == text) return value;
    return std::nullopt;
}

} // namespace zavoro::core
