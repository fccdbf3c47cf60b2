// HEVC encoding started on a few CPUs stays on them, at the niceness of the thread that started
// it: x265 moves the threads it starts onto every CPU of the machine's NUMA node unless they are
// brought back, and its pool threads lower themselves by ten steps of niceness.

#include "platform/av/AvFixtures.h"
#include "platform/av/MediaWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/resource.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <thread>

using namespace zavoro;
using namespace zavoro::platform::av;

namespace {

struct ThreadPlace {
    std::set<int> cpus;
    int niceness = 0;
};

// Each thread of this process with the CPUs it may run on and its niceness, as /proc gives them.
std::map<std::string, ThreadPlace> threadPlaces() {
    std::map<std::string, ThreadPlace> out;
    QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile status(tasks.filePath(tid) + QStringLiteral("/status")),
            stat(tasks.filePath(tid) + QStringLiteral("/stat"));
        if (!status.open(QIODevice::ReadOnly) || !stat.open(QIODevice::ReadOnly)) continue;
        const QByteArray fields = stat.readAll(), lines = status.readAll();
        // the fields after the name in parentheses, from the state on: the niceness is the 17th
        const QList<QByteArray> values = fields.mid(fields.lastIndexOf(')') + 2).split(' ');
        if (values.size() < 17 || lines.isEmpty()) continue; // it ended meanwhile
        ThreadPlace& place = out[tid.toStdString()];
        place.niceness = values[16].toInt();
        for (const QByteArray& line : lines.split('\n')) {
            if (!line.startsWith("Cpus_allowed_list:")) continue;
            std::set<int>& cpus = place.cpus;
            for (const QByteArray& range : line.mid(18).trimmed().split(',')) {
                const QList<QByteArray> ends = range.split('-');
                const int a = ends.value(0).toInt(), b = ends.size() > 1 ? ends[1].toInt() : a;
                for (int c = a; c <= b; ++c)
                    cpus.insert(c);
            }
        }
    }
    return out;
}

std::set<int> callerCpus() {
    std::set<int> out;
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        for (int i = 0; i < CPU_SETSIZE; ++i)
            if (CPU_ISSET(i, &set)) out.insert(i);
    return out;
}

} // namespace

TEST(EncoderThreads, HevcStaysOnTheCpusAndAtTheNicenessItWasStartedWith) {
    const std::set<int> all = callerCpus();
    if (all.size() < 3) GTEST_SKIP() << "needs at least three CPUs";
    const std::set<int> given{*all.begin(), *std::next(all.begin())};
    struct Case {
        const char* name;
        bool fallbacks; // the recorder's configuration: further encoders opened while it runs
    };
    for (const Case& c : {Case{"export", false}, Case{"recording", true}}) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        std::string failure;
        std::map<std::string, ThreadPlace> before, during;
        int niceness = 0; // the opener's
        // A thread of its own, so that the restriction ends with it.
        std::thread([&] {
            cpu_set_t set;
            CPU_ZERO(&set);
            for (int cpu : given)
                CPU_SET(cpu, &set);
            if (sched_setaffinity(0, sizeof set, &set) != 0) {
                failure = "cannot restrict the thread";
                return;
            }
            // a niceness of its own, which the threads it starts inherit
            niceness = std::min(getpriority(PRIO_PROCESS, 0) + 2, 19);
            if (setpriority(PRIO_PROCESS, 0, niceness) != 0) {
                failure = "cannot lower the thread";
                return;
            }
            before = threadPlaces();
            WriterSettings ws;
            ws.path = dir.filePath(QStringLiteral("out.mov"));
            ws.fragmented = c.fallbacks;
            VideoEncoderSettings v;
            v.codec = VideoCodec::hevc;
            v.width = 640;
            v.height = 360;
            v.bitRate = 1000000;
            v.fasterFallback = v.leanFallback = c.fallbacks;
            ws.video = v;
            auto writer = MediaWriter::create(ws);
            if (!writer) {
                failure = writer.error().description().toStdString();
                return;
            }
            for (int i = 0; i < 90; ++i) {
                // the recorder's configurations in turn, each opened beside the running one
                if (c.fallbacks && i % 30 == 10) writer->setEncoderLevel((i / 30 + 1) % 3);
                if (auto r = writer->writeVideo(test::numberedFrame(640, 360, i), MediaTime(i, 30)); !r) {
                    failure = r.error().description().toStdString();
                    return;
                }
            }
            // An encoder still opening in the background (the recorder's next configuration) has
            // its threads where x265 put them until it is open, and pool threads that move
            // themselves later are brought back at the next picture: the pictures go on until
            // every thread is in place, at most ten seconds of them.
            for (int extra = 0;; ++extra) {
                during = threadPlaces();
                for (const auto& t : before)
                    during.erase(t.first);
                if (std::all_of(during.begin(), during.end(),
                                [&](const auto& t) {
                                    return std::includes(given.begin(), given.end(), t.second.cpus.begin(),
                                                         t.second.cpus.end());
                                }) ||
                    extra == 300)
                    break;
                const int i = 90 + extra;
                if (auto r = writer->writeVideo(test::numberedFrame(640, 360, i), MediaTime(i, 30)); !r) {
                    failure = r.error().description().toStdString();
                    return;
                }
            }
            if (auto f = writer->finish(); !f) failure = f.error().description().toStdString();
        }).join();
        ASSERT_EQ(failure, "");
        // every thread the writer started (the encoders' and its own)
        ASSERT_FALSE(during.empty());
        for (const auto& [tid, place] : during) {
            EXPECT_TRUE(std::includes(given.begin(), given.end(), place.cpus.begin(), place.cpus.end()))
                << "thread " << tid << " runs on " << place.cpus.size() << " CPUs";
            EXPECT_EQ(place.niceness, niceness) << "thread " << tid;
        }
        // for each encoder open (up to three at a change of level) a pool of one thread per CPU
        // given and a frame thread or two, and the threads that open them: not one per CPU online
        EXPECT_LE(during.size(), (c.fallbacks ? 3u : 1u) * (given.size() + 2) + 4)
            << during.size() << " threads";
    }
}
