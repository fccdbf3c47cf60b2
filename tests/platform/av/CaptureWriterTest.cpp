// The capture writer against real encoders: a backlog makes it change to the faster encoder
// configuration before it drops anything.

#include "platform/av/AvFixtures.h"
#include "platform/av/CaptureWriter.h"
#include "platform/av/VideoReader.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zavoro;
using namespace zavoro::av;

TEST(CaptureWriter, ABacklogChangesToTheFasterEncoderBeforeAnyPictureIsDropped) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("backlog.mov"));
    VideoEncoderSettings v;
    v.width = 640;
    v.height = 360;
    v.bitRate = 2000000;
    v.keyFrameInterval = 60;
    v.preset = QStringLiteral("veryfast");
    v.tune = QStringLiteral("zerolatency");
    v.fasterFallback = true;
    WriterSettings s{path, ContainerFormat::mov, true, v, std::nullopt};
    s.maxFragmentMs = 500;
    CaptureWriterLimits limits;
    limits.videoFrames = 8;
    auto writer = CaptureWriter::start(s, limits);
    ASSERT_TRUE(writer) << writer.error().description().toStdString();
    // Eight pictures at once: the queue holds them all, and the encoder finds them waiting.
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE((*writer)->pushVideo(test::numberedFrame(640, 360, i), MediaTime(i, 30))) << "picture " << i;
    ASSERT_TRUE((*writer)->finish());
    EXPECT_EQ((*writer)->droppedVideoFrames(), 0);
    EXPECT_EQ((*writer)->writtenVideoFrames(), 8);
    EXPECT_GE((*writer)->fasterVideoFrames(), 4) << "the backlog is encoded with the faster configuration";
    const std::vector<test::ProbedFrame> frames = test::probeFrames(path);
    ASSERT_EQ(frames.size(), 8u);
    int keys = 0;
    for (const auto& f : frames) keys += f.key;
    // The first picture and the change (one when the backlog was there from the first picture).
    EXPECT_EQ(keys, (*writer)->fasterVideoFrames() == 8 ? 1 : 2);
    auto reader = VideoReader::open(path);
    ASSERT_TRUE(reader);
    int decoded = 0;
    while (auto f = reader->next()) {
        if (!*f) break;
        ++decoded;
    }
    EXPECT_EQ(decoded, 8);
}
