// Every encoding recipe reaches the encoder as it says: a few pictures are encoded with each,
// and the options x264 and x265 write into the stream (and ffprobe's reading of the file) show
// the preset (by its sub-pixel search: 2 for veryfast in x264, 1 in x265, 7 and 2 for medium),
// the B-frames, the key-frame interval, the peak rate, the look-ahead and the bit depth.

#include "platform/av/EncoderRecipes.h"

#include "platform/av/AvFixtures.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zavoro;

namespace {

// The encoder's own "options:" line, by name ("keyint" → "60").
QHash<QString, QString> encoderOptions(const QString& path) {
    // The whole file is searched as raw bytes, without parsing the container: the first " options:
    // " marks the text, which runs to the next zero byte. The 10 skipped is the length of that
    // marker. A file that cannot be opened and one without the marker both give an empty hash, so
    // the caller has to check for that before comparing.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = f.readAll();
    const qsizetype at = bytes.indexOf(" options: ");
    if (at < 0) return {};
    const QString line = QString::fromLatin1(bytes.mid(at + 10, bytes.indexOf('\0', at) - at - 10));
    QHash<QString, QString> options;
    // In "keyint=60" the sign stands at index 6, so the key is the first six characters and the
    // value starts at 7. A name that occurs again replaces the earlier value.
    for (const QString& item : line.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        if (const qsizetype eq = item.indexOf(QLatin1Char('=')); eq > 0)
            options[item.left(eq)] = item.mid(eq + 1);
        else
            options[item] = QStringLiteral("1"); // "no-open-gop" and the like
    return options;
}

} // namespace

TEST(EncoderRecipes, EachRecipeReachesTheEncoder) {
    QTemporaryDir dir;
    platform::av::RecordingPicture screen{platform::av::VideoCodec::h264, 320, 180,
                                          platform::av::ColorTags::sdr(), platform::av::RecordingRate{}};
    screen.rate->averageBitRate = 1'000'000;
    screen.rate->expectedFrameRate = 30;
    // The cases below expect a keyint of 60, so 30 pictures a second times the constant has to
    // come to 60, a key frame every two seconds.
    screen.rate->maxKeyFrameInterval = 30 * platform::av::kRecordingKeyFrameSeconds;
    // The peak is expected at one and a half times the average: 1,000,000 bits per second has to
    // show up as a vbv_maxrate of 1500, which is in kbit/s.
    screen.rate->peakBitAmount = platform::av::peakBitRate(1'000'000);
    platform::av::VideoEncoderSettings live = platform::av::recordingEncoder(screen);
    platform::av::makeLiveRecording(live);
    // The variants start from screen, whose own flags are never set here. A flag that a variant
    // leaves alone therefore keeps the default of RecordingRate, and the expected values below
    // rest on those defaults.
    platform::av::RecordingPicture offline = screen;
    offline.rate->realTime = false;
    offline.rate->frameReordering = true;
    // The two flags apart from each other: the pace chooses the preset, reordering the B-frames.
    platform::av::RecordingPicture realTimeReordered = screen;
    realTimeReordered.rate->frameReordering = true;
    platform::av::RecordingPicture offlineInOrder = screen;
    offlineInOrder.rate->realTime = false;

    struct Case {
        const char* name;
        platform::av::VideoEncoderSettings settings;
        const char* pixelFormat;
        QHash<QString, QString> options; // the ones named must match
    };
    // Rates go in as bits per second and are written by the encoders in kbit/s, so 2'000'000 is
    // expected as "2000" and 500'000 as "500". The proxy's 1050 is again one and a half times its
    // 700.
    const std::vector<Case> cases = {
        {"live recording",
         live,
         "yuv420p",
         {{"subme", "2"},
          {"bframes", "0"},
          {"keyint", "60"},
          {"rc_lookahead", "0"},
          {"vbv_maxrate", "1500"},
          {"vbv_bufsize", "1500"}}},
        {"offline recording",
         platform::av::recordingEncoder(offline),
         "yuv420p",
         {{"subme", "7"}, {"bframes", "3"}, {"keyint", "60"}, {"vbv_maxrate", "1500"}}},
        {"real-time recording with reordering",
         platform::av::recordingEncoder(realTimeReordered),
         "yuv420p",
         {{"subme", "2"}, {"bframes", "3"}, {"keyint", "60"}}},
        {"offline recording in order",
         platform::av::recordingEncoder(offlineInOrder),
         "yuv420p",
         {{"subme", "7"}, {"bframes", "0"}, {"keyint", "60"}}},
        {"proxy",
         platform::av::proxyEncoder(320, 180, 30, platform::av::proxyBitRate(30, 320, 180),
                                    platform::av::ColorTags::sdr()),
         "yuv420p",
         {{"subme", "2"}, {"bframes", "0"}, {"keyint", "60"}, {"bitrate", "700"}, {"vbv_maxrate", "1050"}}},
        {"export H.264",
         platform::av::exportEncoder(platform::av::VideoCodec::h264, 320, 180, 30, 2'000'000, false),
         "yuv420p",
         {{"subme", "2"}, {"bframes", "2"}, {"bitrate", "2000"}}},
        {"export HEVC HDR",
         platform::av::exportEncoder(platform::av::VideoCodec::hevc, 320, 180, 30, 2'000'000, true),
         "yuv420p10le",
         {{"subme", "1"}, {"bframes", "2"}, {"bitrate", "2000"}}},
        {"normalization",
         platform::av::normalizationEncoder(320, 180, {30, 1}, platform::av::ColorTags::sdr(), 8),
         "yuv420p",
         {{"subme", "2"}, {"bframes", "0"}, {"bitrate", "460"}}},
        {"normalization of 10 bits",
         platform::av::normalizationEncoder(320, 180, {30, 1}, platform::av::ColorTags::hdrHlg(), 10),
         "yuv420p10le",
         {{"subme", "1"}, {"bframes", "0"}, {"bitrate", "460"}}},
        {"still video",
         platform::av::stillVideoEncoder(platform::av::VideoCodec::hevc, 320, 180, 30, 500'000),
         "yuv420p",
         {{"subme", "1"}, {"bframes", "0"}, {"bitrate", "500"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The name doubles as the file name, so it has to be unique among the cases.
        const QString path = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".mp4"));
        auto w = platform::av::MediaWriter::create(
            {path, platform::av::ContainerFormat::mp4, false, c.settings, std::nullopt});
        ASSERT_TRUE(w) << w.error().description().toStdString();
        // Eight pictures last about a quarter of a second, far less than the 60 of a key-frame
        // interval. The interval could not be seen in the pictures themselves, which is why the
        // encoder's own text is read.
        for (int i = 0; i < 8; ++i)
            ASSERT_TRUE(w->writeVideo(test::numberedFrame(320, 180, i), platform::av::MediaTime(i, 30)));
        // The file has to be finished before ffprobe and encoderOptions open it by its path.
        ASSERT_TRUE(w->finish());
        EXPECT_EQ(test::probeStream(test::ffprobe(path), "video").value("pix_fmt").toString(), c.pixelFormat);
        const QHash<QString, QString> options = encoderOptions(path);
        // Without this stop, a missing text would be reported as one wrong value for each option.
        ASSERT_FALSE(options.isEmpty()) << "no options line";
        // Only the options a case names are compared. One the encoder did not write reads as an
        // empty string, which equals none of the expected values, so it fails too.
        for (auto it = c.options.begin(); it != c.options.end(); ++it)
            EXPECT_EQ(options.value(it.key()).toStdString(), it.value().toStdString())
                << it.key().toStdString();
    }
    // A still picture too small for HEVC is written in H.264.
    EXPECT_EQ(platform::av::stillVideoEncoder(platform::av::VideoCodec::hevc, 62, 200, 30, 0).codec,
              platform::av::VideoCodec::h264);
}
