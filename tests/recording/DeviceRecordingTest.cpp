// The device recorder's canvas, rotation and timing with synthetic frames, and the copy of
// a device recording's sound into the microphone file.

#include "recording/DeviceAudioExtraction.h"
#include "recording/DeviceScreenWriter.h"

#include "platform/av/AudioReader.h"
#include "platform/av/MediaSource.h"
#include "platform/av/VideoReader.h"
#include "support/TempDir.h"

#include <QColor>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>

#include <gtest/gtest.h>

using namespace zavoro;

namespace {

// Left half red, right half blue.
QImage sides(int w, int h) {
    // Filled blue first, then the left w / 2 columns are painted red; with an odd width the middle
    // column stays blue.
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(QColor(0, 0, 230));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w / 2; ++x)
            img.setPixelColor(x, y, QColor(230, 0, 0));
    return img;
}

// The limits lie far from the painted 230 and 0, so the small colour shifts of lossy encoding and
// scaling do not fail a check.
bool reddish(QColor c) {
    return c.red() > 150 && c.blue() < 100;
}
bool bluish(QColor c) {
    return c.blue() > 150 && c.red() < 100;
}

// A movie of `seconds` with a tone, written by our writer.
QString movieWithSound(const QString& path, double seconds, bool withSound = true) {
    // Returns the path, or an empty string when any step fails, so callers check for empty before
    // using the file.
    platform::av::VideoEncoderSettings v;
    v.width = 160;
    v.height = 90;
    v.preset = QStringLiteral("ultrafast");
    std::optional<platform::av::AudioEncoderSettings> a;
    // Without audio settings the movie gets no sound track at all, rather than a silent one.
    if (withSound) a = platform::av::AudioEncoderSettings{};
    auto w = platform::av::MediaWriter::create({path, platform::av::ContainerFormat::mov, false, v, a});
    if (!w) return {};
    const int frames = int(seconds * 30);
    // Each frame brings 1600 samples, which is 48000 / 30, so picture and sound end together: 1.0
    // s makes 30 frames and 48000 samples.
    for (int i = 0; i < frames; ++i) {
        if (!w->writeVideo(sides(160, 90), platform::av::MediaTime(i, 30))) return {};
        if (withSound) {
            std::vector<float> tone(1600 * 2);
            for (int s = 0; s < 1600; ++s)
                tone[2 * s] = tone[2 * s + 1] = float(0.2 * std::sin(s * 0.1));
            if (!w->writeAudio(tone.data(), 1600, {48000, 2, platform::av::SampleFormat::f32},
                               platform::av::MediaTime(i * 1600, 48000)))
                return {};
        }
    }
    return w->finish() ? path : QString();
}

} // namespace

TEST(DeviceCanvas, TheCanvasIsPortraitEvenAndFixedByTheFirstFrame) {
    struct Case {
        int w, h, cw, ch;
    };
    // A landscape size is swapped, an odd side rounds down to even (1179 to 1178), and 1 by 1 is
    // raised to 2 by 2 instead of shrinking to nothing.
    for (Case c : {Case{1170, 2532, 1170, 2532}, Case{2532, 1170, 1170, 2532}, Case{1179, 2556, 1178, 2556},
                   Case{1, 1, 2, 2}}) {
        EXPECT_EQ(zavoro::recording::deviceCanvasSize(c.w, c.h), QSize(c.cw, c.ch)) << c.w << "x" << c.h;
    }
}

TEST(DeviceCanvas, ALandscapeFrameIsTurnedToFillThePortraitCanvas) {
    const QImage out = zavoro::recording::drawOnDeviceCanvas(sides(2532, 1170), {1170, 2532});
    ASSERT_EQ(out.size(), QSize(1170, 2532));
    // Turned a quarter counter-clockwise: the left (red) side is now at the bottom.
    EXPECT_TRUE(reddish(out.pixelColor(585, 2400)));
    EXPECT_TRUE(bluish(out.pixelColor(585, 100)));
    // Turned, the frame has exactly the canvas's size, so points next to the corners must show
    // picture and no black bar.
    EXPECT_TRUE(reddish(out.pixelColor(5, 2520))); // filled to the edges
    EXPECT_TRUE(bluish(out.pixelColor(1165, 10)));

    // A portrait frame of another size is fitted and centred on black.
    const QImage fitted = zavoro::recording::drawOnDeviceCanvas(sides(1080, 1920), {1170, 2532});
    // The width limits the scale: 1170 / 1080 makes 1920 rows into 2080, which leaves bars of 226
    // rows above and below. Row 5 lies in the upper bar, row 1266 in the picture.
    EXPECT_EQ(fitted.pixelColor(585, 5), QColor(Qt::black));
    // Red is still on the left, so a portrait frame is scaled without being turned.
    EXPECT_TRUE(reddish(fitted.pixelColor(100, 1266)));
    EXPECT_TRUE(bluish(fitted.pixelColor(1070, 1266)));
}

TEST(DeviceScreenWriter, SyntheticFramesMakeAPortraitMovieWithThePauseClosedUp) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("main.mov"));
    zavoro::recording::DeviceScreenWriter writer({path, platform::av::ContainerFormat::mov, 2'000'000,
                                                  zavoro::capture::VideoCodecType::h264(), 30, 128000});
    std::vector<float> sound(480 * 2, 0.1f);
    // The file's time begins with the first frame, so sound from before it has no place in the
    // file.
    writer.appendAudio(sound.data(), 480, {48000, 2, platform::av::SampleFormat::f32},
                       99.9); // before any frame: dropped
    const QImage frame = sides(2532, 1170);
    // The times are clock seconds, not file seconds: 15 frames run from 100 to about 100.5, the
    // pause lasts until 102.5, and the next 15 follow from there.
    double t = 100;
    for (int i = 0; i < 15; ++i, t += 1.0 / 30) {
        writer.appendVideo(frame, t);
        writer.appendAudio(sound.data(), 480, {48000, 2, platform::av::SampleFormat::f32}, t);
    }
    writer.setPaused(true, t);
    writer.appendVideo(frame, t + 0.5); // while paused: dropped
    // The two paused seconds are taken out of later times, so the frame at 102.5 lands at 0.5 s in
    // the file, right behind the first run.
    writer.setPaused(false, t + 2);
    t += 2;
    for (int i = 0; i < 15; ++i, t += 1.0 / 30)
        writer.appendVideo(frame, t);
    EXPECT_EQ(writer.canvas(), QSize(1170, 2532));
    // 15 before and 15 after the pause; the frame offered in between is not counted.
    EXPECT_EQ(writer.framesWritten(), 30);
    const zavoro::recording::RecorderStopResult r = writer.finish();
    ASSERT_EQ(r.status, zavoro::recording::RecorderStopResult::Status::recorded);
    // The clock time of the first frame, not the 99.9 of the dropped sound. It ties file time to
    // the clock.
    EXPECT_DOUBLE_EQ(r.fileTimeZero.value(), 100);

    auto info = platform::av::probeMedia(path);
    ASSERT_TRUE(info);
    ASSERT_TRUE(info->firstVideo());
    EXPECT_EQ(info->firstVideo()->video->width, 1170);
    EXPECT_EQ(info->firstVideo()->video->height, 2532);
    EXPECT_TRUE(info->firstAudio());
    EXPECT_LT(info->firstVideo()->duration.seconds(), 1.3); // 30 frames at 30 fps, no 2 s gap
    // Decodes a picture from the finished file, which shows that the turn reached the encoded
    // video and not just the canvas size.
    auto reader = platform::av::VideoReader::open(path);
    ASSERT_TRUE(reader);
    auto first = reader->next();
    ASSERT_TRUE(first && first->has_value());
    const QImage picture = (**first).toImage();
    EXPECT_TRUE(reddish(picture.pixelColor(585, 2400)));
    EXPECT_TRUE(bluish(picture.pixelColor(585, 100)));
}

TEST(DeviceScreenWriter, AStopBeforeAnyFrameHasNoMedia) {
    QTemporaryDir dir;
    zavoro::recording::DeviceScreenWriter writer({dir.filePath(QStringLiteral("main.mov"))});
    // With no frame there is neither a canvas size nor a time zero; finish() reports this as a
    // status of its own and leaves no file behind.
    EXPECT_EQ(writer.finish().status, zavoro::recording::RecorderStopResult::Status::noMedia);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("main.mov"))));
}

TEST(DeviceAudioExtraction, TheSoundTrackBecomesTheMicrophoneFileInEitherFormat) {
    QTemporaryDir dir;
    const QString source = movieWithSound(dir.filePath(QStringLiteral("main.mov")), 1.0);
    ASSERT_FALSE(source.isEmpty());
    struct Case {
        bool lpcm;
        const char* name;
        const char* codec;
    };
    // The flag picks the codec and the name brings the matching container: PCM in a .caf, AAC in a
    // .m4a.
    for (Case c : {Case{true, "microphone.caf", "pcm_s16le"}, Case{false, "microphone.m4a", "aac"}}) {
        const QString out = dir.filePath(QString::fromLatin1(c.name));
        ASSERT_TRUE(zavoro::recording::extractAudioTrack(source, out, c.lpcm, 128000)) << c.name;
        auto info = platform::av::probeMedia(out);
        ASSERT_TRUE(info && info->firstAudio()) << c.name;
        EXPECT_EQ(info->firstAudio()->audio->codecName, c.codec);
        EXPECT_EQ(info->firstAudio()->audio->sampleRate, 48000);
        EXPECT_EQ(info->firstAudio()->audio->channels, 2);
        // The tolerance leaves room for AAC, which works in whole packets and can add padding at
        // the ends.
        EXPECT_NEAR(info->duration.seconds(), 1.0, 0.1);
    }
}

TEST(DeviceAudioExtraction, NoSoundAndATruncatedSourceAreFailuresThatLeaveNoFile) {
    QTemporaryDir dir;
    const QString silent = movieWithSound(dir.filePath(QStringLiteral("silent.mov")), 0.5, false);
    ASSERT_FALSE(silent.isEmpty());
    const QString out = dir.filePath(QStringLiteral("microphone.caf"));
    auto none = zavoro::recording::extractAudioTrack(silent, out, true, 0);
    ASSERT_FALSE(none);
    // Code and text are both compared exactly, so a change to either has to be made here too.
    EXPECT_EQ(none.error().code, -3001);
    EXPECT_EQ(none.error().message, "No audio track found in iOS recording");
    EXPECT_FALSE(QFile::exists(out));

    // A movie whose data was cut off after its index: the copy cannot reach the end.
    const QString whole = movieWithSound(dir.filePath(QStringLiteral("whole.mov")), 3.0);
    ASSERT_FALSE(whole.isEmpty());
    QFile f(whole);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const QByteArray bytes = f.readAll();
    // Finds the four letters of the box type, which follow the box's four size bytes. A missing
    // box gives -1 and fails the checks below.
    const int moov = bytes.indexOf("moov");
    const int mdat = bytes.indexOf("mdat");
    ASSERT_GT(moov, 0);
    ASSERT_GT(mdat, 0);
    if (moov > mdat) { // index at the end: move it forward by keeping it and cutting the data
        // Keeps a third of the bytes between the two names: with mdat at 40 and moov at 30040, the
        // first 10040 bytes stay.
        QByteArray cut = bytes.left(mdat + (moov - mdat) / 3);
        // Starts four bytes early to take the size field along, so the index box is copied whole.
        cut.append(bytes.mid(moov - 4));
        f.resize(0);
        f.write(cut);
    } else {
        // The index already lies in front, so cutting off the last third of the file removes data
        // and leaves the index.
        f.resize(bytes.size() * 2 / 3);
    }
    // Closing flushes the shortened content to disk before the extraction opens the file by its
    // path.
    f.close();
    auto truncated = zavoro::recording::extractAudioTrack(whole, out, true, 0);
    EXPECT_FALSE(truncated);
    EXPECT_FALSE(QFile::exists(out));
    QDir d(dir.path());
    // The unfinished copy has a name with a leading dot, so the listing needs QDir::Hidden;
    // without it the check would pass even with such a file left.
    EXPECT_TRUE(
        d.entryList({QStringLiteral(".microphone.caf.partial-*")}, QDir::Hidden | QDir::Files).isEmpty());
}
