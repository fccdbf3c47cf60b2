#include "project/WhisperModel.h"

#include <gtest/gtest.h>

using namespace zavoro;
namespace wm = zavoro::whisper_model;

TEST(WhisperModel, RawValuesReadExactly) {
    EXPECT_EQ(wm::fromRawValue("large-v3-turbo"), WhisperModel::largeV3Turbo);
    EXPECT_EQ(wm::fromRawValue("large-v3"), WhisperModel::largeV3);
    EXPECT_EQ(wm::fromRawValue(QStringLiteral("base")), WhisperModel::base);
    for (const char* text : {"Base", " base", "base ", "", "large", "large-v3-"})
        EXPECT_EQ(wm::fromRawValue(text), std::nullopt) << text;
    for (WhisperModel model : wm::allCases) {
        EXPECT_EQ(wm::fromRawValue(wm::rawValue(model)), model);
        EXPECT_EQ(wm::id(model), QString::fromLatin1(wm::rawValue(model)));
    }
}

TEST(WhisperModel, CatalogueOrderFilesAndAddresses) {
    ASSERT_EQ(wm::allCases.size(), 6u);
    EXPECT_EQ(wm::allCases.front(), WhisperModel::tiny);
    EXPECT_EQ(wm::allCases.back(), WhisperModel::largeV3Turbo);
    EXPECT_EQ(wm::fileName(WhisperModel::largeV3Turbo), QStringLiteral("ggml-large-v3-turbo.bin"));
    for (WhisperModel model : wm::allCases) {
        const QUrl url = wm::downloadURL(model);
        EXPECT_TRUE(url.isValid());
        EXPECT_EQ(url.scheme(), QStringLiteral("https"));
        EXPECT_TRUE(url.toString().endsWith(QStringLiteral("/resolve/main/") + wm::fileName(model)));
    }
}
