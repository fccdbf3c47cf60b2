#pragma once
// The canvas behind the main video. Stored as flat fields of the project record; the
// record itself has no JSON form.

#include "timeline/Color.h"

#include <QString>

#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace zavoro::timeline {

enum class BackgroundType { solid, gradient, blur, image, pattern, transparent };
inline constexpr std::array<BackgroundType, 6> allBackgroundTypes{
    BackgroundType::solid, BackgroundType::gradient, BackgroundType::blur,
    BackgroundType::image, BackgroundType::pattern,  BackgroundType::transparent};
// "Solid", "Gradient", "Blur", "Image", "Pattern", "Transparent".
std::string_view rawValue(BackgroundType type);
// Exact match (case counts); none for any other text.
std::optional<BackgroundType> backgroundTypeFromRawValue(std::string_view text);

struct BackgroundSettings {
    enum class PatternType { none, dots, grid, lines, noise };
    BackgroundType type = BackgroundType::image;
    Color solidColor = Color::black();
    std::vector<Color> gradientColors{Color::standardPurple(), standardBlue()};
    bool blurEnabled = false;
    double blurRadius = 30.0;
    std::optional<QString> imageURL; // a local file path
    QString presetImageName = QStringLiteral("bg-1.webp");
    PatternType patternType = PatternType::none;
    std::optional<QString> customImageURL;
    // A small JPEG copy of the custom picture in the temporary folder, made by the media
    // layer for the background panel; it belongs to the editor and is deleted with it.
    std::optional<QString> customImageThumbnailURL;

    // Forgets the custom picture and deletes its thumbnail file (a missing file is fine).
    // The picture's own file is left alone, and the background kind is not changed.
    void removeCustomImage();

    // The platform's standard blue, the second colour of the default gradient.
    static Color standardBlue();

    bool operator==(const BackgroundSettings&) const = default;
};

// The preset name as the settings hold it: a stored name without its ".webp" ("bg-1", which
// earlier projects kept) reads as the same preset with it ("bg-1.webp"); any other text stays.
QString presetImageNameFromStored(const QString& stored);

// "None", "Dots", "Grid", "Lines", "Noise".
std::string_view rawValue(BackgroundSettings::PatternType pattern);
std::optional<BackgroundSettings::PatternType> patternTypeFromRawValue(std::string_view text);

} // namespace zavoro::timeline
