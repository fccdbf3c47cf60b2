#include "timeline/BackgroundSettings.h"

#include "core/RawValue.h"

#include <QFile>
#include <QRegularExpression>

namespace zavoro::timeline {

std::string_view rawValue(BackgroundType type) {
    switch (type) {
    case BackgroundType::solid:
        return "Solid";
    case BackgroundType::gradient:
        return "Gradient";
    case BackgroundType::blur:
        return "Blur";
    case BackgroundType::image:
        return "Image";
    case BackgroundType::pattern:
        return "Pattern";
    case BackgroundType::transparent:
        return "Transparent";
    }
    return "Image";
}

std::optional<BackgroundType> backgroundTypeFromRawValue(std::string_view text) {
    return enumFromRawValue(allBackgroundTypes, text);
}

std::string_view rawValue(BackgroundSettings::PatternType pattern) {
    using P = BackgroundSettings::PatternType;
    switch (pattern) {
    case P::none:
        return "None";
    case P::dots:
        return "Dots";
    case P::grid:
        return "Grid";
    case P::lines:
        return "Lines";
    case P::noise:
        return "Noise";
    }
    return "None";
}

std::optional<BackgroundSettings::PatternType> patternTypeFromRawValue(std::string_view text) {
    return enumFromRawValue(BackgroundSettings::allPatternTypes, text);
}

QString presetImageNameFromStored(const QString& stored) {
    static const QRegularExpression bare(QRegularExpression::anchoredPattern(QStringLiteral("bg-[0-9]+")));
    return bare.match(stored).hasMatch() ? stored + QStringLiteral(".webp") : stored;
}

Color BackgroundSettings::standardBlue() {
    return {0.0, 122.0 / 255.0, 1.0, 1.0};
}

void BackgroundSettings::removeCustomImage() {
    if (customImageThumbnailURL) QFile::remove(*customImageThumbnailURL); // already gone is fine
    customImageURL.reset();
    customImageThumbnailURL.reset();
}

} // namespace zavoro::timeline
