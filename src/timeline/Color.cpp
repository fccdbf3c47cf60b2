#include "timeline/Color.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace zavoro::timeline {

namespace {

// A component (0 to 1) as a byte: times 255, cut toward zero. Values outside 0 to 1 are
// held at the ends; a value that is not a number counts as 0.
int componentByte(double c) {
    if (!(c > 0.0)) return 0; // also NaN
    if (c >= 1.0) return 255;
    return static_cast<int>(c * 255.0);
}

// White space and line breaks, the Unicode ones included (no-break space, line separator, ...).
bool isSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

// The length in bytes of the white space character that UTF-8 text `s` starts with; 0 when
// it starts with anything else. Every such character takes one to three bytes.
std::size_t leadingSpace(std::string_view s) {
    if (s.empty()) return 0;
    const auto lead = static_cast<unsigned char>(s[0]);
    if (lead < 0x80) return isSpace(lead) ? 1 : 0;
    const std::size_t length = (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : 0;
    if (length == 0 || s.size() < length) return 0;
    char32_t c = lead & (length == 2 ? 0x1F : 0x0F);
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(s[i]);
        if ((next & 0xC0) != 0x80) return 0;
        c = (c << 6) | (next & 0x3F);
    }
    return isSpace(c) ? length : 0;
}

// The length in bytes of the white space character that `s` ends with; 0 when there is none.
std::size_t trailingSpace(std::string_view s) {
    if (s.empty()) return 0;
    std::size_t start = s.size() - 1;
    while (start > 0 && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80 && s.size() - start < 3)
        --start;
    const std::string_view last = s.substr(start);
    return leadingSpace(last) == last.size() ? last.size() : 0;
}

int hexDigit(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The length of UTF-8 text in UTF-16 code units, the way text length is counted here.
std::size_t utf16Length(std::string_view s) {
    std::size_t n = 0;
    for (unsigned char c : s) {
        if ((c & 0xC0) != 0x80) ++n; // a lead byte or an ASCII character
        if ((c & 0xF8) == 0xF0) ++n; // a four-byte sequence needs a surrogate pair
    }
    return n;
}

// Scans a hexadecimal number from the start of `s`: leading white space skipped, an optional
// "0x" or "0X", then hex digits up to the first other character. None without a digit.
std::optional<std::uint64_t> scanHex(std::string_view s) {
    std::size_t i = 0;
    while (const std::size_t space = leadingSpace(s.substr(i)))
        i += space;
    if (i + 2 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X') &&
        hexDigit(static_cast<unsigned char>(s[i + 2])) >= 0)
        i += 2;
    std::uint64_t value = 0;
    bool any = false;
    for (; i < s.size(); ++i) {
        const int d = hexDigit(static_cast<unsigned char>(s[i]));
        if (d < 0) break;
        any = true;
        // Saturate rather than wrap; only six or eight characters are ever used.
        value = value > (UINT64_MAX >> 4) ? UINT64_MAX : (value << 4) | static_cast<std::uint64_t>(d);
    }
    if (!any) return std::nullopt;
    return value;
}

} // namespace

Color Color::standardPurple() {
    return {175.0 / 255.0, 82.0 / 255.0, 222.0 / 255.0, 1.0};
}

std::string hexString(const Color& color) {
    const int r = componentByte(color.red);
    const int g = componentByte(color.green);
    const int b = componentByte(color.blue);
    const int a = componentByte(color.alpha);
    char buffer[16];
    if (a == 255)
        std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X", r, g, b);
    else
        std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X%02X", r, g, b, a);
    return buffer;
}

std::optional<Color> colorFromHex(std::string_view text) {
    // 1. Trim white space and line breaks at both ends.
    while (const std::size_t space = leadingSpace(text))
        text.remove_prefix(space);
    while (const std::size_t space = trailingSpace(text))
        text.remove_suffix(space);
    // 2. Drop every "#", wherever it stands.
    std::string digits;
    digits.reserve(text.size());
    for (char c : text)
        if (c != '#') digits.push_back(c);
    // 3. Scan a hex number from the start.
    const auto value = scanHex(digits);
    if (!value) return std::nullopt;
    // 4. The number of characters, not of digits scanned, decides the layout.
    const std::size_t count = utf16Length(digits);
    std::uint32_t r = 0, g = 0, b = 0, a = 255;
    if (count == 8) {
        const auto v = static_cast<std::uint32_t>(*value & 0xFFFFFFFFu);
        r = (v >> 24) & 0xFF;
        g = (v >> 16) & 0xFF;
        b = (v >> 8) & 0xFF;
        a = v & 0xFF;
    } else if (count == 6) {
        const auto v = static_cast<std::uint32_t>(*value & 0xFFFFFFu);
        r = (v >> 16) & 0xFF;
        g = (v >> 8) & 0xFF;
        b = v & 0xFF;
    } else {
        return std::nullopt;
    }
    return Color{r / 255.0, g / 255.0, b / 255.0, a / 255.0};
}

} // namespace zavoro::timeline
