// Subtitles from speech in the program itself, driven from outside: a video whose sound is a
// sentence spoken by espeak-ng is imported, the audio panel's "Generate Subtitles" is clicked,
// and with no speech-model program installed the local recogniser writes a subtitle track of
// the spoken words into project.json. "Translate to English" then uploads that transcript to
// the web API named by the configuration's API_BASE_URL (a local server here) with the
// signed-in user's token, and the translated cues become a second subtitle track; signed out,
// the program says the user must sign in and sends nothing. Run through with-openbox.

#include "support/LocalHttpServer.h"
#include "support/ProgramOnX11.h"
#include "ui/kit/MenuLook.h"
#include "ui/kit/Theme.h"

#include <QDBusConnectionInterface>
#include <QDateTime>
#include <QLabel>
#include <QMessageBox>
#include <QRegularExpression>

#include <algorithm>
#include <vector>

using namespace zavoro::test;
using namespace zavoro::test::program;
namespace places = zavoro::test::program::editor_places;

namespace {

const QString kSpoken = QStringLiteral("hello world. the weather is good today.");
// Words of the sentence a recogniser gets right on this voice; recognition may miss some.
const QStringList kExpectedWords{QStringLiteral("hello"), QStringLiteral("world"), QStringLiteral("weather"),
                                 QStringLiteral("good"), QStringLiteral("today")};
const QString kToken = QStringLiteral("token-of-ada");

bool isUpload(const HttpRequest& r) {
    return r.path() == "/api/chat/subtitle";
}

// The middles of the accent-filled buttons down the audio panel (280 wide at the window's
// right, left of the strip): "Generate Subtitles", then "Translate to ...", found by the
// accent between their left edges and their symbols.
std::vector<QPoint> accentButtons(WId window) {
    const QImage shown = grab(window);
    const auto accentRow = [&](int y) {
        int count = 0;
        for (int x = 964; x < 982 && y < shown.height(); ++x) {
            const QColor c = shown.pixelColor(x, y);
            count += c.blue() > 180 && c.red() < 110 && c.green() < 150;
        }
        return count >= 8;
    };
    std::vector<QPoint> found;
    int runStart = -1;
    for (int y = 60; y <= shown.height(); ++y) {
        const bool accent = accentRow(y);
        if (accent && runStart < 0) runStart = y;
        if (!accent && runStart >= 0) {
            if (y - runStart >= 20) found.emplace_back(1000, (runStart + y) / 2);
            runStart = -1;
        }
    }
    return found;
}

// A `seconds`-long test picture whose sound is `sentence` spoken, then quiet.
bool makeSpokenVideo(const QString& path, const QString& sentence, int seconds) {
    const QString wav = path + QStringLiteral(".wav");
    if (QProcess::execute(QStringLiteral("espeak-ng"),
                          {"-v", "en-us+m3", "-s", "140", "-w", wav, sentence}) != 0)
        return false;
    return QProcess::execute(
               QStringLiteral("ffmpeg"),
               {"-hide_banner", "-loglevel",
                "error",        "-y",
                "-f",           "lavfi",
                "-i",           QStringLiteral("testsrc=size=640x360:rate=30:duration=%1").arg(seconds),
                "-i",           wav,
                "-af",          "apad",
                "-c:v",         "libx264",
                "-preset",      "ultrafast",
                "-pix_fmt",     "yuv420p",
                "-c:a",         "aac",
                "-ar",          "48000",
                "-shortest",    path}) == 0;
}

// Every subtitle track's clips, track by track.
std::vector<QJsonArray> subtitleTracks(const QString& document) {
    std::vector<QJsonArray> tracks;
    for (const auto& track : timelineIn(document).value(QStringLiteral("tracks")).toArray())
        if (track.toObject().value(QStringLiteral("type")).toString() == QLatin1String("Subtitle"))
            tracks.push_back(track.toObject().value(QStringLiteral("clips")).toArray());
    return tracks;
}

// The words of a track's clips, lower case and without punctuation.
QStringList wordsOf(const QJsonArray& clips) {
    QStringList words;
    for (const auto& clip : clips) {
        const QJsonObject data = clip.toObject()
                                     .value(QStringLiteral("clipData"))
                                     .toObject()
                                     .value(QStringLiteral("subtitleData"))
                                     .toObject();
        words << data.value(QStringLiteral("text"))
                     .toString()
                     .toLower()
                     .split(QRegularExpression(QStringLiteral("[^a-z]+")), Qt::SkipEmptyParts);
    }
    return words;
}

int expectedWordsIn(const QStringList& words) {
    return int(std::count_if(kExpectedWords.begin(), kExpectedWords.end(),
                             [&](const QString& w) { return words.contains(w); }));
}

// A session an earlier run left in the preferences, valid for an hour; a program on a bus
// without a keyring keeps it in memory for its run.
QJsonObject signedInPreferences(const QString& ownModel) {
    const QJsonObject session{{"access_token", kToken},
                              {"refresh_token", "refresh-of-ada"},
                              {"expires_at", double(QDateTime::currentSecsSinceEpoch() + 3600)},
                              {"user", QJsonObject{{"id", "user-1"},
                                                   {"email", "ada@example.com"},
                                                   {"user_metadata", QJsonObject{{"full_name", "Ada"}}}}}};
    return {{"whisperModelPath", ownModel},
            {"zavoro.supabase.auth.session.supabase.session",
             QString::fromLatin1(QJsonDocument(session).toJson(QJsonDocument::Compact).toBase64())}};
}

bool writeConfig(const QString& configHome, const QString& base) {
    QDir().mkpath(configHome + QStringLiteral("/Zavoro"));
    QFile config(configHome + QStringLiteral("/Zavoro/config.json"));
    const QJsonObject values{{"API_BASE_URL", base}, {"SUPABASE_URL", base}, {"SUPABASE_KEY", "test-key"}};
    return config.open(QIODevice::WriteOnly) && config.write(QJsonDocument(values).toJson()) > 0;
}

// The picture of a message box this process lays out as the editor's alerts are made, with
// `title` over `message` and an OK button. It is drawn off the screen: a box of ours shown
// there would lie over the program's, and until the program paints its box again a grab of
// the program's window would hold our box's pixels.
QImage alertPicture(const QString& title, const QString& message) {
    // In the program's look: its dialogs take the theme's palette (light here).
    QApplication::setPalette(zavoro::ui::kit::dialogPalette(zavoro::ui::kit::ThemeColors::light()),
                             "QDialog");
    QMessageBox box;
    box.setAttribute(Qt::WA_DontShowOnScreen);
    box.setWindowTitle(title);
    box.setTextFormat(Qt::PlainText);
    box.setText(title);
    box.setInformativeText(message);
    for (QLabel* label : box.findChildren<QLabel*>())
        label->setTextFormat(Qt::PlainText);
    box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.show();
    // Laid out once its posted layout requests are handled: two pictures alike.
    QImage picture;
    waitUntil(
        [&] {
            QCoreApplication::processEvents();
            const QImage now = box.grab().toImage();
            const bool same = now == picture;
            picture = now;
            return same;
        },
        kPatience);
    box.hide();
    return picture;
}

// How many pixels differ between a grab of the program's message box and `expected`.
int differenceFrom(const QImage& actual, const QImage& expected) {
    if (actual.size() != expected.size()) return actual.width() * actual.height() + 1;
    return differingPixels(actual, expected);
}

// A session bus of the test's own that starts no services on demand: the keyring is plainly
// absent (not started and waited for), so the program keeps its sign-in in memory at once.
class BusWithoutServices {
public:
    explicit BusWithoutServices(const QString& folder) : folder_(folder) {
        const QString config = folder + QStringLiteral("/bus.conf");
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly)) return;
        file.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                   " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                   "<busconfig><type>session</type><listen>unix:dir=" +
                   folder.toUtf8() +
                   "</listen><auth>EXTERNAL</auth>"
                   "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                   "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n");
        file.close();
        daemon_.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                       QStringLiteral("--print-address=1")});
        if (daemon_.waitForStarted(5000) && waitUntil([this] { return daemon_.canReadLine(); }, kPatience))
            address_ = QString::fromUtf8(daemon_.readLine().trimmed());
    }
    ~BusWithoutServices() {
        launcher_.terminate(); // it ends the bus it started
        if (!launcher_.waitForFinished(3000)) launcher_.kill();
        launcher_.waitForFinished(3000);
        QDBusConnection::disconnectFromBus(QStringLiteral("bus-without-services"));
        daemon_.kill();
        daemon_.waitForFinished(3000);
    }
    QString address() const { return address_; }

    // The desktop's accessibility bus launcher started on this bus by hand (nothing starts on
    // demand here), so that the program's accessibility tree can be read: whether it came.
    bool startAccessibilityBus() {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address_);
        // Its bus's socket in a runtime folder of its own, clear of the test services' launcher.
        const QString runtime = folder_ + QStringLiteral("/a11y-run");
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        launcher_.setProcessEnvironment(env);
        launcher_.start(QStringLiteral("/usr/libexec/at-spi-bus-launcher"), {});
        if (!launcher_.waitForStarted(5000)) return false;
        QDBusConnection bus = QDBusConnection::connectToBus(address_, QStringLiteral("bus-without-services"));
        return waitUntil(
            [&] { return bus.interface()->isServiceRegistered(QStringLiteral("org.a11y.Bus")).value(); },
            kPatience);
    }

private:
    QProcess daemon_;
    QProcess launcher_;
    QString folder_;
    QString address_;
};

class SpokenSubtitlesOnX11 : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "run through with-openbox";
        ownModel = home.path() + QStringLiteral("/own-model.bin");
        QFile model(ownModel);
        ASSERT_TRUE(model.open(QIODevice::WriteOnly));
        ASSERT_TRUE(writeConfig(home.configHome(), api.base()));
        app.home = home.path();
        ASSERT_FALSE(bus.address().isEmpty());
        ASSERT_TRUE(bus.startAccessibilityBus()) << "needs the accessibility bus launcher (at-spi2-core)";
        app.sessionBus = bus.address();
    }

    // Starts the program on the preferences given, imports the spoken video and opens the
    // audio panel.
    QString openAudioPanel(const QJsonObject& preferences) {
        const QString video = home.path() + QStringLiteral("/Greeting.mp4");
        if (!makeSpokenVideo(video, kSpoken, 6) || !writePreferences(home.configHome(), preferences) ||
            !app.start() || !app.openWorkspace())
            return {};
        const QString document = app.importVideo(video, home.dataHome());
        if (document.isEmpty()) return {};
        xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(app.workspace)});
        if (!app.clickControl({QStringLiteral("Audio settings panel")})) return {};
        // A busy program slides the panel in and paints its buttons late.
        std::vector<QPoint> buttons;
        waitUntil([&] { return (buttons = accentButtons(app.workspace)).size() == 2; }, kPatience);
        shot(QStringLiteral("spoken-audio-panel"));
        if (buttons.size() != 2) {
            ADD_FAILURE() << "the audio panel shows " << buttons.size() << " run buttons";
            return {};
        }
        generate = buttons[0];
        translate = buttons[1];
        return document;
    }

    ScopedXdgHome home;
    BusWithoutServices bus{home.path()};
    LocalHttpServer api{[](const HttpRequest& r) -> HttpResponse {
        if (!isUpload(r)) return {404, R"({"error":"not here"})"};
        return {200, R"({"success":true,"data":{"original_filename":"a.srt","target_language":"English",)"
                     R"("translated_content":"1\n00:00:00,500 --> 00:00:02,500\nGreetings planet\n"}})"};
    }};
    int uploads() const { return int(std::count_if(api.requests.begin(), api.requests.end(), isUpload)); }

    QString ownModel; // a model file of the user's own: nothing is downloaded
    QPoint generate, translate;
    Program app;
};

} // namespace

TEST_F(SpokenSubtitlesOnX11, SpeechBecomesSubtitlesAndTheirTranslationThroughTheWebApi) {
    const QString document = openAudioPanel(signedInPreferences(ownModel));
    ASSERT_FALSE(document.isEmpty()) << "the program did not open the imported video";

    clickAt(app.workspace, generate);
    shot(QStringLiteral("spoken-transcribing"));
    ASSERT_TRUE(waitUntil([&] { return !subtitleTracks(document).empty(); }, 4 * kPatience))
        << "no subtitle track was written";
    const QStringList heard = wordsOf(subtitleTracks(document).front());
    EXPECT_GE(expectedWordsIn(heard), 2) << "heard: " << heard.join(' ').toStdString();
    shot(QStringLiteral("spoken-transcribed"));

    // Both buttons take their places and colours again once the transcription is done.
    std::vector<QPoint> buttons;
    ASSERT_TRUE(waitUntil([&] { return (buttons = accentButtons(app.workspace)).size() == 2; }, kPatience));
    clickAt(app.workspace, buttons[1]);
    shot(QStringLiteral("spoken-translating"));
    const bool translated = waitUntil([&] { return subtitleTracks(document).size() == 2; }, 4 * kPatience);
    shot(QStringLiteral("spoken-translated"));
    ASSERT_TRUE(translated) << "no translated track was written";
    EXPECT_EQ(wordsOf(subtitleTracks(document)[1]), (QStringList{"greetings", "planet"}));

    ASSERT_EQ(uploads(), 1);
    const HttpRequest& upload = *std::find_if(api.requests.begin(), api.requests.end(), isUpload);
    EXPECT_EQ(upload.method, QByteArray("POST"));
    EXPECT_EQ(upload.header("authorization"), "Bearer " + kToken.toUtf8());
    // The transcript goes up as SRT with the target language.
    const QString body = QString::fromUtf8(upload.body).toLower();
    EXPECT_TRUE(body.contains(QStringLiteral("english")));
    EXPECT_TRUE(body.contains(QStringLiteral(" --> ")));
    EXPECT_GE(expectedWordsIn(body.split(QRegularExpression(QStringLiteral("[^a-z]+")), Qt::SkipEmptyParts)),
              2);
}

TEST_F(SpokenSubtitlesOnX11, TranslatingSignedOutTellsTheUserToSignInAndSendsNothing) {
    const QString document = openAudioPanel({{"whisperModelPath", ownModel}});
    ASSERT_FALSE(document.isEmpty()) << "the program did not open the imported video";

    clickAt(app.workspace, translate);
    WId alert = 0;
    ASSERT_TRUE(
        waitUntil([&] { return (alert = findWindow(QStringLiteral("Translation Error"))) != 0; }, kPatience));
    const QString title = QStringLiteral("Translation Error");
    const QImage signIn =
        alertPicture(title, QStringLiteral("Please sign in to use AI subtitle translation"));
    const QImage other = alertPicture(title, QStringLiteral("Network error: Connection refused"));
    // The box is mapped before the program has painted it: a busy program paints it late.
    QImage shown;
    const bool saysSignIn =
        waitUntil([&] { return differenceFrom(shown = grab(alert), signIn) < 20; }, kPatience);
    shot(QStringLiteral("spoken-signed-out"));
    EXPECT_TRUE(saysSignIn) << "the box does not say to sign in: " << differenceFrom(shown, signIn)
                            << " pixels differ";
    EXPECT_GT(differenceFrom(shown, other), 200) << "the comparison tells messages apart";
    EXPECT_EQ(uploads(), 0);
    EXPECT_TRUE(subtitleTracks(document).empty());
}
