/*
 * Writes the same one-second movie with silent stereo sound twice, plain and fragmented, then
 * prints the start and duration ffprobe reports for each stream and the time of the first decoded
 * frame. Only the writing is asserted; the printed values are for comparing by eye.
 */
#include "platform/av/AvFixtures.h"
#include "platform/av/MediaWriter.h"
#include "platform/av/VideoReader.h"
#include <QTemporaryDir>
#include <QFile>
#include <QDir>
#include <QJsonDocument>
#include <gtest/gtest.h>
#include <cmath>
using namespace zavoro; using namespace zavoro::av;
TEST(ScratchR5, Frag) {
  QTemporaryDir dir;
  for (bool frag : {false, true}) {
  const QString p = dir.filePath(frag ? "f.mov" : "n.mov");
  VideoEncoderSettings v; 
  v.width=64; v.height=48; v.bitRate=500000; v.preset="ultrafast"; v.keyFrameInterval=10;
  auto w = MediaWriter::create({p, ContainerFormat::mov, frag, v, AudioEncoderSettings{}}); ASSERT_TRUE(w) << w.error().description().toStdString();
  std::vector<float> tone(48000*2);
  for (int i=0;i<30;++i) {
    ASSERT_TRUE(w->writeVideo(test::numberedFrame(64,48,i), MediaTime(i,30)));
    // Each picture gets 48000 / 30 = 1600 sound frames of two floats. The last chunk runs from
    // float 92800 to 96000, exactly the buffer's end.
    ASSERT_TRUE(w->writeAudio(tone.data()+1600*2*i, 1600, {48000,2,SampleFormat::f32}, i==0?MediaTime::zero():MediaTime()));
  }
  auto f = w->finish(); ASSERT_TRUE(f) << f.error().description().toStdString();
  auto probe = test::ffprobe(p);
  for (auto t : {"video","audio"}) { auto s = test::probeStream(probe, t); printf("%d %s start %s dur %s\n", frag, t, qPrintable(s.value("start_time").toString()), qPrintable(s.value("duration").toString())); }
  auto r = VideoReader::open(p); auto fr = r->next(); printf("  first frame time %f\n", (*fr)->time().seconds());
  }
}
