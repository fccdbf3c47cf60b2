/*
 * Checks how project thumbnails are made, stored as JPEG files, loaded and cached. Each test sets
 * up its own home, then the generator, then the service that is handed the generator, and reads
 * results through futures. A thumbnail can come from a supplied frame or from the project's main
 * video, and only the latter takes one of four slots. The stored file and the copy in memory can
 * differ until the project's thumbnail is invalidated.
 */
#include "media/ThumbnailService.h"
#include "media/MediaFixtures.h"
#include "media/ThumbnailGeneratorActor.h"
#include "platform/av/AvFixtures.h"
#include "support/TempDir.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <gtest/gtest.h>

using namespace zavoro;

namespace {

zavoro::project::ProjectPtr newProject() {
    zavoro::project::ProjectPtr p =
        project::Project::make(QStringLiteral("p"), 1, QStringLiteral("Display"), 1920, 1080, 30, false,
                               QStringLiteral("Vuzev Adaz"));
    EXPECT_TRUE(p->createProjectFolder());
    return p;
}

// A null image can mean that the service had nothing to show, that the future ended without a
// result or that time ran out; only the last also fails the test here. An ASSERT cannot be used in
// a function that returns a value.
QImage wait(QFuture<QImage> f) {
    EXPECT_TRUE(test::waitUntil([&] { return f.isFinished(); }, 20000));
    return f.isFinished() && f.resultCount() > 0 ? f.result() : QImage();
}

QImage filled(QSize size, QColor c) {
    QImage img(size, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

// JPEG and video coding shift colours a little, so each channel may be off by up to 19.
bool near(QColor a, QColor b) {
    return std::abs(a.red() - b.red()) < 20 && std::abs(a.green() - b.green()) < 20 &&
           std::abs(a.blue() - b.blue()) < 20;
}

} // namespace

TEST(ThumbnailService, NothingToShowGivesNoImage) {
    test::ScopedXdgHome home;
    zavoro::media::ThumbnailGeneratorActor generator;
    zavoro::media::ThumbnailService service(generator);
    zavoro::project::ProjectPtr p = newProject();
    EXPECT_TRUE(wait(service.loadThumbnail(p)).isNull());
    EXPECT_TRUE(wait(service.loadThumbnail(p)).isNull());
    // Looking for a thumbnail must not leave a file behind.
    EXPECT_FALSE(QFileInfo::exists(service.thumbnailURL(*p)));
}

TEST(ThumbnailService, GeneratesFromAFrameAndFromTheMainVideo) {
    test::ScopedXdgHome home;
    zavoro::media::ThumbnailGeneratorActor generator;
    zavoro::media::ThumbnailService service(generator);
    zavoro::project::ProjectPtr p = newProject();
    const QImage made = wait(service.generateThumbnail(p, filled({640, 360}, Qt::red)));
    ASSERT_EQ(made.size(), QSize(300, 300));
    QImageReader reader(service.thumbnailURL(*p));
    EXPECT_EQ(reader.format(), "jpeg");
    EXPECT_EQ(reader.size(), QSize(300, 300));

    const QString video = test::writeVideo(p->folder() + "/main.mov", 64, 36, 10, 30, [](int) {
        return filled({64, 36}, QColor(0, 0, 220));
    });
    ASSERT_FALSE(video.isEmpty());
    // The path is relative to the project's folder, where the video was just written.
    p->setMainVideoPath(QStringLiteral("main.mov"));
    const QImage fromVideo = wait(service.generateThumbnail(p));
    ASSERT_EQ(fromVideo.size(), QSize(300, 300));
    // Read back from disk: blue shows that the new thumbnail replaced the red one stored above.
    EXPECT_TRUE(near(QImage(service.thumbnailURL(*p)).pixelColor(150, 150), QColor(0, 0, 220)));
    EXPECT_EQ(service.currentGenerations(), 0);

    p->setMainVideoPath(QStringLiteral("gone.mov"));
    EXPECT_TRUE(wait(service.generateThumbnail(p)).isNull());
}

TEST(ThumbnailService, LoadsTheStoredFileOnceAndAgainAfterInvalidation) {
    test::ScopedXdgHome home;
    zavoro::media::ThumbnailGeneratorActor generator;
    zavoro::media::ThumbnailService service(generator);
    zavoro::project::ProjectPtr p = newProject();
    // Written without going through the service, so its memory is still empty and the first load
    // has to read the file.
    ASSERT_TRUE(zavoro::media::writeThumbnailJpeg(filled({300, 300}, Qt::green), service.thumbnailURL(*p)));
    // Two loads at once share one task.
    QFuture<QImage> a = service.loadThumbnail(p);
    QFuture<QImage> b = service.loadThumbnail(p);
    const QImage first = wait(a);
    EXPECT_EQ(first, wait(b));
    EXPECT_TRUE(near(first.pixelColor(10, 10), Qt::green));

    // The file changes without the service being told, so green proves that the copy in memory
    // answers, and blue after the invalidation that the file is read again.
    ASSERT_TRUE(zavoro::media::writeThumbnailJpeg(filled({300, 300}, Qt::blue), service.thumbnailURL(*p)));
    EXPECT_TRUE(near(wait(service.loadThumbnail(p)).pixelColor(10, 10), Qt::green)); // cached
    service.invalidateThumbnail(p->id());
    EXPECT_TRUE(near(wait(service.loadThumbnail(p)).pixelColor(10, 10), Qt::blue));
}

TEST(ThumbnailService, AtMostFourGenerationsFromVideoAtOnce) {
    test::ScopedXdgHome home;
    zavoro::media::ThumbnailGeneratorActor generator;
    zavoro::media::ThumbnailService service(generator);
    std::vector<zavoro::project::ProjectPtr> projects;
    std::vector<QFuture<QImage>> futures;
    for (int i = 0; i < 5; ++i) {
        zavoro::project::ProjectPtr p = newProject();
        ASSERT_FALSE(test::writeVideo(p->folder() + "/main.mov", 32, 32, 3, 30, [](int) {
                         return filled({32, 32}, Qt::white);
                     }).isEmpty());
        p->setMainVideoPath(QStringLiteral("main.mov"));
        projects.push_back(p);
    }
    // The videos are all written beforehand so that the five requests go out back to back;
    // encoding in between would give the earlier ones time to finish.
    for (const auto& p : projects)
        futures.push_back(service.generateThumbnail(p));
    // Five requests for four slots: the fifth has to wait.
    EXPECT_EQ(service.currentGenerations(), 4);
    // A supplied frame does not wait for a slot.
    zavoro::project::ProjectPtr extra = newProject();
    EXPECT_EQ(wait(service.generateThumbnail(extra, filled({300, 300}, Qt::red))).size(), QSize(300, 300));
    // The waiting fifth must get a slot once another is released, and the count must return to 0
    // at the end.
    for (auto& f : futures)
        EXPECT_EQ(wait(f).size(), QSize(300, 300));
    EXPECT_EQ(service.currentGenerations(), 0);
}
