// A fragmented recording cut off mid-fragment, as a crash or a kill leaves it.

#include "platform/av/MediaSource.h"
#include "platform/av/MediaWriter.h"
#include "platform/av/VideoReader.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zavoro::platform::av;

TEST(Salvage, ACutOffFragmentedFileKeepsWhatCameBeforeTheDamage) {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("main.mov"));
    VideoEncoderSettings v;
    v.width = 160;
    v.height = 90;
    v.keyFrameInterval = 10; // a fragment every third of a second
    v.preset = QStringLiteral("ultrafast");
    v.tune = QStringLiteral("zerolatency");
    auto writer = MediaWriter::create({target, ContainerFormat::mov, true, v, std::nullopt});
    ASSERT_TRUE(writer);
    QImage picture(160, 90, QImage::Format_RGBA8888);
    picture.fill(QColor(200, 40, 40));
    // Two seconds of video, with key frames at 0, 10, 20, 30, 40 and 50.
    for (int i = 0; i < 60; ++i)
        ASSERT_TRUE(writer->writeVideo(picture, MediaTime(i, 30)));

    // Take the unfinished file as it stands and cut into its last fragment.
    const QStringList partials =
        QDir(dir.path()).entryList({QStringLiteral(".main.mov.partial-*")}, QDir::Files | QDir::Hidden);
    // The recording is still under its working name, which starts with a dot, so the listing above
    // has to include hidden files.
    ASSERT_EQ(partials.size(), 1);
    QFile partial(dir.filePath(partials.front()));
    ASSERT_TRUE(partial.open(QIODevice::ReadOnly));
    QByteArray bytes = partial.readAll();
    partial.close();
    // The bytes are already in memory, so the rest of the test does not depend on the partial
    // file.
    writer->cancel();
    // In a fragmented file, each fragment's header is a box of type moof. Cutting 200 bytes after
    // the last one keeps the fragments before it whole and leaves this one broken.
    const int lastFragment = bytes.lastIndexOf("moof");
    ASSERT_GT(lastFragment, 0);
    bytes.truncate(lastFragment + 200);
    const QString cut = dir.filePath(QStringLiteral("cut.mov"));
    QFile out(cut);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    out.close();

    const QString saved = dir.filePath(QStringLiteral("saved.mov"));
    ASSERT_TRUE(salvageFile(cut, saved, ContainerFormat::mov));
    auto reader = VideoReader::open(saved);
    ASSERT_TRUE(reader);
    int frames = 0;
    for (;;) {
        auto f = reader->next();
        ASSERT_TRUE(f);
        if (!f->has_value()) break;
        ++frames;
    }
    // More than one key frame interval must survive, but not all 60 frames, which shows that the
    // cut really removed some.
    EXPECT_GT(frames, 10);
    EXPECT_LT(frames, 60);

    // Nothing readable: a failure, and no file.
    QFile junk(dir.filePath(QStringLiteral("junk.mov")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a movie at all");
    junk.close();
    // A failed salvage must not leave an output behind that could be taken for a recovered movie.
    EXPECT_FALSE(
        salvageFile(junk.fileName(), dir.filePath(QStringLiteral("none.mov")), ContainerFormat::mov));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("none.mov"))));
}
