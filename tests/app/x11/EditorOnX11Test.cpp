// The editor page of the program itself, driven from outside: a recording imported through the
// library opens in the editor, plays and steps with the keyboard (a held key steps once), is cut,
// deleted, undone, duplicated and pasted with the editor's keys, and exports from the tool strip
// to the Desktop while the strip's button shows the run. ffprobe checks the delivered file; the
// notification reaches the desktop's notification service (a stand-in on a bus of the test's
// own, no notification daemon runs here) and the completion sound reaches a null sink of the
// test's own. After a restart the Editor tab's recent row opens the project again, it plays, and
// the divider above the timeline drags. Run through with-openbox.

#include "support/ProgramOnX11.h"

#include <QDBusConnection>
#include <QObject>

using namespace zavoro::test;
using namespace zavoro::test::program;
namespace places = zavoro::test::program::editor_places;

namespace {

class NotificationServiceStandIn : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    QStringList summaries, bodies;

public slots:
    uint Notify(const QString&, uint, const QString&, const QString& summary, const QString& body,
                const QStringList&, const QVariantMap&, int) {
        summaries << summary;
        bodies << body;
        return uint(summaries.size());
    }
    QStringList GetCapabilities() { return {QStringLiteral("actions"), QStringLiteral("body")}; }
};

class FileManagerStandIn : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    QStringList shown;
public slots:
    void ShowItems(const QStringList& uris, const QString&) { shown += uris; }
};

int clipCount(const QString& document, const QString& type) {
    int count = 0;
    for (const auto& track : timelineIn(document).value(QStringLiteral("tracks")).toArray())
        if (track.toObject().value(QStringLiteral("type")).toString() == type)
            count += int(track.toObject().value(QStringLiteral("clips")).toArray().size());
    return count;
}

// Waits for the saved document to hold `count` clips of `type`.
bool savedClips(const QString& document, const QString& type, int count) {
    return waitUntil([&] { return clipCount(document, type) == count; }, kPatience);
}

// The preview's picture once it has settled.
QImage settledPreview(WId w) {
    return settled(w, places::preview);
}

// The key presses the X server delivers to a window, as another client that listens there
// hears them (xev): a held key's repeats among them.
class KeyPresses {
public:
    explicit KeyPresses(WId window) {
        xev_.start(QStringLiteral("xev"), {QStringLiteral("-id"), QString::number(window),
                                           QStringLiteral("-event"), QStringLiteral("keyboard")});
        xev_.waitForStarted();
    }
    ~KeyPresses() {
        xev_.kill();
        xev_.waitForFinished(3000);
    }
    // Whether xev runs.
    bool listening() { return xev_.state() == QProcess::Running; }
    // The presses of `keysym` heard so far.
    int of(const QString& keysym) {
        heard_ += QString::fromUtf8(xev_.readAllStandardOutput());
        int count = 0;
        for (const QString& event : heard_.split(QStringLiteral("\n\n")))
            if (event.startsWith(QLatin1String("KeyPress")) &&
                event.contains(QStringLiteral(", ") + keysym + ")"))
                ++count;
        return count;
    }

private:
    QProcess xev_;
    QString heard_;
};

// Whether the picture holds the test video's bright bars (the empty page is grey and white).
bool showsTestPicture(const QImage& picture) {
    int vivid = 0;
    for (int y = 0; y < picture.height(); y += 4)
        for (int x = 0; x < picture.width(); x += 4)
            if (picture.pixelColor(x, y).hsvSaturation() > 200 && picture.pixelColor(x, y).value() > 150)
                ++vivid;
    return vivid > 500;
}

bool previewChangesFrom(WId w, const QImage& before) {
    return waitUntil([&] { return differingPixels(grab(w, places::preview), before) > 40; }, kPatience);
}

} // namespace

TEST(EditorOnX11, ARecordingPlaysAnswersTheEditorKeysAndExportsToTheDesktopWithItsSound) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "run through with-openbox";
    ScopedXdgHome home;
    ASSERT_TRUE(QDir().mkpath(home.path() + QStringLiteral("/Desktop")));
    const QString video = home.path() + QStringLiteral("/Harbour tour.mp4");

    PrivateBus bus;
    QDBusConnection desktop = bus.connection();
    ASSERT_TRUE(desktop.isConnected()) << "needs dbus-daemon";
    NotificationServiceStandIn notifications;
    FileManagerStandIn files;
    ASSERT_TRUE(desktop.registerService(QStringLiteral("org.freedesktop.Notifications")));
    ASSERT_TRUE(desktop.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &notifications,
                                       QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(desktop.registerService(QStringLiteral("org.freedesktop.FileManager1")));
    ASSERT_TRUE(desktop.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &files,
                                       QDBusConnection::ExportAllSlots));
    OwnSink sink(QStringLiteral("zavoro_editor_%1").arg(QCoreApplication::applicationPid()));
    ASSERT_TRUE(sink.ok()) << "needs the PulseAudio of the test services";

    Program app;
    app.home = home.path();
    app.sessionBus = bus.address();
    app.sink = sink.name();
    const QString document = app.startWithImportedVideo(video, 8, home.dataHome());
    ASSERT_FALSE(document.isEmpty()) << "the program did not open the imported video";
    const WId w = app.workspace;
    ASSERT_TRUE(savedClips(document, QStringLiteral("Video"), 1));
    ASSERT_EQ(clipCount(document, QStringLiteral("Audio")), 1);
    shot(QStringLiteral("editor-opened"));

    // Space plays (the counter in the picture runs), Space again stops it.
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(w)});
    clickAt(w, places::at(7.5, 3)); // the empty rows: focus on the timeline, nothing selected
    const QImage still = settledPreview(w);
    key(QStringLiteral("space"));
    EXPECT_TRUE(previewChangesFrom(w, still)) << "Space did not play";
    key(QStringLiteral("space"));
    const QImage paused = settledPreview(w);

    // Right steps a second on, Left the same second back to the very same picture.
    key(QStringLiteral("Right"));
    EXPECT_TRUE(previewChangesFrom(w, paused)) << "Right did not step";
    const QImage stepped = settledPreview(w);
    key(QStringLiteral("Left"));
    EXPECT_TRUE(waitUntil([&] { return differingPixels(grab(w, places::preview), paused) == 0; }, kPatience))
        << "Left did not step back to the same picture";
    // Held down, the X server repeats Right (Xvfb repeats after 660 ms); only the press steps.
    KeyPresses presses(w);
    ASSERT_TRUE(presses.listening()) << "needs xev";
    xdotool({QStringLiteral("keydown"), QStringLiteral("Right")});
    EXPECT_TRUE(poll([&] { return presses.of(QStringLiteral("Right")) >= 4; }))
        << "the X server did not repeat the held key";
    xdotool({QStringLiteral("keyup"), QStringLiteral("Right")});
    EXPECT_TRUE(waitUntil([&] { return differingPixels(grab(w, places::preview), stepped) == 0; }, kPatience))
        << "the repeats of a held Right stepped on (" << differingPixels(grab(w, places::preview), stepped)
        << " pixels differ)";
    shot(QStringLiteral("editor-held"));
    key(QStringLiteral("Left"));

    // C takes the razor: a click cuts the video clip there. V takes the pointer back.
    key(QStringLiteral("c"));
    clickAt(w, places::at(5.0, 0));
    EXPECT_TRUE(savedClips(document, QStringLiteral("Video"), 2)) << "the razor did not cut";
    key(QStringLiteral("v"));

    // Backspace deletes the selected clip; Ctrl+Z brings it back, Ctrl+Shift+Z deletes it again.
    const int pieces = clipCount(document, QStringLiteral("Audio")); // the razor cuts every row
    const QPoint firstPiece = places::at(1.0, 1);
    clickAt(w, firstPiece);
    key(QStringLiteral("BackSpace"));
    EXPECT_TRUE(savedClips(document, QStringLiteral("Audio"), pieces - 1)) << "Backspace did not delete";
    key(QStringLiteral("ctrl+z"));
    EXPECT_TRUE(savedClips(document, QStringLiteral("Audio"), pieces)) << "Ctrl+Z did not undo";
    key(QStringLiteral("ctrl+shift+z"));
    EXPECT_TRUE(savedClips(document, QStringLiteral("Audio"), pieces - 1)) << "Ctrl+Shift+Z did not redo";
    key(QStringLiteral("ctrl+z"));
    ASSERT_TRUE(savedClips(document, QStringLiteral("Audio"), pieces));

    // Ctrl+D duplicates the selection, Ctrl+C and Ctrl+V paste a copy; Escape clears the
    // selected clips, after which Backspace has none to delete.
    clickAt(w, firstPiece);
    key(QStringLiteral("ctrl+d"));
    EXPECT_TRUE(savedClips(document, QStringLiteral("Audio"), pieces + 1)) << "Ctrl+D did not duplicate";
    key(QStringLiteral("ctrl+z"));
    ASSERT_TRUE(savedClips(document, QStringLiteral("Audio"), pieces));
    clickAt(w, firstPiece);
    key(QStringLiteral("ctrl+c"));
    key(QStringLiteral("ctrl+v"));
    EXPECT_TRUE(savedClips(document, QStringLiteral("Audio"), pieces + 1)) << "Ctrl+C, Ctrl+V did not paste";
    key(QStringLiteral("ctrl+z"));
    ASSERT_TRUE(savedClips(document, QStringLiteral("Audio"), pieces));
    clickAt(w, firstPiece);
    key(QStringLiteral("Escape"));
    key(QStringLiteral("BackSpace"));
    // A Backspace that deleted a clip would leave nothing to redo: the paste undone above comes
    // back only when it did nothing, and that save comes after the keys.
    key(QStringLiteral("ctrl+shift+z"));
    EXPECT_TRUE(savedClips(document, QStringLiteral("Audio"), pieces + 1)) << "Escape left a selection";
    key(QStringLiteral("ctrl+z"));
    ASSERT_TRUE(savedClips(document, QStringLiteral("Audio"), pieces));
    shot(QStringLiteral("editor-edited"));

    // Export from the tool strip: 720p H.264 MP4. While it runs the strip's button shows it.
    const QRect exportButton = app.frameOf({QStringLiteral("Export video")});
    ASSERT_FALSE(exportButton.isEmpty()) << "no Export video in the tool strip";
    ASSERT_TRUE(app.clickControl({QStringLiteral("Export video")}));
    ASSERT_TRUE(app.clickControl({QStringLiteral("720p")}));
    shot(QStringLiteral("editor-export-panel"));
    ASSERT_TRUE(app.clickControl({QStringLiteral("MP4")}));
    ASSERT_TRUE(app.clickControl({QStringLiteral("H.264")}));
    moveTo(w, {700, 700}); // off the strip, so no hover changes the button
    // The button on the screen, as it shows once the hover has gone.
    const QRect exportAt(exportButton.center() - QPoint(16, 16), QSize(32, 32));
    const QImage idleButton = settled(0, exportAt);
    sink.startRecording();
    ASSERT_TRUE(app.clickControl({QStringLiteral("Export Video")}));
    const QString delivered = home.path() + QStringLiteral("/Desktop/Harbour tour.mp4");
    bool showedRun = false;
    ASSERT_TRUE(waitUntil(
        [&] {
            if (!QFile::exists(delivered) && differingPixels(grab(0, exportAt), idleButton) > 20)
                showedRun = true;
            return QFile::exists(delivered) && !notifications.summaries.isEmpty();
        },
        4 * kPatience))
        << "no file on the Desktop or no notification";
    EXPECT_TRUE(showedRun) << "the strip's button did not show the running export";
    shot(QStringLiteral("editor-exported"));
    EXPECT_EQ(notifications.summaries.first(), QStringLiteral("Export Completed"));
    EXPECT_EQ(notifications.bodies.first(), QStringLiteral("Harbour tour.mp4"));
    EXPECT_TRUE(waitUntil([&] { return sink.peak() > 0.02; }, kPatience))
        << "the completion sound did not reach the sink (peak " << sink.peak() << ")";
    sink.stopRecording();

    const QString streams =
        run(QStringLiteral("ffprobe"),
            {"-v", "error", "-show_entries", "stream=codec_type,codec_name,width,height,r_frame_rate", "-of",
             "compact=p=0:nk=1", delivered});
    EXPECT_TRUE(streams.contains(QStringLiteral("h264|video|1280|720|30/1"))) << streams.toStdString();
    EXPECT_TRUE(streams.contains(QStringLiteral("aac|audio"))) << streams.toStdString();
    const double seconds = run(QStringLiteral("ffprobe"), {"-v", "error", "-show_entries", "format=duration",
                                                           "-of", "default=nw=1:nk=1", delivered})
                               .toDouble();
    EXPECT_NEAR(seconds, 8.0, 0.15);
    app.stop();

    // Another start: the Editor tab lists the project among the recent ones, and its row opens
    // it in the editor, which plays.
    Program again;
    again.home = home.path();
    again.sessionBus = bus.address();
    again.sink = sink.name();
    ASSERT_TRUE(again.start());
    ASSERT_TRUE(again.openWorkspace());
    const WId w2 = again.workspace;
    ASSERT_TRUE(again.clickControl({QStringLiteral("Editor")}));
    std::optional<int> row;
    ASSERT_TRUE(waitUntil([&] { return (row = recentRowY(w2)).has_value(); }, kPatience)) << "no recent row";
    shot(QStringLiteral("editor-recent"));
    clickAt(w2, {places::recentRowX, *row});
    ASSERT_TRUE(waitUntil([&] { return showsTestPicture(grab(w2, places::preview)); }, kPatience))
        << "the row did not open the project";
    const QImage opened = settledPreview(w2);
    shot(QStringLiteral("editor-reopened"));
    clickAt(w2, places::at(7.5, 3));
    key(QStringLiteral("space"));
    EXPECT_TRUE(previewChangesFrom(w2, opened)) << "the reopened project did not play";
    key(QStringLiteral("space"));

    // The divider between the preview and the timeline dragged up gives the timeline the room.
    auto playY = [&]() -> std::optional<int> {
        const QImage page = grab(w2);
        for (int y = 200; y < page.height() - 100; ++y) {
            const QColor c = page.pixelColor(places::playX - 10, y);
            if (c.blue() > 180 && c.red() < 120 && c.green() < 170) return y;
        }
        return std::nullopt;
    };
    const std::optional<int> playBefore = playY();
    ASSERT_TRUE(playBefore.has_value()) << "no play button";
    const QRect divider = again.frameOf({QStringLiteral("Timeline height")});
    ASSERT_FALSE(divider.isEmpty()) << "no divider above the timeline";
    dragAcross(0, divider.center(), divider.center() - QPoint(0, 100));
    EXPECT_TRUE(waitUntil(
        [&] {
            const auto now = playY();
            return now && std::abs(*now - (*playBefore - 100)) <= 4;
        },
        kPatience))
        << "the play button is at " << playY().value_or(-1) << ", was " << *playBefore;
    shot(QStringLiteral("editor-divider"));
    again.stop();
}

#include "EditorOnX11Test.moc"
