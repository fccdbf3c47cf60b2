/*
 * Pins the raw text of the models, the order of the catalogue, and the file names and download
 * addresses built from them.
 */
#include "project/WhisperModel.h"

#include <gtest/gtest.h>

using namespace zavoro;
namespace wm = zavoro::project::whisper_model;

TEST(WhisperModel, RawValuesReadExactly) {
    EXPECT_EQ(wm::fromRawValue("large-v3-turbo"), zavoro::project::WhisperModel::largeV3Turbo);
    EXPECT_EQ(wm::fromRawValue("large-v3"), zavoro::project::WhisperModel::largeV3);
    EXPECT_EQ(wm::fromRawValue(QStringLiteral("base")), zavoro::project::WhisperModel::base);
    // Near misses in case, spacing and length: the text must match a raw value whole, so a mere
    // prefix such as "large" gives no model.
    for (const char* text : {"Base", " base", "base ", "", "large", "large-v3-"})
        EXPECT_EQ(wm::fromRawValue(text), std::nullopt) << text;
    for (zavoro::project::WhisperModel model : wm::allCases) {
        EXPECT_EQ(wm::fromRawValue(wm::rawValue(model)), model);
        EXPECT_EQ(wm::id(model), QString::fromLatin1(wm::rawValue(model)));
    }
}

TEST(WhisperModel, CatalogueOrderFilesAndAddresses) {
    // Checked fatally first, since the first and last entries are read next.
    ASSERT_EQ(wm::allCases.size(), 6u);
    EXPECT_EQ(wm::allCases.front(), zavoro::project::WhisperModel::tiny);
    EXPECT_EQ(wm::allCases.back(), zavoro::project::WhisperModel::largeV3Turbo);
    EXPECT_EQ(wm::fileName(zavoro::project::WhisperModel::largeV3Turbo),
              QStringLiteral("ggml-large-v3-turbo.bin"));
    for (zavoro::project::WhisperModel model : wm::allCases) {
        const QUrl url = wm::downloadURL(model);
        EXPECT_TRUE(url.isValid());
        EXPECT_EQ(url.scheme(), QStringLiteral("https"));
        // The address must end in the model's own file name, so the two can't drift apart.
        EXPECT_TRUE(url.toString().endsWith(QStringLiteral("/resolve/main/") + wm::fileName(model)));
    }
}
