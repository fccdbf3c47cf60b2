/*
 * Maps background and pattern kinds to their stored texts and back, completes old preset names,
 * and drops a custom picture with its thumbnail. Each kind has one table used in both directions,
 * so a changed text affects writing and reading alike, and projects stored with the former text no
 * longer match.
 */
#include "timeline/BackgroundSettings.h"

#include "core/RawValue.h"

#include <QFile>
#include <QRegularExpression>

namespace zavoro::timeline {

namespace {

using PatternType = BackgroundSettings::PatternType;

constexpr std::array<core::RawCase<BackgroundType>, 6> kBackgroundTypes{{
    {BackgroundType::solid, "Solid"},
    {BackgroundType::gradient, "Gradient"},
    {BackgroundType::blur, "Blur"},
    {BackgroundType::image, "Image"},
    {BackgroundType::pattern, "Pattern"},
    {BackgroundType::transparent, "Transparent"},
}};

constexpr std::array<core::RawCase<PatternType>, 5> kPatternTypes{{
    {PatternType::none, "None"},
    {PatternType::dots, "Dots"},
    {PatternType::grid, "Grid"},
    {PatternType::lines, "Lines"},
    {PatternType::noise, "Noise"},
}};

} // namespace

std::string_view rawValue(BackgroundType type) {
    return rawValueIn(kBackgroundTypes, type, "Image");
}

std::optional<BackgroundType> backgroundTypeFromRawValue(std::string_view text) {
    return caseFromRaw(kBackgroundTypes, text);
}

std::string_view rawValue(BackgroundSettings::PatternType pattern) {
    return rawValueIn(kPatternTypes, pattern);
}

std::optional<BackgroundSettings::PatternType> patternTypeFromRawValue(std::string_view text) {
    return caseFromRaw(kPatternTypes, text);
}

// The pattern must match the whole text: "bg-12" becomes "bg-12.webp", while "bg-1.webp" and
// "my-bg-1" stay, so applying this twice changes nothing more.
QString presetImageNameFromStored(const QString& stored) {
    static const QRegularExpression bare(QRegularExpression::anchoredPattern(QStringLiteral("bg-[0-9]+")));
    return bare.match(stored).hasMatch() ? stored + QStringLiteral(".webp") : stored;
}

Color BackgroundSettings::standardBlue() {
    return {0.0, 122.0 / 255.0, 1.0, 1.0};
}

// The file is removed before the resets because its path is held only in the field being cleared.
void BackgroundSettings::removeCustomImage() {
    if (customImageThumbnailURL) QFile::remove(*customImageThumbnailURL); // already gone is fine
    customImageURL.reset();
    customImageThumbnailURL.reset();
}

} // namespace zavoro::timeline
