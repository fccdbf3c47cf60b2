/*
 * Checks how a background picture is found: by name from a fixed set of presets, or from a file
 * the settings name, with the preset as the fallback when that file is refused.
 */
#include "compositing/BackgroundPicture.h"
#include "platform/av/AvFixtures.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zavoro;
using namespace zavoro::compositing;

namespace {

TEST(BackgroundPicture, PresetsComeFromTheFixedTableOnly) {
    struct Case {
        const char* name;
        bool found;
    };
    for (const Case& c :
         {Case{"bg-1.webp", true}, Case{"bg-2", true}, Case{"bg-9", false}, Case{"../bg-1", false},
          Case{"backgrounds/bg-1", false}, Case{"bg-1\\x", false}, Case{"", false}})
        EXPECT_EQ(presetBackgroundPicture(QString::fromLatin1(c.name)).has_value(), c.found) << c.name;
    // QString keeps a NUL as an ordinary character, so this name is five characters long and must
    // not match "bg-1"; the C strings of the table above could not carry it.
    EXPECT_FALSE(presetBackgroundPicture(QStringLiteral("bg-1") + QChar(0)).has_value());
}

TEST(BackgroundPicture, CustomFilesAreRegularFilesWithinTheAllocationLimit) {
    QTemporaryDir dir;
    const QString good = dir.filePath("good.png");
    ASSERT_TRUE(test::makeLavfi(good, "color=c=red:s=40x20", {"-frames:v", "1"}));
    timeline::BackgroundSettings s;
    s.customImageURL = good;
    auto p = loadBackgroundPicture(s);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->size(), QSize(40, 20));
    // The settings take a file URL as well as a plain path.
    s.customImageURL = QStringLiteral("file://") + good;
    EXPECT_TRUE(loadBackgroundPicture(s));
    // a link, a folder or a picture whose header claims 30000 × 30000 is refused: the preset shows
    const QString link = dir.filePath("link.png");
    ASSERT_TRUE(QFile::link(good, link));
    EXPECT_FALSE(readPictureFile(link));
    EXPECT_FALSE(readPictureFile(dir.path()));
    const QString huge = dir.filePath("huge.gif");
    ASSERT_TRUE(test::makeOversizedPicture(huge, "gif"));
    EXPECT_FALSE(readPictureFile(huge));
    // 320 × 180 is the preset's size and differs from good.png's 40 × 20, so it shows which
    // picture was loaded.
    s.customImageURL = huge;
    s.presetImageName = QStringLiteral("bg-3.webp");
    p = loadBackgroundPicture(s);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->size(), QSize(320, 180));
}

} // namespace
