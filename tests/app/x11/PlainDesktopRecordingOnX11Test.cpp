// A display recording in the program itself, driven from outside, on a desktop whose background
// is a plain colour (no background picture, as `xsetroot -solid` leaves it): where the recording
// control and the workspace window stand, every frame of the recording shows the desktop's
// colour, never black. Run through with-openbox.

#include "support/ProgramOnX11.h"

using namespace zavoro::test;
using namespace zavoro::test::program;

namespace {

// A colour no window of the program has, far from black.
const QColor kDesktop(0x2e, 0x8b, 0x57);

QRect windowGeometry(WId window) {
    QRect r;
    for (const QString& line :
         xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), QString::number(window)})
             .split('\n')) {
        const QString value = line.section(QLatin1Char('='), 1);
        if (line.startsWith(QLatin1String("X="))) r.moveLeft(value.toInt());
        if (line.startsWith(QLatin1String("Y="))) r.moveTop(value.toInt());
        if (line.startsWith(QLatin1String("WIDTH="))) r.setWidth(value.toInt());
        if (line.startsWith(QLatin1String("HEIGHT="))) r.setHeight(value.toInt());
    }
    return r;
}

// The video frames written so far into the recording's folder (the file grows frame by frame,
// under a hidden name until the recording ends).
int videoFrames(const QString& folder) {
    const QStringList files =
        QDir(folder).entryList({QStringLiteral(".main.mov.partial*")}, QDir::Files | QDir::Hidden);
    if (files.isEmpty()) return 0;
    return run(QStringLiteral("ffprobe"),
               {"-v", "error", "-select_streams", "v", "-count_packets", "-show_entries",
                "stream=nb_read_packets", "-of", "csv=p=0", folder + '/' + files.first()})
        .toInt();
}

// Every frame's `part` (picture pixels), decoded by ffmpeg.
std::vector<QImage> framesOf(const QString& file, QRect part) {
    QProcess ffmpeg;
    ffmpeg.start(
        QStringLiteral("ffmpeg"),
        {"-v", "error", "-i", file, "-vf",
         QStringLiteral("crop=%1:%2:%3:%4").arg(part.width()).arg(part.height()).arg(part.x()).arg(part.y()),
         "-f", "rawvideo", "-pix_fmt", "rgb24", "-"});
    ffmpeg.waitForFinished(120000);
    const QByteArray bytes = ffmpeg.readAllStandardOutput();
    const qsizetype frameBytes = qsizetype(part.width()) * part.height() * 3;
    std::vector<QImage> out;
    for (qsizetype at = 0; at + frameBytes <= bytes.size(); at += frameBytes)
        out.push_back(QImage(reinterpret_cast<const uchar*>(bytes.constData() + at), part.width(),
                             part.height(), part.width() * 3, QImage::Format_RGB888)
                          .copy());
    return out;
}

bool near(QColor a, QColor b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) <=
           24;
}

} // namespace

TEST(PlainDesktopRecordingOnX11, WhereOurWindowsStandEveryFrameShowsTheDesktopsColour) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "run through with-openbox";
    int exitCode = -1;
    run(QStringLiteral("xsetroot"), {QStringLiteral("-solid"), kDesktop.name()}, &exitCode);
    ASSERT_EQ(exitCode, 0) << "xsetroot (x11-xserver-utils) did not set the desktop's colour";
    ASSERT_TRUE(near(grab(0, QRect(5, 5, 1, 1)).pixelColor(0, 0), kDesktop)) << "the desktop is not plain";

    ScopedXdgHome home;
    ASSERT_TRUE(writePreferences(home.configHome(), {{"recordingCountdown", 0}, {"recordingCodec", "h264"}}));
    Program app;
    app.home = home.path();
    ASSERT_TRUE(app.start() && app.openWorkspace()) << "the program and its workspace window";
    ASSERT_TRUE(startDisplayRecording()) << "the display picker and its card";
    const QString recording = recordingFolder(home.dataHome());
    ASSERT_FALSE(recording.isEmpty()) << "nothing is being recorded";
    WId control = 0;
    ASSERT_TRUE(
        waitUntil([&] { return (control = findWindow(QStringLiteral("Zavoro Recording"))) != 0; }, kPatience))
        << "no recording control";
    const QRect place = windowGeometry(control);
    const QRect workspace = windowGeometry(app.workspace);
    ASSERT_GT(place.width(), 40);
    ASSERT_GT(place.height(), 20);
    ASSERT_GT(workspace.width(), 400);
    // Seconds of recording with the control on screen.
    const int framesAtControl = videoFrames(recording);
    ASSERT_TRUE(waitUntil([&] { return videoFrames(recording) >= framesAtControl + 60; }, 60000))
        << "the recording does not go on";
    shot(QStringLiteral("plain-desktop-recording"));

    key(QStringLiteral("ctrl+shift+r"));
    ASSERT_TRUE(becomesComplete(recording)) << "the recording did not end into a complete project";
    app.stop();
    const QString file = recording + QStringLiteral("/main.mov");

    // The recording is of the whole 1440 × 900 screen at its own size.
    ASSERT_EQ(run(QStringLiteral("ffprobe"), {"-v", "error", "-select_streams", "v", "-show_entries",
                                              "stream=width,height", "-of", "csv=p=0", file}),
              QStringLiteral("1440,900"));
    // Each place with a margin of the bare desktop around it. The control came after the
    // recording had begun; the workspace window stood from before.
    const auto check = [&](QRect inner, const char* what) {
        SCOPED_TRACE(what);
        const int margin = 8;
        const QRect part =
            inner.adjusted(-margin, -margin, margin, margin).intersected(QRect(0, 0, 1440, 900));
        const std::vector<QImage> frames = framesOf(file, part);
        ASSERT_GE(frames.size(), std::size_t(framesAtControl + 60));
        int wrong = 0;
        std::size_t first = frames.size();
        QColor seen;
        for (std::size_t i = 0; i < frames.size(); ++i) {
            const QImage& f = frames[i];
            bool ok = true;
            for (int y = 0; y < f.height() && ok; y += 2)
                for (int x = 0; x < f.width() && ok; x += 2)
                    if (!near(f.pixelColor(x, y), kDesktop)) {
                        ok = false;
                        if (first == frames.size()) {
                            first = i;
                            seen = f.pixelColor(x, y);
                        }
                    }
            if (!ok) ++wrong;
        }
        EXPECT_EQ(wrong, 0) << "of " << frames.size() << " frames, " << wrong
                            << " show another colour where our window stood (first: frame " << first << ", "
                            << seen.name().toStdString() << " for " << kDesktop.name().toStdString() << ")";
    };
    check(place, "the recording control");
    check(QRect(workspace.left(), workspace.center().y() - 4, workspace.width(), 8), "the workspace window");
}
