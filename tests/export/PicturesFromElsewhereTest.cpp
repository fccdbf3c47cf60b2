// Pictures from elsewhere imported as the program imports them (a photo as its still video, a
// video as a project) and exported: upright and in the aspect they are shown in, whole.

#include "ExportFixtures.h"
#include "compositing/BackgroundPicture.h"
#include "composition/FrameSource.h"
#include "editing/StillVideo.h"
#include "media/FrameGrabber.h"
#include "media/ImportedProject.h"
#include "platform/av/VideoReader.h"
#include "preview/PreviewCompositionBuilder.h"
#include "preview/PreviewPlayer.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace zavoro::exporting {
namespace {

// The first frame of a file as an RGB picture.
QImage firstPicture(const QString& path) {
    auto reader = platform::av::VideoReader::open(path);
    if (!reader) return {};
    auto f = reader->next();
    return f && *f ? (*f)->toImage() : QImage();
}

// The width over the height of the quarters' pattern in `picture`: the run of quarter colours
// along its middle row over the run down its middle column.
double patternAspect(const QImage& picture) {
    int across = 0, down = 0;
    for (int x = 0; x < picture.width(); ++x)
        across += test::quarterOf(picture.pixelColor(x, picture.height() / 2)) != test::Quarter::none;
    for (int y = 0; y < picture.height(); ++y)
        down += test::quarterOf(picture.pixelColor(picture.width() / 2, y)) != test::Quarter::none;
    return down > 0 ? double(across) / down : 0;
}

// The part of `picture` the pattern covers.
QImage patternPart(const QImage& picture) {
    QRect r;
    for (int y = 0; y < picture.height(); y += 2)
        for (int x = 0; x < picture.width(); x += 2)
            if (test::quarterOf(picture.pixelColor(x, y)) != test::Quarter::none) r |= QRect(x, y, 1, 1);
    return picture.copy(r);
}

class PicturesFromElsewhereTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        service.setUseGraphicsAcceleration(false);
        settings.codec = platform::av::VideoCodec::h264;
    }

    // The picture imported as the editor does it: its still video.
    QString stillOf(const QString& picture) {
        const auto made = editing::makeStillVideoForImport(picture, dir.path(), 0.5, settings);
        EXPECT_TRUE(made) << (made ? "" : made.error().toStdString());
        return made ? made->path : QString();
    }

    // The export of `video` alone, without sound (square unless told), as a file.
    QString exportedFile(const QString& video, const QString& name, double seconds,
                         AspectRatio shape = AspectRatio::square1x1) {
        ExportContextInputs in;
        in.mainVideoURL = video;
        in.duration = seconds;
        ExportConfiguration config = test::smallConfig(dir.filePath(name));
        config.aspectRatio = shape;
        config.includeAudio = false;
        const ExportResult r = service.run(ExportContext::make(in), config);
        EXPECT_TRUE(r) << (r ? "" : r.error().description().toStdString());
        return r ? r->url : QString();
    }
    QImage exported(const QString& video, const QString& name) {
        const QString file = exportedFile(video, name, 0.5);
        return file.isEmpty() ? QImage() : firstPicture(file);
    }

    // The video imported as a project; its size, or an invalid one.
    QSize importedSize(const QString& video) {
        QFuture<media::ImportResult> f = media::createImportedProject(video, std::nullopt);
        EXPECT_TRUE(test::waitUntil([&] { return f.isFinished(); }, 30000));
        const media::ImportResult r = f.result();
        EXPECT_TRUE(r) << (r ? "" : r.error().toStdString());
        return r ? QSize(int((*r)->resolutionWidth()), int((*r)->resolutionHeight())) : QSize();
    }

    test::ScopedXdgHome home;
    QTemporaryDir dir;
    VideoExportService service;
    editing::StillVideoSettings settings;
};

// A portrait photo (0.8) stored as a camera stores it under each of the eight EXIF
// orientations: its still video, its export and a background of it all show it upright,
// every corner in its place, in its own aspect.
TEST_F(PicturesFromElsewhereTest, APhotoShowsAsItsOrientationTagSays) {
    const QImage upright = test::quarters(160, 200);
    for (int orientation = 1; orientation <= 8; ++orientation) {
        SCOPED_TRACE(orientation);
        const QString photo = dir.filePath(QStringLiteral("photo%1.jpg").arg(orientation));
        ASSERT_TRUE(test::writeOrientedJpeg(photo, upright, orientation));
        const QString still = stillOf(photo);
        ASSERT_FALSE(still.isEmpty());
        const QImage frame = firstPicture(still);
        EXPECT_EQ(frame.size(), QSize(160, 200));
        EXPECT_EQ(test::cornersOf(frame), test::storedAsShown.corners);

        const QImage out = exported(still, QStringLiteral("out%1.mp4").arg(orientation));
        ASSERT_FALSE(out.isNull());
        EXPECT_NEAR(patternAspect(out), 0.8, 0.02);
        EXPECT_EQ(test::cornersOf(patternPart(out)), test::storedAsShown.corners);

        timeline::BackgroundSettings background;
        background.customImageURL = photo;
        const auto picture = compositing::loadBackgroundPicture(background);
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->size(), QSize(160, 200));
        EXPECT_EQ(test::cornersOf(*picture), test::storedAsShown.corners);
    }
}

// A 16:9 picture stored as DV, DVD and broadcast recordings store it (360 × 288, pixels 64:45
// wide): the project is 512 × 288, and the export, the frames the thumbnails are taken from and
// the preview's frames show it in 16:9, every corner in its place.
TEST_F(PicturesFromElsewhereTest, AnAnamorphicVideoShowsInItsWidth) {
    const QString pattern = dir.filePath("wide.png");
    ASSERT_TRUE(test::quarters(512, 288).save(pattern));
    const QString video = dir.filePath("broadcast.mp4");
    ASSERT_TRUE(test::runFfmpeg({"-loop", "1", "-framerate", "25", "-i", pattern, "-frames:v", "12", "-vf",
                                 "scale=360:288,setsar=64/45", "-pix_fmt", "yuv420p", "-c:v", "libx264",
                                 "-preset", "ultrafast", video}));
    ASSERT_EQ(test::probeStream(test::ffprobe(video), "video").value("sample_aspect_ratio").toString(),
              "64:45");
    EXPECT_EQ(importedSize(video), QSize(512, 288));
    const auto grabbed = media::grabFrame(video, 0.2, true, QSize());
    ASSERT_TRUE(grabbed);
    EXPECT_EQ(grabbed->image.size(), QSize(512, 288));
    const QString out = exportedFile(video, "broadcast-out.mp4", 0.4, AspectRatio::landscape16x9);
    ASSERT_FALSE(out.isEmpty());
    const QImage picture = firstPicture(out);
    EXPECT_NEAR(patternAspect(picture), 16.0 / 9, 0.02);
    EXPECT_EQ(test::cornersOf(patternPart(picture)), test::storedAsShown.corners);
}

// A 160 × 160 PNG whose top-left quarter lets everything show (alpha 0 over a stored grey 200)
// and whose other quarters are an opaque grey 60, in the PNG colour type `kind` ("ya8": grey
// with alpha, "pal8": a palette with a transparent entry, "rgba").
bool writeTransparentQuarter(const QString& path, const QString& kind, const QString& scratch) {
    QImage picture(160, 160, QImage::Format_ARGB32);
    picture.fill(qRgba(60, 60, 60, 255));
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 80; ++x)
            picture.setPixel(x, y, qRgba(200, 200, 200, 0));
    if (kind == QLatin1String("pal8")) {
        QImage indexed(160, 160, QImage::Format_Indexed8);
        indexed.setColorTable({qRgba(200, 200, 200, 0), qRgba(60, 60, 60, 255)});
        for (int y = 0; y < 160; ++y)
            for (int x = 0; x < 160; ++x)
                indexed.setPixel(x, y, x < 80 && y < 80 ? 0 : 1);
        return indexed.save(path, "PNG");
    }
    if (kind == QLatin1String("rgba")) return picture.save(path, "PNG");
    // Qt writes no grey with alpha: FFmpeg's PNG writer turns the picture into it
    return picture.save(scratch, "PNG") && test::runFfmpeg({"-i", scratch, "-pix_fmt", "ya8", path});
}

// The colour at a fraction of a picture's width and height.
QColor colourAt(const QImage& picture, double x, double y) {
    return picture.pixelColor(int(x * picture.width()), int(y * picture.height()));
}

// Within 12 levels of each other in every channel.
bool near(const QColor& a, const QColor& b) {
    constexpr int tolerance = 12;
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

std::string named(const QColor& c) {
    return QStringLiteral("(%1, %2, %3)").arg(c.red()).arg(c.green()).arg(c.blue()).toStdString();
}

// A picture with a transparent quarter in each PNG colour type that carries alpha, imported
// as the editor imports it and laid as the top clip over a coloured background and over a
// clip of a lower track: in the export and in the preview's picture the quarter shows what
// lies below, and the rest of the picture stays as it is.
TEST_F(PicturesFromElsewhereTest, ATransparentPartOfAPictureShowsWhatLiesBelow) {
    const QColor backdrop(40, 170, 60), lowerColour(50, 80, 200), grey(60, 60, 60);
    const QString lower = dir.filePath("lower.mp4");
    ASSERT_TRUE(test::runFfmpeg({"-f", "lavfi", "-i", "color=c=0x3250C8:s=320x320:r=30:d=1", "-pix_fmt",
                                 "yuv420p", "-c:v", "libx264", "-preset", "ultrafast", lower}));
    for (const QString& kind : {QStringLiteral("ya8"), QStringLiteral("pal8"), QStringLiteral("rgba")}) {
        SCOPED_TRACE(kind.toStdString());
        const QString png = dir.filePath(kind + ".png");
        ASSERT_TRUE(writeTransparentQuarter(png, kind, dir.filePath(kind + "-made.png")));
        ASSERT_EQ(test::probeStream(test::ffprobe(png), "video").value("pix_fmt").toString(), kind);
        const QString still = stillOf(png);
        ASSERT_FALSE(still.isEmpty());
        timeline::EditorClip picture;
        picture.duration = 0.5;
        picture.sourceDuration = 0.5;
        picture.clipData = timeline::ClipData::video(QUrl::fromLocalFile(still));
        timeline::EditorTrack top{.type = timeline::TrackType::video, .clips = {picture}};

        // over the background alone, then over the lower track's clip
        for (const bool overClip : {false, true}) {
            SCOPED_TRACE(overClip ? "over a clip" : "over the background");
            timeline::EditorTimeline edit;
            edit.tracks = {top};
            if (overClip) {
                timeline::EditorClip below = picture;
                below.clipData = timeline::ClipData::video(QUrl::fromLocalFile(lower));
                edit.tracks.push_back({.type = timeline::TrackType::video, .clips = {below}});
            }
            edit.duration = 0.5;
            timeline::BackgroundSettings background;
            background.type = timeline::BackgroundType::solid;
            background.solidColor = {backdrop.redF(), backdrop.greenF(), backdrop.blueF(), 1.0};
            const QColor shown = overClip ? lowerColour : backdrop;

            ExportContextInputs in;
            in.mainVideoURL = overClip ? lower : still;
            in.duration = 0.5;
            in.timeline = &edit;
            in.backgroundSettings = background;
            ExportConfiguration config =
                test::smallConfig(dir.filePath(QStringLiteral("%1-%2.mp4").arg(kind).arg(overClip)));
            config.includeAudio = false;
            const ExportResult r = service.run(ExportContext::make(in), config);
            ASSERT_TRUE(r) << (r ? "" : r.error().description().toStdString());
            const QImage out = firstPicture(r->url);
            ASSERT_FALSE(out.isNull());
            EXPECT_PRED2(near, colourAt(out, 0.4, 0.4), shown) << named(colourAt(out, 0.4, 0.4));
            EXPECT_PRED2(near, colourAt(out, 0.6, 0.4), grey) << named(colourAt(out, 0.6, 0.4));
            EXPECT_PRED2(near, colourAt(out, 0.6, 0.6), grey) << named(colourAt(out, 0.6, 0.6));

            preview::PreviewBuildInputs p;
            p.timeline = edit;
            p.mainVideoURL = QUrl::fromLocalFile(in.mainVideoURL);
            p.backgroundSettings = background;
            p.outputAspectRatio = timeline::VideoAspectRatio::square1x1;
            const auto built = preview::PreviewCompositionBuilder::buildComposition(p);
            ASSERT_TRUE(built);
            std::map<std::int32_t, platform::av::VideoFrame> frames;
            for (std::int32_t id : built->videoComposition.compositorInstruction->requiredSourceTrackIDs()) {
                if (!built->composition->track(id)) continue;
                composition::TrackFrameReader reader(*built->composition, id);
                auto f = reader.frameAt(platform::av::MediaTime(6, 30));
                ASSERT_TRUE(f);
                frames[id] = *f;
            }
            const auto composed = preview::compositorFrameStep(*built)(0.2, frames);
            ASSERT_TRUE(composed);
            const QImage seen = preview::imageOf(*composed);
            EXPECT_PRED2(near, colourAt(seen, 0.4, 0.4), shown) << named(colourAt(seen, 0.4, 0.4));
            EXPECT_PRED2(near, colourAt(seen, 0.6, 0.6), grey) << named(colourAt(seen, 0.6, 0.6));
        }
    }
}

// How many pixels of `picture`'s middle rows stand out from both rows next to them the same
// way (lighter or darker than both by more than 40 levels): the teeth of two fields woven
// together where something moves.
int combedPixels(const QImage& picture) {
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    int combed = 0;
    for (int y = grey.height() / 4; y < grey.height() * 3 / 4; ++y) {
        const uchar* above = grey.constScanLine(y - 1);
        const uchar* row = grey.constScanLine(y);
        const uchar* below = grey.constScanLine(y + 1);
        for (int x = 0; x < grey.width(); ++x) {
            const int a = row[x] - above[x], b = row[x] - below[x];
            combed += (a > 40 && b > 40) || (a < -40 && b < -40);
        }
    }
    return combed;
}

// A camcorder's interlaced transport stream (fields top first, tagged so) of a white bar moving
// 4 px a field: no exported frame shows the fields woven, and the picture keeps its rate.
TEST_F(PicturesFromElsewhereTest, AnInterlacedVideoExportsWithoutCombing) {
    const QString video = dir.filePath("camcorder.ts");
    ASSERT_TRUE(test::runFfmpeg(
        {"-f", "lavfi", "-i",
         "color=c=black:s=960x720:r=50:d=1,format=yuv420p,"
         "geq=lum='if(between(X,100+4*N,180+4*N),235,16)':cb=128:cr=128,interlace=scan=tff,setfield=tff",
         "-c:v", "libx264", "-preset", "ultrafast", "-flags", "+ildct+ilme", "-x264-params", "tff=1",
         "-field_order", "tt", "-f", "mpegts", video}));
    ASSERT_EQ(test::probeStream(test::ffprobe(video), "video").value("field_order").toString(), "tt");
    const QString woven = dir.filePath("woven.png");
    ASSERT_TRUE(test::runFfmpeg({"-i", video, "-vf", "select=eq(n\\,10)", "-frames:v", "1", woven}));
    ASSERT_GT(combedPixels(QImage(woven)), 1000); // the source's own frames are combed
    const QString out = exportedFile(video, "camcorder-out.mp4", 1.0, AspectRatio::classic4x3);
    ASSERT_FALSE(out.isEmpty());
    auto reader = platform::av::VideoReader::open(out);
    ASSERT_TRUE(reader);
    int frames = 0, worst = 0;
    for (;;) {
        auto f = reader->next();
        ASSERT_TRUE(f);
        if (!*f) break;
        ++frames;
        if (frames % 5 == 0) worst = std::max(worst, combedPixels((*f)->toImage()));
    }
    EXPECT_EQ(frames, 30); // the export's rate over the second
    EXPECT_LT(worst, 50);
}

} // namespace
} // namespace zavoro::exporting
