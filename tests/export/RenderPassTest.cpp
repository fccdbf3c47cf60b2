// The render pass's threads: the composers, their band pool and the decoders run below the
// encoder, whose threads keep the caller's priority, and what they compose is what one
// composer alone composes, frame for frame.

#include "export/RenderPass.h"
#include "ExportFixtures.h"

#include <QFile>

#include <gtest/gtest.h>

#include <pthread.h>
#include <unistd.h>

#include <map>
#include <set>
#include <string>
#include <thread>

namespace zavoro::exporting {
namespace {

struct ThreadState {
    std::string name;
    int niceness = 0;
};

// Every thread of this process by id, with its name and niceness as /proc gives them.
std::map<int, ThreadState> threadStates() {
    std::map<int, ThreadState> out;
    QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(tasks.filePath(tid) + QStringLiteral("/stat"));
        if (!stat.open(QIODevice::ReadOnly)) continue; // it ended meanwhile
        const QByteArray line = stat.readAll();
        const qsizetype open = line.indexOf('('), close = line.lastIndexOf(')');
        if (open < 0 || close < open) continue;
        // after the name: state (3), ..., priority (18), nice (19)
        const QList<QByteArray> fields = line.mid(close + 2).split(' ');
        if (fields.size() < 17) continue;
        out[tid.toInt()] =
            ThreadState{line.mid(open + 1, close - open - 1).toStdString(), fields[16].toInt()};
    }
    return out;
}

TEST(RenderPassTest, ComposersAndDecodersRunBelowTheEncoderAndComposeAsOneDoes) {
    QTemporaryDir dir;
    const QString recording = test::makeRecording(dir, "main.mp4", 3, false);
    ASSERT_FALSE(recording.isEmpty());
    ExportContextInputs ci;
    ci.mainVideoURL = recording;
    ci.duration = 3;
    const ExportContext cx = ExportContext::make(ci);
    const ExportConfiguration cfg = test::smallConfig(dir.filePath("unused.mp4"));
    const QSize size = cfg.outputSize();

    auto run = [&](const QString& name, bool oneComposer, std::map<int, ThreadState>* during,
                   int* writerThread) {
        RenderPassInputs rp;
        rp.render = {recording, 3.0, std::nullopt, &cx, &cfg, size, QSizeF(320, 180), std::nullopt};
        rp.outputPath = dir.filePath(name);
        rp.bitrate = cfg.exportBitrate(size.width(), size.height());
        if (oneComposer) rp.renderFrame = exportCompositorRenderer();
        rp.progress = [&](double p) {
            if (during && during->empty() && p > 0.3) {
                *during = threadStates();
                *writerThread = int(gettid());
            }
        };
        std::optional<ExportError> failure;
        std::thread([&] {
            // the encoder's threads are started by this one and take its name
            pthread_setname_np(pthread_self(), "Exporter");
            if (auto r = exportVideoOnly(rp); !r) failure = r.error();
        }).join();
        return failure;
    };

    std::map<int, ThreadState> during;
    int writer = 0;
    auto failed = run("parallel.mp4", false, &during, &writer);
    ASSERT_FALSE(failed) << failed->description().toStdString();
    failed = run("alone.mp4", true, nullptr, nullptr);
    ASSERT_FALSE(failed) << failed->description().toStdString();

    ASSERT_FALSE(during.empty());
    std::map<std::string, int> count;
    for (const auto& [tid, t] : during) {
        ++count[t.name];
        if (t.name == "Composer" || t.name == "Decoder" || t.name == "Export bands") {
            EXPECT_EQ(t.niceness, composingNiceness) << t.name << " " << tid;
        } else if (t.name == "Exporter") {
            EXPECT_EQ(t.niceness, 0) << "the encoder's thread " << tid;
        }
    }
    EXPECT_EQ(during.at(writer).name, "Exporter");
    EXPECT_GE(count["Composer"], 4); // and what each one's compositor starts
    EXPECT_GE(count["Decoder"], 1);
    EXPECT_GE(count["Export bands"], 1);
    EXPECT_GE(count["Exporter"], 2); // the writer and the encoder's own threads

    // the same pictures, so the same packets
    EXPECT_EQ(test::videoPacketHash(dir.filePath("parallel.mp4")),
              test::videoPacketHash(dir.filePath("alone.mp4")));
    EXPECT_EQ(test::probeFrames(dir.filePath("parallel.mp4")).size(), 90u);
}

} // namespace
} // namespace zavoro::exporting
