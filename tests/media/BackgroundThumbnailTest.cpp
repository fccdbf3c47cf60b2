/*
 * Checks custom background thumbnails by writing small pictures to a temporary folder, making JPEG
 * thumbnails of them and decoding the results. The direct call is tested for size, naming, exact
 * content and failure; the future-returning pair is then run in sequence, the path from the first
 * feeding the second. Thumbnails are deleted by the tests themselves once they have been compared.
 */
#include "media/BackgroundThumbnail.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using zavoro::media::makeCustomImageThumbnail;

namespace {
// Writes a plain red PNG, which is lossless, so any colour error seen later comes from the
// thumbnail's JPEG step. A second call with the same name overwrites the file.
QString writePicture(const QTemporaryDir& dir, const QString& name, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString path = dir.filePath(name);
    EXPECT_TRUE(image.save(path, "PNG"));
    return path;
}
} // namespace

TEST(BackgroundThumbnail, ScalesDownNeverUpAndNamesEachFileAnew) {
    QTemporaryDir dir;
    struct Case {
        QSize picture;
        QSize thumbnail;
    };
    // 1600x900 at a limit of 400 is scaled by a quarter to 400x225; 300x300 already fits and keeps
    // its size.
    for (const Case& c : {Case{{1600, 900}, {400, 225}}, Case{{300, 300}, {300, 300}}}) {
        const QString picture = writePicture(dir, QStringLiteral("p.png"), c.picture);
        const auto first = makeCustomImageThumbnail(picture, 400);
        const auto second = makeCustomImageThumbnail(picture, 400);
        ASSERT_TRUE(first && second);
        // The same picture and limit still give two different paths, so a new thumbnail never
        // replaces one in use.
        EXPECT_NE(*first, *second);
        EXPECT_TRUE(QFileInfo(*first).fileName().startsWith(QStringLiteral("bg_custom_thumb_")));
        EXPECT_TRUE(first->endsWith(QStringLiteral(".jpg")));
        const QImage made(*first);
        EXPECT_EQ(made.size(), c.thumbnail);
        if (c.picture == c.thumbnail) { // drawn unscaled: the file is the picture at quality 80
            QByteArray expected;
            QBuffer buffer(&expected);
            ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
            ASSERT_TRUE(QImage(picture).convertToFormat(QImage::Format_RGB32).save(&buffer, "JPEG", 80));
            QFile file(*first);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), expected);
        }
        QFile::remove(*first);
        QFile::remove(*second);
    }
}

TEST(BackgroundThumbnail, UnreadablePictureGivesNothing) {
    QTemporaryDir dir;
    QFile bad(dir.filePath(QStringLiteral("bad.png")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a picture");
    // Closing flushes the text to disk, so the first case is a file with undecodable content. The
    // other two are a missing file and a directory.
    bad.close();
    EXPECT_FALSE(makeCustomImageThumbnail(bad.fileName(), 400));
    EXPECT_FALSE(makeCustomImageThumbnail(dir.filePath(QStringLiteral("missing.png")), 400));
    EXPECT_FALSE(makeCustomImageThumbnail(dir.path(), 400));
}

// What the background panel asks for: the thumbnail of an imported picture, then its picture
// for the tile, each as a future the panel continues on.
TEST(BackgroundThumbnail, ThePanelGetsTheThumbnailAndItsPictureAsFutures) {
    QTemporaryDir dir;
    const QString picture = writePicture(dir, QStringLiteral("p.png"), {1600, 900});
    const std::optional<QString> made = zavoro::media::generateCustomImageThumbnail(picture, 400).result();
    ASSERT_TRUE(made);
    const QImage shown = zavoro::media::loadCustomImageThumbnail(*made).result();
    EXPECT_EQ(shown.size(), QSize(400, 225));
    // The centre of the 400x225 picture. JPEG is lossy, so the red is checked within limits and
    // not for equality.
    const QColor middle = shown.pixelColor(200, 112); // the red picture, through JPEG
    EXPECT_GT(middle.red(), 240);
    EXPECT_LT(middle.green(), 16);
    // Must come before the last check, which loads this same path to see that a vanished thumbnail
    // gives a null image.
    QFile::remove(*made);
    EXPECT_FALSE(zavoro::media::generateCustomImageThumbnail(dir.filePath(QStringLiteral("missing.png")), 400)
                     .result());
    EXPECT_TRUE(zavoro::media::loadCustomImageThumbnail(*made).result().isNull());
}
