/*
 * Checks the conversion between colours and hex text in both directions. Reading trims the text,
 * drops every "#" and lets the number of characters left choose the layout; writing gives six
 * digits for an opaque colour and eight otherwise. One test sends all 256 byte values through both
 * directions to show that nothing is lost.
 */
#include "timeline/Color.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <optional>

using namespace zavoro::timeline;

namespace {

// Byte 127 becomes about 0.498, not 0.5.
Color bytes(int r, int g, int b, int a = 255) {
    return {r / 255.0, g / 255.0, b / 255.0, a / 255.0};
}

struct HexCase {
    const char* text;
    std::optional<std::array<int, 4>> rgba; // none: the text holds no colour
};

// Six characters mean red, green, blue with full alpha; eight add alpha at the end. The text is
// scanned as one number, so "12ZZZZ" gives 0x000012, which is blue 0x12. Some literals are split
// because a \x escape would swallow the hex digits that follow it.
const HexCase kReadCases[] = {
    {"#FF7F00", std::array{255, 127, 0, 255}},
    {"FF7F00", std::array{255, 127, 0, 255}},
    {"#ff7f00", std::array{255, 127, 0, 255}},
    {"  #ff7f00\n", std::array{255, 127, 0, 255}},
    {"\t#FF7F00\r\n", std::array{255, 127, 0, 255}},
    {"\xC2\xA0#FF7F00\xE2\x80\xA8", std::array{255, 127, 0, 255}}, // no-break space, line separator
    {"#\xE3\x80\x80"
     "FF7F0",
     std::array{0x0F, 0xF7, 0xF0, 255}},       // six characters; the scan skips the ideographic space
    {"FF7#F00", std::array{255, 127, 0, 255}}, // a "#" anywhere is dropped
    {"##FF7F00#", std::array{255, 127, 0, 255}},
    {"#FF000080", std::array{255, 0, 0, 128}},
    {"#12345678", std::array{0x12, 0x34, 0x56, 0x78}},
    {"0x00FF00", std::array{0, 0, 255, 0}},  // eight characters: "0x" then green, blue, alpha
    {"12ZZZZ", std::array{0, 0, 0x12, 255}}, // six characters; the scanned prefix is the value
    {"FF00\xC3\xA9"
     "0",
     std::array{0, 255, 0, 255}}, // six characters, seven bytes
    {"ZZZZZZ", std::nullopt},
    {"#", std::nullopt},
    {"", std::nullopt},
    {"   ", std::nullopt},
    {"#FFF", std::nullopt},
    {"#FFFF", std::nullopt},
    {"#FFFFF", std::nullopt},
    {"#FFFFFFF", std::nullopt},
    {"#FFFFFFFFF", std::nullopt},
    {"purple", std::nullopt},
};

TEST(ColorHexTest, ReadsTheScannedValueInTheLayoutTheCharacterCountPicks) {
    for (const auto& c : kReadCases) {
        SCOPED_TRACE(c.text);
        const auto color = colorFromHex(c.text);
        if (!c.rgba) {
            EXPECT_FALSE(color.has_value());
            continue;
        }
        ASSERT_TRUE(color.has_value());
        const auto [r, g, b, a] = *c.rgba;
        EXPECT_EQ(*color, bytes(r, g, b, a));
    }
}

TEST(ColorHexTest, WritesSixUpperCaseDigitsCutTowardZero) {
    // 0.5 * 255 is 127.5, cut to 127, which is 7F; rounding would give 80.
    EXPECT_EQ(hexString({1.0, 0.5, 0.0, 1.0}), "#FF7F00");
    EXPECT_EQ(hexString(Color::black()), "#000000");
    EXPECT_EQ(hexString(Color::white()), "#FFFFFF");
    EXPECT_EQ(hexString(bytes(0xAB, 0xCD, 0xEF)), "#ABCDEF");
}

TEST(ColorHexTest, KeepsTheAlphaOfAColourThatIsNotOpaque) {
    EXPECT_EQ(hexString({1.0, 0.5, 0.0, 0.5}), "#FF7F007F");
    EXPECT_EQ(hexString({0.0, 0.0, 0.0, 0.0}), "#00000000");
    // Every byte of every component comes back as it was, alpha included.
    for (int v = 0; v < 256; ++v) {
        // Cutting toward zero would lose a whole step if v / 255.0 * 255 came out just under v, so
        // every byte is tried. The first colour takes the six-digit form, the second the
        // eight-digit form except at v = 255.
        for (const Color& c : {bytes(v, 255 - v, v / 2, 255), bytes(v, 255 - v, v / 2, v)}) {
            SCOPED_TRACE(hexString(c));
            EXPECT_EQ(colorFromHex(hexString(c)), c);
        }
    }
}

TEST(ColorHexTest, ComponentsOutsideTheRangeAreHeldAtTheEnds) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // NaN must be written as 0. It has to be caught before the conversion to an integer, which is
    // undefined for it.
    EXPECT_EQ(hexString({2.0, -1.0, nan, 1.0}), "#FF0000");
    // An alpha of 7.0 is held at 1.0 and so counts as opaque, which leaves the alpha digits out.
    EXPECT_EQ(hexString({inf, -inf, 0.0, 7.0}), "#FF0000");
}

} // namespace
