// The speech settings in both looks over a real settings store in a temporary XDG home and a
// real model manager fetching from a local HTTP server on 127.0.0.1: the menus' fallbacks and
// writes, the status line through a download, a cancel and a removal, which file the
// checkmark stands for, and the path a download or a removal leaves in the preferences.

#include "ui/settings/SpeechRecognitionSettingsView.h"

#include "core/UserDefaults.h"
#include "services/AppSettingsStore.h"
#include "speech/WhisperModelManager.h"
#include "support/StoredPreferences.h"
#include "support/TempDir.h"
#include "ui/kit/AppButton.h"
#include "ui/kit/DropdownSelector.h"
#include "ui/kit/ThemeManager.h"

#include <QDBusConnection>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace zavoro;
using namespace zavoro::ui::settings;
using Style = SpeechRecognitionSettingsStyle;

namespace {

// Fetched anew on each call, so an assertion compares what is stored now with what the menus show,
// not an object read before the last write.
QJsonObject preferences() {
    return test::storedPreferences();
}

// Chooses the menu entry titled `title`, as a click on it does; false when there is none.
bool choose(ui::kit::SimpleDropdownSelector* menu, const QString& title) {
    // Entries match on their whole title, size included, so "Small" alone finds nothing.
    // Triggering the action needs no open popup. The loop ends at the first match, so it touches
    // no further action after a handler that may have changed the menu.
    for (QAction* action : menu->menu()->actions())
        if (action->text() == title) {
            action->trigger();
            return true;
        }
    return false;
}

// Returns void because ASSERT_TRUE needs that, and a failed open ends only this helper: the test
// is marked failed but its caller runs on. The folder has to exist already, since QFile creates no
// directories. The few bytes written are enough for the model manager to count the file as
// downloaded.
void touch(const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("model");
}

// A local HTTP server on 127.0.0.1 that sends a model file in steps, so the download reports
// its progress on the way (the network layer reports it at most every 0.1 s).
class SlowModelHost : public QObject {
public:
    // Keeps a reference to the flag, not its value, so a test can change the behaviour between
    // requests. The flag must outlive this object.
    explicit SlowModelHost(const bool& stall) : stall_(stall) {
        // Port 0 lets the system pick a free port, so runs side by side do not clash. It also
        // means that url() has an answer only after this call.
        server_.listen(QHostAddress::LocalHost, 0);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal can stand for several waiting connections, so the queue is
            // emptied until it returns null.
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    // The blank line marks the end of the request's headers. The "answered"
                    // property lives on the socket, so more data on the same connection starts no
                    // second response and is not counted again.
                    if (!socket->readAll().contains("\r\n\r\n") || socket->property("answered").toBool())
                        return;
                    socket->setProperty("answered", true);
                    ++requests;
                    answer(socket);
                });
            }
        });
    }
    // Joins the path straight to the port, so the path must begin with a slash: port 40123 and
    // "/models/" end in ":40123/models/".
    QString url(const QString& path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path);
    }
    int requests = 0;

private:
    // The body is 65536 bytes and a quarter is 16384. The first quarter goes out with the headers,
    // the second after 300 ms and the remaining 32768 bytes after 600 ms. Content-Length announces
    // the full size from the start, so the client can work out 0.25, 0.5 and 1, and a stalled
    // answer rests at exactly 0.5.
    void answer(QTcpSocket* socket) {
        const QByteArray body(64 * 1024, 'w');
        const qsizetype quarter = body.size() / 4;
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n"
                      "Content-Length: " +
                      QByteArray::number(body.size()) + "\r\n\r\n" + body.left(quarter));
        // Copied when the request is answered. Clearing the flag later therefore does not wake a
        // response that is already stalling; it only affects the next request.
        const bool stall = stall_;
        QPointer<QTcpSocket> s(socket);
        // The socket is the timer's context object: if the client cancels and the socket is
        // deleted, the callback is dropped, so the pointer is still set whenever the body runs.
        // The inner timer relies on the same rule.
        QTimer::singleShot(300, socket, [s, body, quarter, stall] {
            s->write(body.mid(quarter, quarter));
            QTimer::singleShot(300, s, [s, body, quarter, stall] {
                if (stall) return; // open and silent
                s->write(body.mid(2 * quarter));
                // Closes only after the bytes still queued are written, so the last half is not
                // cut off, and it keeps the "Connection: close" given in the headers.
                s->disconnectFromHost();
            });
        });
    }
    const bool& stall_;
    QTcpServer server_;
};

// The order of the members is part of the setup, as they are built from top to bottom: the
// temporary home comes first, then the defaults that live in it, then the objects reading those
// defaults, and the server before the manager that needs its port. Destruction runs the other way,
// so the view goes before the theme, settings and models it was given.
struct Speech {
    test::ScopedXdgHome home;
    // The comma expression runs the reset as part of building the members; the value true is only
    // there to initialise the field. It has to stand after `home`, so that the default path is
    // asked for once the temporary home is in place, and before the first use of standard().
    bool reset =
        (zavoro::core::UserDefaults::resetStandard(zavoro::core::UserDefaults::defaultFilePath()), true);
    // A connection name that nobody has opened gives a disconnected D-Bus object, so the theme
    // does not depend on the desktop the test runs on.
    zavoro::ui::kit::ThemeManager theme{zavoro::core::UserDefaults::standard(),
                                        QDBusConnection(QStringLiteral("none"))};
    zavoro::services::AppSettingsStore settings{zavoro::core::UserDefaults::standard()};
    // Answers every model file: a quarter of it at once, another quarter 0.3 s later, then the
    // rest, or nothing more while `stall` holds.
    bool stall = false;
    // Binds to `stall`, which is why that flag is declared above it.
    SlowModelHost server{stall};
    speech::WhisperModelManager models{
        speech::WhisperModelManager::standardModelsDirectory(),
        speech::ModelSource{server.url(QStringLiteral("/models/")), {}, 60'000}};
    std::unique_ptr<SpeechRecognitionSettingsView> view;

    // Called after the test has put its settings and files in place, so the view starts from them.
    // The width depends on the look, 560 or 280, and the height is the view's own hint. Handling
    // the pending events lets the show and layout take effect before anything is checked.
    void open(Style style) {
        view = std::make_unique<SpeechRecognitionSettingsView>(theme, settings, models, style);
        view->resize(style == Style::settings ? 560 : 280, view->sizeHint().height());
        view->show();
        QCoreApplication::processEvents();
    }
    // True as soon as the model is no longer among the running downloads, however it ended. A
    // failed download settles too, so callers must check for the file separately.
    bool settled(zavoro::project::WhisperModel m) {
        return test::waitUntil([&] { return !models.downloading().count(m); }, 10000);
    }
};

} // namespace

TEST(SpeechSettingsRules, ModelNamesAndStoredValuesFallBackAsShown) {
    const struct {
        zavoro::project::WhisperModel model;
        const char* name;
    } names[] = {{zavoro::project::WhisperModel::tiny, "Tiny (75 MB)"},
                 {zavoro::project::WhisperModel::base, "Base (142 MB)"},
                 {zavoro::project::WhisperModel::small, "Small (466 MB)"},
                 {zavoro::project::WhisperModel::medium, "Medium (1460 MB)"},
                 {zavoro::project::WhisperModel::largeV3, "Large v3 (3100 MB)"},
                 {zavoro::project::WhisperModel::largeV3Turbo, "Large v3 Turbo (1600 MB)"}};
    for (const auto& n : names)
        EXPECT_EQ(zavoro::project::whisper_model::displayName(n.model), QString::fromLatin1(n.name));
    EXPECT_EQ(zavoro::project::whisper_model::shown(QStringLiteral("large-v3")),
              zavoro::project::WhisperModel::largeV3);
    // The match is case-sensitive: "Large-v3" is not "large-v3" and shows base, just as a value
    // that was never set does.
    EXPECT_EQ(zavoro::project::whisper_model::shown(QStringLiteral("Large-v3")),
              zavoro::project::WhisperModel::base);
    EXPECT_EQ(zavoro::project::whisper_model::shown(QString()), zavoro::project::WhisperModel::base);
    EXPECT_EQ(zavoro::core::shownSpeechRecognitionLanguage("nb-NO"),
              zavoro::core::SpeechRecognitionLanguage::norwegian);
    EXPECT_EQ(zavoro::core::shownSpeechRecognitionLanguage("en_US"),
              zavoro::core::SpeechRecognitionLanguage::english);
    EXPECT_EQ(zavoro::core::shownSpeechRecognitionLanguage(""),
              zavoro::core::SpeechRecognitionLanguage::english);
}

TEST(SpeechSettings, MenusShowTheStoredChoiceOrItsFallbackAndAPickOnlyWritesIt) {
    for (const Style style : {Style::settings, Style::editor}) {
        SCOPED_TRACE(style == Style::settings ? "settings" : "editor");
        Speech s;
        // French is a known code, while no model is called "huge", so one menu shows the stored
        // choice and the other its fallback.
        s.settings.setSpeechRecognitionLanguage(QStringLiteral("fr-FR"));
        s.settings.setWhisperModel(QStringLiteral("huge"));
        s.open(style);
        EXPECT_EQ(s.view->languageMenu()->title(), QStringLiteral("French"));
        EXPECT_EQ(s.view->modelMenu()->title(), QStringLiteral("Base (142 MB)"));
        EXPECT_EQ(s.view->languageMenu()->menu()->actions().size(), 39);
        EXPECT_EQ(s.view->modelMenu()->menu()->actions().size(), 6);
        EXPECT_EQ(s.view->languageMenu()->symbol().has_value(), style == Style::settings);
        // Showing the fallback must not write it back, or opening the settings would overwrite a
        // value the user never touched.
        EXPECT_EQ(preferences().value("whisperModel").toString(), QStringLiteral("huge"))
            << "kept until a pick";
        // The status line is base's.
        touch(s.models.modelPath(zavoro::project::WhisperModel::base));
        // The file was written behind the manager's back, so the view is hidden and shown again to
        // make it look at the folder afresh.
        s.view->hide();
        s.view->show();
        EXPECT_EQ(s.view->status(), ModelStatus::downloaded);

        ASSERT_TRUE(choose(s.view->languageMenu(), QStringLiteral("Japanese")));
        ASSERT_TRUE(choose(s.view->modelMenu(), QStringLiteral("Small (466 MB)")));
        // Compares whole JSON values, so the stored type must be a string as well. The menu's
        // title is for display; what gets written is the code or identifier.
        EXPECT_EQ(preferences().value("speechRecognitionLanguage"), QJsonValue(QStringLiteral("ja-JP")));
        EXPECT_EQ(preferences().value("whisperModel"), QJsonValue(QStringLiteral("small")));
        EXPECT_EQ(s.view->languageMenu()->title(), QStringLiteral("Japanese"));
        // Only base's file exists, so the status must have followed the pick to small, here
        // without hiding and showing the view.
        EXPECT_EQ(s.view->status(), ModelStatus::notDownloaded);
        EXPECT_TRUE(s.view->downloadButton()->isVisibleTo(s.view.get()));
        EXPECT_EQ(s.server.requests, 0) << "a pick starts no download";

        // A write from elsewhere shows at once.
        s.settings.setSpeechRecognitionLanguage(QStringLiteral("xx-XX"));
        // The code is unknown, so the title goes from Japanese to the fallback, which shows that
        // the menu heard the change.
        EXPECT_EQ(s.view->languageMenu()->title(), QStringLiteral("English (US)"));
    }
}

// Walks one model through not downloaded, downloading, cancelled and downloaded. No step may store
// a model path, since the chosen model alone is meant to decide which file is read.
TEST(SpeechSettings, ADownloadFromEitherLookShowsItsProgressAndWritesNoModelPath) {
    for (const Style style : {Style::settings, Style::editor}) {
        SCOPED_TRACE(style == Style::settings ? "settings" : "editor");
        Speech s;
        s.settings.setWhisperModel(QStringLiteral("small"));
        s.open(style);
        ASSERT_EQ(s.view->status(), ModelStatus::notDownloaded);
        EXPECT_FALSE(s.view->showsCheckmark());

        // Set before the click because the host reads the flag when the request comes in. Holding
        // the transfer at half gives the checks below a steady state to work on.
        s.stall = true;
        QTest::mouseClick(s.view->downloadButton(), Qt::LeftButton);
        EXPECT_EQ(s.view->status(), ModelStatus::downloading);
        EXPECT_TRUE(s.view->progressBar()->isVisibleTo(s.view.get()));
        EXPECT_TRUE(s.view->cancelButton()->isVisibleTo(s.view.get()));
        EXPECT_FALSE(s.view->downloadButton()->isVisibleTo(s.view.get()));
        ASSERT_TRUE(test::waitUntil([&] { return s.view->progressBar()->fraction() >= 0.5; }))
            << "half the file has arrived";
        // An exact comparison of doubles works here because the host has gone silent: no byte
        // arrives between the two reads.
        EXPECT_EQ(s.view->progressBar()->fraction(),
                  s.models.downloadProgress().at(zavoro::project::WhisperModel::small));

        // Another model shows its own line; the first download goes on.
        ASSERT_TRUE(choose(s.view->modelMenu(), QStringLiteral("Tiny (75 MB)")));
        EXPECT_EQ(s.view->status(), ModelStatus::notDownloaded);
        // The download belongs to the model, not to the menu's current choice, so picking small
        // again finds it still running.
        EXPECT_TRUE(s.models.downloading().count(zavoro::project::WhisperModel::small));
        ASSERT_TRUE(choose(s.view->modelMenu(), QStringLiteral("Small (466 MB)")));
        EXPECT_EQ(s.view->status(), ModelStatus::downloading);

        // Cancel: back to "Download", no error shown, nothing left in the folder.
        QTest::mouseClick(s.view->cancelButton(), Qt::LeftButton);
        // Checked straight after the click without waiting, so cancelling must take effect at once
        // and not when the connection closes.
        EXPECT_EQ(s.view->status(), ModelStatus::notDownloaded);
        EXPECT_FALSE(s.models.downloading().count(zavoro::project::WhisperModel::small));

        // A whole download: the file is in place, the chosen model is what transcription reads.
        s.stall = false;
        QTest::mouseClick(s.view->downloadButton(), Qt::LeftButton);
        ASSERT_TRUE(s.settled(zavoro::project::WhisperModel::small));
        EXPECT_EQ(s.view->status(), ModelStatus::downloaded);
        EXPECT_TRUE(s.models.isDownloaded(zavoro::project::WhisperModel::small));
        // Only the settings look has a checkmark, so the editor look is expected to show none even
        // though the file is in use.
        EXPECT_EQ(s.view->showsCheckmark(), style == Style::settings);
        EXPECT_FALSE(s.settings.whisperModelPath());
        EXPECT_FALSE(preferences().contains("whisperModelPath"));

        // Choosing another downloaded model now moves transcription (and the mark) to it.
        touch(s.models.modelPath(zavoro::project::WhisperModel::tiny));
        ASSERT_TRUE(choose(s.view->modelMenu(), QStringLiteral("Tiny (75 MB)")));
        EXPECT_EQ(s.view->showsCheckmark(), style == Style::settings);
    }
}

// The mark needs small's file to be present and no other existing file to take its place. With a
// missing path and small downloaded, the path is passed over and the mark shows; with the user's
// own file, that file wins and the mark goes.
TEST(SpeechSettings, TheCheckmarkStandsForTheFileTranscriptionReads) {
    // The chosen model is small; `path` is what "whisperModelPath" holds.
    enum class Path { none, empty, missing, ownFile, chosenModelFile, otherModelFile };
    const struct {
        Path path;
        bool smallDownloaded;
        bool mark;
    } cases[] = {
        {Path::none, false, false},          {Path::none, true, true},
        {Path::empty, true, true},           {Path::missing, true, true},
        {Path::missing, false, false},       {Path::ownFile, true, false}, // the user's file is read instead
        {Path::ownFile, false, false},       {Path::chosenModelFile, true, true},
        {Path::otherModelFile, true, false}, // tiny's file is read, not small's
    };
    // One fixture serves all the rows, so each row must set both the file and the path, or it
    // would inherit them from the row before.
    Speech s;
    s.settings.setWhisperModel(QStringLiteral("small"));
    s.open(Style::settings);
    const QString own = s.home.path() + QStringLiteral("/own-model.bin");
    // This file and tiny's stay in place throughout, so the rows naming them test a path that
    // really leads to a file.
    touch(own);
    touch(s.models.modelPath(zavoro::project::WhisperModel::tiny));
    for (const auto& c : cases) {
        // Packs the row into one number for the failure message: ownFile is 3, so with small
        // downloaded the trace reads 31.
        SCOPED_TRACE(int(c.path) * 10 + int(c.smallDownloaded));
        QFile::remove(s.models.modelPath(zavoro::project::WhisperModel::small));
        if (c.smallDownloaded) touch(s.models.modelPath(zavoro::project::WhisperModel::small));
        switch (c.path) {
        case Path::none:
            // No path at all, unlike the next case, which stores an empty one. Both must lead to
            // the chosen model's file.
            s.settings.setWhisperModelPath(std::nullopt);
            break;
        case Path::empty:
            s.settings.setWhisperModelPath(QString());
            break;
        case Path::missing:
            s.settings.setWhisperModelPath(s.home.path() + QStringLiteral("/gone.bin"));
            break;
        case Path::ownFile:
            s.settings.setWhisperModelPath(own);
            break;
        case Path::chosenModelFile:
            s.settings.setWhisperModelPath(s.models.modelPath(zavoro::project::WhisperModel::small));
            break;
        case Path::otherModelFile:
            s.settings.setWhisperModelPath(s.models.modelPath(zavoro::project::WhisperModel::tiny));
            break;
        }
        s.view->hide();
        s.view->show();
        EXPECT_EQ(s.view->showsCheckmark(), c.mark);
    }
}

// Two rounds over the same view: first the stored path names a different file and must survive,
// then it names the removed one and must go.
TEST(SpeechSettings, RemoveDeletesTheFileAndForgetsAPathNamingIt) {
    for (const Style style : {Style::settings, Style::editor}) {
        SCOPED_TRACE(style == Style::settings ? "settings" : "editor");
        Speech s;
        s.settings.setWhisperModel(QStringLiteral("base"));
        const QString own = s.home.path() + QStringLiteral("/own-model.bin");
        touch(own);
        touch(s.models.modelPath(zavoro::project::WhisperModel::base));
        touch(s.models.modelPath(zavoro::project::WhisperModel::tiny));

        // A path naming another file stays.
        s.settings.setWhisperModelPath(own);
        s.open(style);
        ASSERT_EQ(s.view->status(), ModelStatus::downloaded);
        QTest::mouseClick(s.view->removeButton(), Qt::LeftButton);
        EXPECT_FALSE(s.models.isDownloaded(zavoro::project::WhisperModel::base));
        EXPECT_EQ(s.view->status(), ModelStatus::notDownloaded);
        EXPECT_EQ(s.settings.whisperModelPath(), own);

        // A path naming the removed file (also spelled with a detour) goes with it.
        touch(s.models.modelPath(zavoro::project::WhisperModel::base));
        // Differs from modelPath() as text, so comparing the raw strings would miss that it names
        // the removed file.
        s.settings.setWhisperModelPath(s.models.modelsDirectory() +
                                       QStringLiteral("/../Settings/ggml-base.bin"));
        s.view->hide();
        s.view->show();
        ASSERT_EQ(s.view->status(), ModelStatus::downloaded);
        QTest::mouseClick(s.view->removeButton(), Qt::LeftButton);
        EXPECT_FALSE(s.models.isDownloaded(zavoro::project::WhisperModel::base));
        EXPECT_FALSE(s.settings.whisperModelPath());
        // The key itself must be gone, not left behind with an empty value.
        EXPECT_FALSE(preferences().contains("whisperModelPath"));
        // Removal is limited to the chosen model: its neighbour in the folder and the user's own
        // file both remain.
        EXPECT_TRUE(s.models.isDownloaded(zavoro::project::WhisperModel::tiny));
        EXPECT_TRUE(QFile::exists(own));
    }
}

TEST(SpeechSettings, BothLooksDrawInBothThemesAtBothScales) {
    // Without this variable no pictures are written, but everything is still drawn and checked.
    const QString out = qEnvironmentVariable("ZAVORO_VIEW_SHOTS");
    for (const Style style : {Style::settings, Style::editor}) {
        Speech s;
        // No model is stored, so base is the one shown, and its file is what makes the checkmark
        // appear in the settings look.
        touch(s.models.modelPath(zavoro::project::WhisperModel::base));
        s.open(style);
        for (const bool dark : {false, true}) {
            s.theme.setThemeMode(dark ? zavoro::ui::kit::ThemeMode::dark : zavoro::ui::kit::ThemeMode::light);
            QCoreApplication::processEvents();
            for (const double dpr : {1.0, 2.0}) {
                // The image grows with the scale while the ratio keeps drawing in logical units: a
                // view 560 wide gets 560 pixels at 1.0 and 1120 at 2.0.
                QImage image(s.view->size() * dpr, QImage::Format_ARGB32_Premultiplied);
                image.setDevicePixelRatio(dpr);
                // The render call below draws only the children, without the view's own
                // background, so the image is filled with the theme's colour first.
                image.fill(s.theme.colors().backgroundSecondary);
                s.view->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
                // The menus sit inside the view, the settings look's at the trailing edge.
                const QRect menu(s.view->modelMenu()->mapTo(s.view.get(), QPoint()),
                                 s.view->modelMenu()->size());
                EXPECT_TRUE(s.view->rect().contains(menu));
                if (style == Style::settings) {
                    EXPECT_EQ(menu.width(), 220);
                }
                EXPECT_EQ(s.view->showsCheckmark(), style == Style::settings);
                // Look, theme and scale are all in the name, as in "speech-settings-dark-2.png",
                // so the eight pictures of a run do not overwrite each other.
                if (!out.isEmpty())
                    image.save(QStringLiteral("%1/speech-%2-%3-%4.png")
                                   .arg(out, style == Style::settings ? "settings" : "editor",
                                        dark ? "dark" : "light", QString::number(int(dpr))));
            }
        }
    }
}
