#pragma once
// Reading an enumeration back from its stored raw value.

#include <array>
#include <cstddef>
#include <optional>

namespace zavoro {

// The one case of `cases` whose rawValue(case) equals `text` exactly, else none. The
// rawValue overload is the one declared beside the enumeration.
template <class E, std::size_t N, class Text>
std::optional<E> enumFromRawValue(const std::array<E, N>& cases, const Text& text) {
    for (E value : cases)
        if (rawValue(value) == text) return value;
    return std::nullopt;
}

} // namespace zavoro
