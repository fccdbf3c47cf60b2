#pragma once
// The payload of a subtitle clip: one caption with its timed words, its style, and the word
// timing that the compositors turn into highlight and drop-in animation.

#include "timeline/Color.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zavoro::timeline {

// Font weights of the weight words, numbered like CSS and QFont (100 lightest, 900 heaviest).
enum class FontWeight {
    ultraLight = 100,
    thin = 200,
    light = 300,
    regular = 400,
    medium = 500,
    semibold = 600,
    bold = 700,
    heavy = 800,
    black = 900,
};

// The weight of a weight word, case-insensitive ("Bold" is bold); semibold for any other word.
FontWeight fontWeightFromName(std::string_view name);

// One word of a caption; times are clip time in seconds (both 0 when untimed).
struct SubtitleWord {
    std::string text;
    double startTime = 0.0;
    double endTime = 0.0;
    bool isHighlighted = false;

    bool isTimed() const { return startTime > 0.0 || endTime > 0.0; }
    bool operator==(const SubtitleWord&) const = default;
};

// The highlight's slide from one word to the next.
struct SubtitleWordTransition {
    std::size_t currentIndex = 0;
    std::size_t nextIndex = 0;
    double progress = 0.0; // 0 … 1

    bool operator==(const SubtitleWordTransition&) const = default;
};

// The drop-in state of one word.
struct SubtitleWordDrop {
    std::size_t index = 0;
    double offset = 0.0;   // 5 before the word shows, 0 at rest
    double progress = 1.0; // appearance, 0 … 1

    bool operator==(const SubtitleWordDrop&) const = default;
};

struct SubtitleClipData {
    enum class SubtitlePosition { top, center, bottom };
    enum class SubtitleAnimationType { none, highlight, dropIn };
    // Style presets; never stored.
    enum class SubtitleStyle { highlighted, dropshadow, background };

    // Colours of the model's standard palette used by subtitles.
    static constexpr Color white{1.0, 1.0, 1.0, 1.0};
    static constexpr Color black{0.0, 0.0, 0.0, 1.0};
    static constexpr Color clear{0.0, 0.0, 0.0, 0.0};
    static constexpr Color yellow{1.0, 1.0, 0.0, 1.0};

    std::string text;
    std::vector<SubtitleWord> words;
    std::string font = "SF Pro";
    double fontSize = 24.0;
    std::string fontWeight = "semibold";
    Color textColor = white;
    Color highlightColor = yellow;
    Color backgroundColor = clear;
    double backgroundOpacity = 0.0;
    SubtitlePosition position = SubtitlePosition::bottom;
    bool animationEnabled = true;
    SubtitleAnimationType animationType = SubtitleAnimationType::highlight;
    Color shadowColor = black;
    double shadowRadius = 8.0; // 0 = no shadow
    double shadowOffsetX = 0.0;
    double shadowOffsetY = 4.0;
    double backgroundCornerRadius = 8.0;
    double backgroundPadding = 12.0;

    // A new payload showing `text`, with untimed words made from it.
    static SubtitleClipData forText(std::string text);

    // The words of `text` split at white space and line breaks, untimed.
    static std::vector<SubtitleWord> wordsFromText(std::string_view text);

    // True as soon as one word has a time above 0.
    bool hasTimedWords() const;

    void applyStyle(SubtitleStyle style);
    bool matchesStyle(SubtitleStyle style) const;

    // Word timing at clip time `time` of a clip lasting `clipDuration` seconds.
    std::optional<std::size_t> activeWordIndex(double time, double clipDuration) const;
    std::optional<SubtitleWordTransition> wordTransition(double time, double clipDuration) const;
    std::vector<SubtitleWordDrop> dropInProgress(double time, double clipDuration) const;

    bool operator==(const SubtitleClipData&) const = default;
};

inline constexpr std::array allSubtitlePositions{SubtitleClipData::SubtitlePosition::top,
                                                 SubtitleClipData::SubtitlePosition::center,
                                                 SubtitleClipData::SubtitlePosition::bottom};
inline constexpr std::array allSubtitleAnimationTypes{SubtitleClipData::SubtitleAnimationType::none,
                                                      SubtitleClipData::SubtitleAnimationType::highlight,
                                                      SubtitleClipData::SubtitleAnimationType::dropIn};
inline constexpr std::array allSubtitleStyles{SubtitleClipData::SubtitleStyle::highlighted,
                                              SubtitleClipData::SubtitleStyle::dropshadow,
                                              SubtitleClipData::SubtitleStyle::background};

// "Top", "Center", "Bottom"; "None", "Highlight", "Drop In"; "Highlighted", "Drop Shadow",
// "Background". The readers match exactly and give none for any other text.
std::string_view rawValue(SubtitleClipData::SubtitlePosition position);
std::string_view rawValue(SubtitleClipData::SubtitleAnimationType type);
std::string_view rawValue(SubtitleClipData::SubtitleStyle style);
std::optional<SubtitleClipData::SubtitlePosition> subtitlePositionFromRaw(std::string_view text);
std::optional<SubtitleClipData::SubtitleAnimationType> subtitleAnimationTypeFromRaw(std::string_view text);
std::optional<SubtitleClipData::SubtitleStyle> subtitleStyleFromRaw(std::string_view text);

// Enumerations as their raw value text, read exactly.
void to_json(nlohmann::ordered_json& j, SubtitleClipData::SubtitlePosition value);
void from_json(const nlohmann::ordered_json& j, SubtitleClipData::SubtitlePosition& value);
void to_json(nlohmann::ordered_json& j, SubtitleClipData::SubtitleAnimationType value);
void from_json(const nlohmann::ordered_json& j, SubtitleClipData::SubtitleAnimationType& value);

// JSON forms; the payload reader fills missing optional keys with their defaults and throws
// core::json::DecodeError for everything else that is wrong.
void to_json(nlohmann::ordered_json& j, const SubtitleWord& word);
void from_json(const nlohmann::ordered_json& j, SubtitleWord& word);
void to_json(nlohmann::ordered_json& j, const SubtitleClipData& data);
void from_json(const nlohmann::ordered_json& j, SubtitleClipData& data);

} // namespace zavoro::timeline
