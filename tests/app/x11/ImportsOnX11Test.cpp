// Files users bring from elsewhere, imported into the program itself through its own buttons and
// file dialogs: the library refuses what cannot become a project, the editor's import menu takes
// a phone's WebP still and refuses a picture it cannot read. Every refusal is a toast that says
// what the user can do, and a screen reader finds it in the accessibility tree as an alert named
// by that text. Run through with-openbox.

#include "support/ProgramOnX11.h"

using namespace zavoro::test;
using namespace zavoro::test::program;

namespace {

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

bool ffmpeg(const QStringList& args) {
    return QProcess::execute(QStringLiteral("ffmpeg"),
                             QStringList{"-hide_banner", "-loglevel", "error", "-y"} + args) == 0;
}

// Types `path` into the open dialog titled `title` once it shows, and takes it.
bool pickInDialog(const QString& title, const QString& path) {
    WId dialog = 0;
    if (!poll([&] { return (dialog = findWindow(title)) != 0; })) return false;
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(dialog)});
    type(path);
    key(QStringLiteral("Return"));
    return poll([&] { return findWindow(title) == 0; });
}

// The stored timeline's video clips, of every video track.
QStringList videoClipFiles(const QString& document) {
    QStringList files;
    for (const auto& track : timelineIn(document).value(QStringLiteral("tracks")).toArray()) {
        if (track.toObject().value(QStringLiteral("type")).toString() != QLatin1String("Video")) continue;
        for (const auto& clip : track.toObject().value(QStringLiteral("clips")).toArray())
            files << QJsonDocument(clip.toObject()).toJson(QJsonDocument::Compact);
    }
    return files;
}

QStringList importedMedia(const QString& document) {
    return QDir(QFileInfo(document).absolutePath() + QStringLiteral("/ImportedMedia")).entryList(QDir::Files);
}

} // namespace

TEST(ImportsOnX11, TheLibraryRefusesWhatCannotBecomeAProjectAndSaysWhy) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "run through with-openbox";
    ScopedXdgHome home;
    const QString sound = home.path() + QStringLiteral("/voice memo.m4a");
    ASSERT_TRUE(ffmpeg({"-f", "lavfi", "-i", "sine=f=440:d=2", "-c:a", "aac", sound}));
    const QString empty = home.path() + QStringLiteral("/empty.mp4");
    ASSERT_TRUE(writeFile(empty, {}));
    const QString notes = home.path() + QStringLiteral("/notes.mp4");
    ASSERT_TRUE(writeFile(notes, "Agenda\n1. budget\n2. holidays\n"));

    Program app;
    app.home = home.path();
    ASSERT_TRUE(app.start());
    ASSERT_TRUE(app.openWorkspace());
    const struct {
        QString file;
        QString told;
    } cases[] = {
        {empty, QStringLiteral("\u201Cempty.mp4\u201D is empty")},
        {notes, QStringLiteral("\u201Cnotes.mp4\u201D is not a video Zavoro can read")},
        {sound, QStringLiteral("\u201Cvoice memo.m4a\u201D has no picture: add its sound to a project with "
                               "Import Audio in the editor")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        ASSERT_TRUE(app.clickControl({QStringLiteral("Zavoro Workspace"), QStringLiteral("Import")}));
        ASSERT_TRUE(pickInDialog(QStringLiteral("Import Video"), c.file));
        shot(QStringLiteral("library-refused-") + QFileInfo(c.file).baseName());
        EXPECT_TRUE(
            app.control({QStringLiteral("Zavoro Workspace"), c.told}, QStringLiteral("alert message")))
            << "no alert telling " << c.told.toStdString();
        // The import has ended: the button takes the next one.
        ASSERT_TRUE(app.becomes({QStringLiteral("Zavoro Workspace"), QStringLiteral("Import")},
                                atspi::kStateEnabled));
    }
    EXPECT_TRUE(projectDocuments(home.dataHome()).isEmpty());
    EXPECT_TRUE(QDir(home.dataHome() + QStringLiteral("/Zavoro/Projects"))
                    .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                    .isEmpty());
    app.stop();
}

TEST(ImportsOnX11, TheEditorTakesAPhonesWebpStillAndRefusesAPictureItCannotRead) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "run through with-openbox";
    ScopedXdgHome home;
    const QString still = home.path() + QStringLiteral("/Beach.webp");
    ASSERT_TRUE(ffmpeg({"-f", "lavfi", "-i", "testsrc=size=320x240:d=0.04", "-frames:v", "1", still}));
    const QString receipt = home.path() + QStringLiteral("/receipt.png");
    ASSERT_TRUE(writeFile(receipt, "Total: 12.50\n"));

    Program app;
    app.home = home.path();
    const QString document =
        app.startWithImportedVideo(home.path() + QStringLiteral("/Walk.mp4"), 3, home.dataHome());
    ASSERT_FALSE(document.isEmpty()) << "the program did not open the imported video";
    ASSERT_EQ(videoClipFiles(document).size(), 1);

    // The tool strip's import button opens its menu (no part of the tree) to its left; once it
    // shows there, the keys take its third row, Import Image, and the desktop's open dialog comes.
    const QStringList importButton{QStringLiteral("Zavoro Workspace"),
                                   QStringLiteral("Import video, audio, or image")};
    const auto importPicture = [&](const QString& path) {
        const QRect button = app.frameOf(importButton);
        if (button.isEmpty()) return false;
        // The pointer away first, so the button's tooltip (shown where the menu comes) has gone.
        xdotool({QStringLiteral("mousemove"), QString::number(button.left() - 400),
                 QString::number(button.bottom() + 300)});
        const QRect menuPlace(button.left() - 180, button.top(), 160, 60);
        const QImage before = settled(0, menuPlace);
        clickOnScreen(button.center());
        if (!poll([&] { return differingPixels(before, grab(0, menuPlace)) > 200; })) return false;
        settled(0, menuPlace);
        key(QStringLiteral("Down"));
        key(QStringLiteral("Down"));
        key(QStringLiteral("Down"));
        key(QStringLiteral("Return"));
        return pickInDialog(QStringLiteral("Open"), path);
    };

    ASSERT_TRUE(importPicture(receipt));
    EXPECT_TRUE(app.control({QStringLiteral("Zavoro Workspace"),
                             QStringLiteral("\u201Creceipt.png\u201D is not a picture Zavoro can read")},
                            QStringLiteral("alert message")))
        << "no alert telling the picture cannot be read";
    shot(QStringLiteral("editor-refused-picture"));
    EXPECT_TRUE(importedMedia(document).isEmpty()) << importedMedia(document).join(' ').toStdString();

    ASSERT_TRUE(importPicture(still));
    EXPECT_TRUE(poll([&] { return videoClipFiles(document).size() == 2; }))
        << "the still never reached the timeline";
    EXPECT_EQ(videoClipFiles(document).filter(QStringLiteral("_still.mp4")).size(), 1)
        << videoClipFiles(document).join('\n').toStdString();
    const QStringList stills = importedMedia(document).filter(QStringLiteral("_still.mp4"));
    ASSERT_EQ(stills.size(), 1) << importedMedia(document).join(' ').toStdString();
    const QString video =
        QFileInfo(document).absolutePath() + QStringLiteral("/ImportedMedia/") + stills.first();
    EXPECT_EQ(run(QStringLiteral("ffprobe"), {"-v", "error", "-select_streams", "v:0", "-show_entries",
                                              "stream=width,height", "-of", "csv=p=0", video}),
              QStringLiteral("320,240"));
    shot(QStringLiteral("editor-imported-still"));
    app.stop();
}
