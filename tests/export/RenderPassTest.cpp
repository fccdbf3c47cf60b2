// The render pass's threads: the composers, their band pool and the decoders run below the
// encoder, whose threads keep the caller's priority, the composers and their pool in the idle
// class; what they compose is what one composer alone composes, frame for frame, also when
// other work leaves the idle ones no CPU at all.

#include "export/RenderPass.h"
#include "ExportFixtures.h"
#include "core/Threads.h"

#include <QFile>

#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <set>
#include <string>
#include <thread>

namespace zavoro::exporting {
namespace {

struct ThreadState {
    std::string name;
    int niceness = 0;
    int policy = 0; // SCHED_OTHER, SCHED_IDLE, ...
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
        // after the name: state (3), ..., priority (18), nice (19), ..., policy (41)
        const QList<QByteArray> fields = line.mid(close + 2).split(' ');
        if (fields.size() < 39) continue;
        out[tid.toInt()] = ThreadState{line.mid(open + 1, close - open - 1).toStdString(), fields[16].toInt(),
                                       fields[38].toInt()};
    }
    return out;
}

// A 3-s recording and its export's inputs.
struct Pass {
    QTemporaryDir dir;
    QString recording = test::makeRecording(dir, "main.mp4", 3, false);
    ExportContext cx = [this] {
        ExportContextInputs ci;
        ci.mainVideoURL = recording;
        ci.duration = 3;
        return ExportContext::make(ci);
    }();
    ExportConfiguration cfg = test::smallConfig(dir.filePath("unused.mp4"));

    RenderPassInputs inputs(const QString& name) const {
        const QSize size = cfg.outputSize();
        RenderPassInputs rp;
        rp.render = {recording, 3.0, std::nullopt, &cx, &cfg, size, QSizeF(320, 180), std::nullopt};
        rp.outputPath = dir.filePath(name);
        rp.bitrate = cfg.exportBitrate(size.width(), size.height());
        return rp;
    }
    // Runs the pass on a thread of its own named "Exporter" (the encoder's threads, which it
    // starts, take its name), `before` first on that thread.
    static std::optional<ExportError> run(const RenderPassInputs& rp,
                                          const std::function<void()>& before = {}) {
        std::optional<ExportError> failure;
        std::thread([&] {
            pthread_setname_np(pthread_self(), "Exporter");
            if (before) before();
            ExportSources sources;
            if (auto r = exportVideoOnly(rp, sources); !r) failure = r.error();
        }).join();
        return failure;
    }
};

TEST(RenderPassTest, ComposersAndDecodersRunBelowTheEncoderAndComposeAsOneDoes) {
    Pass pass;
    ASSERT_FALSE(pass.recording.isEmpty());
    auto run = [&](const QString& name, bool oneComposer, std::map<int, ThreadState>* during,
                   int* writerThread) {
        RenderPassInputs rp = pass.inputs(name);
        if (oneComposer) rp.renderFrame = exportCompositorRenderer();
        rp.progress = [&](double p) {
            if (during && during->empty() && p > 0.3) {
                *during = threadStates();
                *writerThread = int(gettid());
            }
        };
        return Pass::run(rp);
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
        if (t.name == "Composer" || t.name == "Export bands") {
            EXPECT_EQ(t.niceness, composingNiceness) << t.name << " " << tid;
            EXPECT_EQ(t.policy, SCHED_IDLE) << t.name << " " << tid;
        } else if (t.name == "Decoder" || t.name == "Export frames") {
            EXPECT_EQ(t.niceness, composingNiceness) << t.name << " " << tid;
            EXPECT_EQ(t.policy, SCHED_OTHER) << t.name << " " << tid;
        } else if (t.name == "Exporter") {
            EXPECT_EQ(t.niceness, 0) << "the encoder's thread " << tid;
            EXPECT_EQ(t.policy, SCHED_OTHER) << "the encoder's thread " << tid;
        }
    }
    EXPECT_EQ(during.at(writer).name, "Exporter");
    EXPECT_GE(count["Composer"], 4); // and what each one's compositor starts
    EXPECT_GE(count["Decoder"], 1);
    EXPECT_GE(count["Export bands"], 1);
    EXPECT_GE(count["Exporter"], 2); // the writer and the encoder's own threads

    // the same pictures, so the same packets
    EXPECT_EQ(test::videoPacketHash(pass.dir.filePath("parallel.mp4")),
              test::videoPacketHash(pass.dir.filePath("alone.mp4")));
    EXPECT_EQ(test::probeFrames(pass.dir.filePath("parallel.mp4")).size(), 90u);
}

// Other work on the only CPU the export has: its idle composers get next to nothing of it,
// and the export still ends, with the same pictures, because the writer composes them.
TEST(RenderPassTest, AnExportGoesOnWhenOtherWorkTakesEveryCpuItHas) {
    Pass pass;
    ASSERT_FALSE(pass.recording.isEmpty());
    const int cpu = core::threads::allowedCpus().front();
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    std::atomic<bool> exporting{true};
    std::vector<std::thread> busy; // normal threads that never wait, on the same CPU
    for (int i = 0; i < 3; ++i)
        busy.emplace_back([&] {
            sched_setaffinity(0, sizeof one, &one);
            while (exporting) {
            }
        });
    RenderPassInputs rp = pass.inputs("starved.mp4");
    // without the writer composing, the export takes minutes here (its composers get next to nothing)
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    rp.isCancelled = [&] { return std::chrono::steady_clock::now() > until; };
    auto failed = Pass::run(rp, [&] { sched_setaffinity(0, sizeof one, &one); });
    exporting = false;
    for (std::thread& t : busy)
        t.join();
    ASSERT_FALSE(failed) << failed->description().toStdString();

    RenderPassInputs alone = pass.inputs("alone.mp4");
    alone.renderFrame = exportCompositorRenderer();
    failed = Pass::run(alone, [&] { sched_setaffinity(0, sizeof one, &one); }); // the encoder as threaded
    ASSERT_FALSE(failed) << failed->description().toStdString();
    EXPECT_EQ(test::videoPacketHash(rp.outputPath), test::videoPacketHash(alone.outputPath));
}

} // namespace
} // namespace zavoro::exporting
