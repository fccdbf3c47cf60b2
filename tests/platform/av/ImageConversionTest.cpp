// Decoded frames turned into RGBA pictures at widths that are not a multiple of 16: the
// colours stay right to the last column and nothing is written past the picture.

#include "platform/av/AvFixtures.h"
#include "platform/av/VideoReader.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zavoro;

TEST(ImageConversion, OddWidthsKeepTheirColoursToTheLastColumn) {
    QTemporaryDir dir;
    for (int w : {852, 854, 856, 1366, 1920}) {
        const QString path = dir.filePath(QString("black%1.mp4").arg(w));
        ASSERT_TRUE(test::makeLavfi(path, QString("color=c=black:size=%1x480:rate=25:duration=1").arg(w),
                                    {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"}));
        auto reader = platform::av::VideoReader::open(path);
        ASSERT_TRUE(reader);
        platform::av::ImageConverter converter;
        int frames = 0, wrong = 0;
        while (auto frame = reader->next()) {
            if (!*frame) break;
            const QImage img = converter.convert(**frame);
            ASSERT_EQ(img.width(), w);
            for (int y = 0; y < img.height(); y += 7)
                for (int x = w - 16; x < w; ++x)
                    wrong += qGray(img.pixel(x, y)) > 40;
            ++frames;
        }
        EXPECT_EQ(frames, 25) << w;
        EXPECT_EQ(wrong, 0) << w;
    }
}
