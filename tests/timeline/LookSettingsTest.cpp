/*
 * Checks the stored forms of the background and enhancement settings. For backgrounds it covers
 * the exact names of kinds and patterns, the completion of old preset image names and the removal
 * of a custom image, which touches real files in a temporary directory. For enhancements it covers
 * a JSON round trip in which every key is required and strictly typed while unknown keys are
 * ignored.
 */
#include "timeline/BackgroundSettings.h"
#include "timeline/EnhancementSettings.h"

#include "core/JsonCoding.h"
#include "support/StoredTexts.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zavoro;
using namespace zavoro::timeline;
using ojson = nlohmann::ordered_json;

TEST(BackgroundSettings, RawValuesAreExact) {
    EXPECT_EQ(backgroundTypeFromRawValue("Image"), BackgroundType::image);
    EXPECT_FALSE(backgroundTypeFromRawValue("image"));
    // This loop shows only that writer and reader agree; the tables in the last test pin the
    // actual texts.
    for (BackgroundType t : allBackgroundTypes)
        EXPECT_EQ(backgroundTypeFromRawValue(rawValue(t)), t);
    EXPECT_EQ(patternTypeFromRawValue("Dots"), BackgroundSettings::PatternType::dots);
    EXPECT_FALSE(patternTypeFromRawValue("dots"));
    EXPECT_EQ(BackgroundSettings().type, BackgroundType::image);
    EXPECT_EQ(BackgroundSettings().presetImageName, QStringLiteral("bg-1.webp"));
}

TEST(BackgroundSettings, StoredPresetNamesReadWithTheirExtension) {
    // Only "bg-" followed by digits and nothing else gains ".webp". Other text comes back
    // unchanged, including a name that already has an extension. The "bg-1\n" entry matters
    // because a regular expression ending in "$" would also match before a final newline.
    const std::pair<const char*, const char*> cases[] = {{"bg-1", "bg-1.webp"},
                                                         {"bg-1.webp", "bg-1.webp"},
                                                         {"bg-8", "bg-8.webp"},
                                                         {"bg-12", "bg-12.webp"},
                                                         {"", ""},
                                                         {"bg-", "bg-"},
                                                         {"bg-1.png", "bg-1.png"},
                                                         {"../bg-1", "../bg-1"},
                                                         {"bg-1 ", "bg-1 "},
                                                         {"bg-1\n", "bg-1\n"},
                                                         {"BG-1", "BG-1"}};
    for (const auto& [stored, read] : cases)
        EXPECT_EQ(presetImageNameFromStored(QString::fromLatin1(stored)), QString::fromLatin1(read))
            << stored;
}

TEST(BackgroundSettings, RemovingTheCustomImageDeletesOnlyItsThumbnail) {
    QTemporaryDir dir;
    const QString picture = dir.filePath("picture.png");
    const QString thumbnail = dir.filePath("bg_custom_thumb_X.jpg");
    // Real files are needed, as the test later asks which of them still exist. Each QFile closes
    // at the end of its pass, before the removal runs.
    for (const QString& path : {picture, thumbnail}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    BackgroundSettings s;
    s.type = BackgroundType::image;
    s.customImageURL = picture;
    s.customImageThumbnailURL = thumbnail;
    s.removeCustomImage();
    EXPECT_FALSE(s.customImageURL);
    EXPECT_FALSE(s.customImageThumbnailURL);
    // The kind stays image after the removal; only the two paths are cleared.
    EXPECT_EQ(s.type, BackgroundType::image);
    // The picture belongs to the user's own files and must stay on disk, unlike the thumbnail.
    EXPECT_TRUE(QFile::exists(picture));
    EXPECT_FALSE(QFile::exists(thumbnail));

    // The thumbnail file no longer exists on this second call, and the paths must be cleared all
    // the same.
    s.customImageURL = picture;
    s.customImageThumbnailURL = thumbnail; // already gone
    s.removeCustomImage();
    EXPECT_FALSE(s.customImageURL);
    EXPECT_FALSE(s.customImageThumbnailURL);
}

TEST(EnhancementSettings, JsonRoundTripAndRequiredKeys) {
    EnhancementSettings s;
    s.stabilizationEnabled = true;
    s.stabilizationStrength = 0.7;
    s.sharpenEnabled = true;
    s.grainSize = 2.5;
    s.vibrance = -10;
    ojson j = s;
    // A new field changes this count, which is a reminder to extend the JSON form and this test
    // together.
    EXPECT_EQ(j.size(), 24u);
    EXPECT_EQ(j.begin().key(), "stabilizationEnabled");
    EXPECT_EQ(j.get<EnhancementSettings>(), s);
    j["extra"] = 1;
    EXPECT_EQ(j.get<EnhancementSettings>(), s);

    // Built from s again, so it does not hold the "extra" key added to j.
    const ojson good = s;
    for (const auto& [key, value] : good.items()) {
        ojson missing = good;
        missing.erase(key);
        EXPECT_THROW(missing.get<EnhancementSettings>(), zavoro::core::json::DecodeError) << key;
        ojson mistyped = good;
        // Picks a type that is wrong for the key at hand: a boolean gets the number 1, anything
        // else gets true.
        mistyped[key] = value.is_boolean() ? ojson(1) : ojson(true);
        EXPECT_THROW(mistyped.get<EnhancementSettings>(), zavoro::core::json::DecodeError) << key;
    }

    // Shows that equality takes grainSize into account; the round-trip checks above rely on that
    // comparison.
    EnhancementSettings other = s;
    other.grainSize = 3;
    EXPECT_NE(other, s);
}

TEST(BackgroundSettings, StoredNamesOfKindsAndPatterns) {
    // The texts are spelled out, so renaming a stored value fails even if writer and reader change
    // together.
    const std::pair<BackgroundType, std::string_view> kinds[] = {
        {BackgroundType::solid, "Solid"},     {BackgroundType::gradient, "Gradient"},
        {BackgroundType::blur, "Blur"},       {BackgroundType::image, "Image"},
        {BackgroundType::pattern, "Pattern"}, {BackgroundType::transparent, "Transparent"},
    };
    test::expectStoredTexts(kinds, backgroundTypeFromRawValue);
    using P = BackgroundSettings::PatternType;
    const std::pair<P, std::string_view> patterns[] = {
        {P::none, "None"}, {P::dots, "Dots"}, {P::grid, "Grid"}, {P::lines, "Lines"}, {P::noise, "Noise"},
    };
    test::expectStoredTexts(patterns, patternTypeFromRawValue);
}
