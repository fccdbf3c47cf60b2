// A recording process killed with SIGKILL at any moment leaves a file that plays up to within
// a second of the kill: the recording is written in fragments of at most half a second, the
// first of them within the first second, and the encoder's queue holds a third of a second.
// The loss is measured from what the last picture shows: a time code drawn on the screen. It
// holds for both codecs with a core to spare, and for H.264 also while one busy process runs on
// every core.

#include "capture/CaptureClock.h"
#include "capture/CaptureFixtures.h"
#include "capture/XTestWindows.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
#include <thread>
#include <vector>

using namespace zavoro;
using namespace zavoro::test;

namespace {

struct Killed {
    QString left;              // the file it left behind (the hidden partial file beside main.mov)
    std::int64_t originNs = 0; // the recording's start instant
    std::int64_t killedNs = 0;
};

// Starts the recorder process and kills it `afterMs` after its start returned.
Killed recordAndKill(const QTemporaryDir& dir, int afterMs, const QStringList& options) {
    QProcess p;
    p.start(QStringLiteral(ZAVORO_RECORD_UNTIL_KILLED), QStringList{dir.filePath("main.mov")} + options);
    Killed k;
    if (!p.waitForReadyRead(20000)) return k;
    const QList<QByteArray> said = p.readAllStandardOutput().trimmed().split(' ');
    if (said.size() != 2 || said[0] != "recording") return k;
    k.originNs = said[1].toLongLong();
    std::this_thread::sleep_for(std::chrono::milliseconds(afterMs));
    k.killedNs = zavoro::capture::clockNowNs();
    ::kill(pid_t(p.processId()), SIGKILL);
    p.waitForFinished();
    const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    if (left.size() == 1) k.left = dir.filePath(left.front());
    return k;
}

// The last picture of a cut-off file that decodes, with its file time.
std::pair<QImage, double> lastPicture(const QString& path) {
    platform::av::VideoFrame last;
    auto reader = platform::av::VideoReader::open(path);
    if (!reader) return {QImage(), -1};
    while (auto frame = reader->next()) {
        if (!*frame) break;
        last = **frame;
    }
    if (last.isNull()) return {QImage(), -1};
    return {last.toImage(), last.time().seconds()};
}

// One busy process per core (at the normal priority) while it lives.
class BusyCores {
public:
    BusyCores() {
        for (int i = 0; i < QThread::idealThreadCount(); ++i) {
            auto p = std::make_unique<QProcess>();
            p->start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("while :; do :; done")});
            p->waitForStarted();
            busy_.push_back(std::move(p));
        }
    }
    ~BusyCores() {
        for (auto& p : busy_) {
            p->kill();
            p->waitForFinished();
        }
    }

private:
    std::vector<std::unique_ptr<QProcess>> busy_;
};

// Kills a recording `afterMs` after its start and checks what it left: it decodes, and its
// last picture was taken less than a second before the kill.
void expectAllButTheLastSecond(const XTimeCodeWindow& timeCode, int afterMs, const QStringList& options) {
    QTemporaryDir dir;
    const Killed k = recordAndKill(dir, afterMs, options);
    ASSERT_FALSE(k.left.isEmpty()) << "the recording leaves its partial file";
    EXPECT_TRUE(QFileInfo(k.left).fileName().startsWith(".main.mov.partial-"));
    const auto [picture, time] = lastPicture(k.left);
    ASSERT_FALSE(picture.isNull()) << "the pictures up to there decode";
    EXPECT_FALSE(probeStream(ffprobe(k.left), QStringLiteral("video")).isEmpty());
    const double lostByTime = zavoro::capture::nsToSeconds(k.killedNs - k.originNs) - time;
    const std::int64_t code = timeCode.read(picture, timeCode.rect().topLeft());
    ASSERT_GE(code, 0) << "the last picture shows a clear time code";
    const double lostByPicture =
        zavoro::capture::nsToSeconds(k.killedNs - timeCode.baseNs()) - double(code) / 1000;
    EXPECT_LE(lostByTime, 1.0);
    EXPECT_LE(lostByPicture, 1.0) << "the last picture was drawn " << lostByPicture << " s before the kill";
    testing::Test::RecordProperty(("lost_ms_" + options.join(' ').toStdString()).c_str(),
                                  int(lostByPicture * 1000));
    if (options.contains("--audio")) {
        EXPECT_FALSE(probeStream(ffprobe(k.left), QStringLiteral("audio")).isEmpty());
    }
}

} // namespace

TEST(RecordingCrash, AKilledRecordingKeepsAllButItsLastSecondWhileEveryCoreIsBusy) {
    // H.264 keeps its pace there. HEVC loses 0.2-0.4 s of this screen with one busy process per
    // core and nothing else, but up to two seconds beside the other tests (x265 takes half a
    // second for a 1080p picture of a changing screen at two busy processes per core), so it is
    // killed on a quiet machine only, below; bench_screen_capture measures it under load.
    XTimeCodeWindow timeCode(QPoint(560, 1030), zavoro::capture::clockNowNs());
    std::random_device seed;
    std::mt19937 rng(seed());
    std::uniform_int_distribution<int> after(1500, 6000);
    const BusyCores load;
    for (int run = 0; run < 2; ++run) {
        const int afterMs = after(rng);
        SCOPED_TRACE(testing::Message() << "killed after " << afterMs << " ms");
        expectAllButTheLastSecond(timeCode, afterMs, {});
    }
}

// Runnable processes per core over the last minute.
double loadPerCore() {
    double load = 0;
    if (std::FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &load) != 1) load = 0;
        std::fclose(f);
    }
    return load / std::max(1, QThread::idealThreadCount());
}

TEST(RecordingCrash, AKilledRecordingKeepsAllButItsLastSecond) {
    XTimeCodeWindow timeCode(QPoint(560, 1030), zavoro::capture::clockNowNs());
    std::random_device seed;
    std::mt19937 rng(seed());
    std::uniform_int_distribution<int> after(900, 4500);
    for (const QStringList& options :
         {QStringList{QStringLiteral("--audio")}, QStringList{}, QStringList{QStringLiteral("--hevc")}}) {
        // x265 keeps its last second only with a core to spare (see the test above).
        if (options.contains(QStringLiteral("--hevc")) && loadPerCore() >= 1.0) {
            std::printf("HEVC left out: every core is busy (load %.1f per core)\n", loadPerCore());
            continue;
        }
        const int afterMs = after(rng);
        SCOPED_TRACE(testing::Message()
                     << options.join(' ').toStdString() << " killed after " << afterMs << " ms");
        expectAllButTheLastSecond(timeCode, afterMs, options);
    }
}
