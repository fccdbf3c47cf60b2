// A recording process for the crash test: records the primary display (with system audio
// when asked, in HEVC 10-bit when asked, else H.264) into the given file and prints
// "recording" and the recording's start instant (CLOCK_MONOTONIC nanoseconds) once the start
// returned, then records until it is killed.
//
//   capture_record_until_killed FILE [--audio] [--hevc]

#include "capture/CaptureClock.h"
#include "capture/ScreenRecorderService.h"
#include "platform/x11/Screens.h"

#include <QCoreApplication>

#include <cstdio>
#include <thread>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) return 2;
    auto desktop = zavoro::platform::x11::readDesktop();
    if (!desktop) return 3;
    zavoro::capture::ScreenRecorderService recorder;
    zavoro::capture::ScreenRecorderService::Output output;
    output.path = QString::fromLocal8Bit(argv[1]);
    for (int i = 2; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--audio") output.systemAudio = true;
        if (QByteArray(argv[i]) == "--hevc") output.codec = zavoro::capture::VideoCodecType::hevc();
    }
    output.fps = 30;
    output.bitrate = 4000000;
    output.originNs = zavoro::capture::clockNowNs();
    auto started = recorder.startDisplayRecording(desktop->displays.front().id, output);
    if (!started) {
        std::fprintf(stderr, "%s\n", qPrintable(started.error().description));
        return 4;
    }
    std::printf("recording %lld\n", static_cast<long long>(*output.originNs));
    std::fflush(stdout);
    for (;;)
        std::this_thread::sleep_for(std::chrono::seconds(1));
}
