#pragma once
// Colours of the editing model. Every stored colour is hex text; this is the one coding.

#include <optional>
#include <string>
#include <string_view>

namespace zavoro::timeline {

// An sRGB colour with components from 0 to 1.
struct Color {
    double red = 0.0;
    double green = 0.0;
    double blue = 0.0;
    double alpha = 1.0;

    // The platform's standard purple, the fallback of clip colours.
    static Color standardPurple();
    static Color white() { return {1.0, 1.0, 1.0, 1.0}; }
    static Color black() { return {0.0, 0.0, 0.0, 1.0}; }

    bool operator==(const Color&) const = default;
};

// "#" and upper-case hex digits: six for an opaque colour, eight (RRGGBBAA) when the
// colour is not fully opaque, so a saved colour keeps its alpha.
std::string hexString(const Color& color);

// Reads hex colour text; none when the text holds no readable colour.
std::optional<Color> colorFromHex(std::string_view text);

} // namespace zavoro::timeline
