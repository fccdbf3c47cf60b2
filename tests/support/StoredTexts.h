#pragma once
// Checks an enumeration against the texts its cases are stored as: each case is written as
// its text, and the text reads back as that case.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace zavoro::test {

// The rawValue overload declared beside the enumeration.
struct RawValueOf {
    template <class E> auto operator()(E value) const { return rawValue(value); }
};

template <class E, std::size_t N, class FromText, class ToText = RawValueOf>
void expectStoredTexts(const std::pair<E, std::string_view> (&cases)[N], FromText fromText,
                       ToText toText = {}) {
    for (const auto& [value, text] : cases) {
        SCOPED_TRACE(std::string(text));
        EXPECT_EQ(toText(value), text);
        EXPECT_EQ(fromText(text), value);
    }
}

} // namespace zavoro::test
