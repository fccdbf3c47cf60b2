// A recording process killed with SIGKILL leaves a file that plays up to within a second of
// the kill: the recording is written in fragments of at most half a second, the first of them
// within the first second.

#include "capture/CaptureFixtures.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <signal.h>
#include <thread>

using namespace zavoro::test;

namespace {

// Starts the recorder process, kills it `afterMs` after its start returned, and gives the
// file it left behind (the hidden partial file beside main.mov).
QString recordAndKill(const QTemporaryDir& dir, int afterMs, bool audio) {
    QProcess p;
    QStringList args{dir.filePath("main.mov")};
    if (audio) args << "--audio";
    p.start(QStringLiteral(ZAVORO_RECORD_UNTIL_KILLED), args);
    if (!p.waitForReadyRead(10000)) return {};
    if (!p.readAllStandardOutput().contains("recording")) return {};
    std::this_thread::sleep_for(std::chrono::milliseconds(afterMs));
    ::kill(pid_t(p.processId()), SIGKILL);
    p.waitForFinished();
    const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    return left.size() == 1 ? dir.filePath(left.front()) : QString();
}

double lastFrameTime(const QString& path) {
    const auto frames = probeFrames(path);
    return frames.empty() ? -1 : frames.back().time;
}

} // namespace

TEST(RecordingCrash, AKilledRecordingPlaysToWithinASecondOfTheKill) {
    struct Case {
        int killAfterMs;
        bool audio;
    };
    for (const Case c : {Case{3500, true}, Case{1400, false}}) {
        QTemporaryDir dir;
        const QString left = recordAndKill(dir, c.killAfterMs, c.audio);
        ASSERT_FALSE(left.isEmpty()) << "the recording leaves its partial file";
        EXPECT_TRUE(QFileInfo(left).fileName().startsWith(".main.mov.partial-"));
        const double last = lastFrameTime(left);
        EXPECT_GE(last, c.killAfterMs / 1000.0 - 1.0) << "killed after " << c.killAfterMs << " ms";
        // The pictures up to there decode.
        EXPECT_FALSE(frameAt(left, std::max(0.0, last - 0.1)).isNull());
        if (c.audio) {
            EXPECT_FALSE(probeStream(ffprobe(left), QStringLiteral("audio")).isEmpty());
        }
    }
}
