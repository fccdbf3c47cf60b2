#pragma once
// The payload of a text clip: a free-standing title with its look and its entry and exit
// animation, and the animation arithmetic the compositors evaluate every frame.

#include "timeline/Color.h"
#include "timeline/Geometry.h"

#include <nlohmann/json.hpp>

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace zavoro::timeline {

// Line alignment of a text; stored as "leading", "center" or "trailing".
enum class TextAlignment { leading, center, trailing };

enum class TextEffect { none, glow, outline, neon, shadow3D, gradient, blur };

enum class TextAnimationType { none, fade, zoom, slideLeft, slideRight, slideTop, slideBottom };

// One phase of a text animation: the entry (entering) or the exit.
struct TextAnimationPhase {
    TextAnimationType type = TextAnimationType::none;
    double progress = 0.0; // 0 … 1
    bool entering = true;

    bool operator==(const TextAnimationPhase&) const = default;
};

struct TextAnimationPhases {
    std::optional<TextAnimationPhase> entry;
    std::optional<TextAnimationPhase> exit;

    bool operator==(const TextAnimationPhases&) const = default;
};

// Offset of a sliding text in points, dx to the right, dy downward.
struct TextSlideOffset {
    double dx = 0.0;
    double dy = 0.0;

    bool operator==(const TextSlideOffset&) const = default;
};

struct TextAnimationData {
    TextAnimationType animation = TextAnimationType::fade;
    double duration = 0.4; // seconds, of the entry phase and of the exit phase alike

    // The phases at timeline time `time` of a clip starting at `clipStart` lasting `clipDuration`.
    TextAnimationPhases animationPhases(double clipStart, double clipDuration, double time) const;
    double animatedOpacity(double clipStart, double clipDuration, double time) const;
    double animatedScale(double clipStart, double clipDuration, double time) const;
    // 40 points of travel for the slides; no offset for every other type.
    static TextSlideOffset slideOffset(TextAnimationType type, bool entering, double progress);

    bool operator==(const TextAnimationData&) const = default;
};

struct TextClipData {
    // Fallbacks and standard colours of text clips.
    static constexpr Color white{1.0, 1.0, 1.0, 1.0};
    // Black at half opacity, as the hex coding stores it (alpha byte 7F), so a clip made from
    // the defaults reads back equal.
    static constexpr Color halfBlack{0.0, 0.0, 0.0, 127.0 / 255.0};
    static constexpr Color cyan{0.0, 1.0, 1.0, 1.0};

    std::string text;
    std::string font = "SF Pro";
    double fontSize = 48.0;
    std::string fontWeight = "medium";
    Color textColor = white;
    std::optional<Color> backgroundColor; // none = no box
    Point position{0.5, 0.1};             // centre, normalised, y from the top
    TextAlignment alignment = TextAlignment::center;
    Color shadowColor = halfBlack;
    double shadowRadius = 4.0;
    std::optional<Color> borderColor; // none = no outline
    double borderWidth = 0.0;
    TextEffect effect = TextEffect::none;
    Color effectColor = cyan;
    double effectIntensity = 1.0;
    TextAnimationData animation;

    static TextClipData forText(std::string text);

    bool operator==(const TextClipData&) const = default;
};

inline constexpr std::array allTextEffects{TextEffect::none, TextEffect::glow,     TextEffect::outline,
                                           TextEffect::neon, TextEffect::shadow3D, TextEffect::gradient,
                                           TextEffect::blur};
inline constexpr std::array allTextAnimationTypes{TextAnimationType::none,       TextAnimationType::fade,
                                                  TextAnimationType::zoom,       TextAnimationType::slideLeft,
                                                  TextAnimationType::slideRight, TextAnimationType::slideTop,
                                                  TextAnimationType::slideBottom};

// "leading", "center", "trailing".
std::string_view rawValue(TextAlignment alignment);
// "None", "Glow", "Outline", "Neon", "3D Shadow", "Gradient", "Motion Blur".
std::string_view rawValue(TextEffect effect);
// "None", "Fade", "Zoom", "Slide Left", "Slide Right", "Slide Top", "Slide Bottom".
std::string_view rawValue(TextAnimationType type);
std::optional<TextEffect> textEffectFromRaw(std::string_view text);
std::optional<TextAnimationType> textAnimationTypeFromRaw(std::string_view text);
// The exit type of an entry type: the slides mirrored, the rest unchanged.
TextAnimationType mirrored(TextAnimationType type);

// Enumerations as their raw value text, read exactly.
void to_json(nlohmann::ordered_json& j, TextEffect value);
void from_json(const nlohmann::ordered_json& j, TextEffect& value);
void to_json(nlohmann::ordered_json& j, TextAnimationType value);
void from_json(const nlohmann::ordered_json& j, TextAnimationType& value);

// JSON forms. TextAlignment reads any text other than "leading" and "trailing" as center (a
// non-text fails); TextAnimationData reads leniently (unknown names give none, a missing duration
// 0.4); the payload reader fills missing optional keys with defaults. Readers throw core::json::DecodeError.
void to_json(nlohmann::ordered_json& j, TextAlignment alignment);
void from_json(const nlohmann::ordered_json& j, TextAlignment& alignment);
void to_json(nlohmann::ordered_json& j, const TextAnimationData& data);
void from_json(const nlohmann::ordered_json& j, TextAnimationData& data);
void to_json(nlohmann::ordered_json& j, const TextClipData& data);
void from_json(const nlohmann::ordered_json& j, TextClipData& data);

} // namespace zavoro::timeline
