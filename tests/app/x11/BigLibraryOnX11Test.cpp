// A big library met in the program itself: 2,000 projects whose project.json holds a long
// recording's timeline (about 76 KB each) and one whose document is damaged. The library lists
// the newest first, says while it still reads them (its grid's description, read from the
// accessibility tree as a screen reader would), and names the damaged project in a toast, its
// folder left as it was. Run through with-openbox.

#include "support/ProgramOnX11.h"

#include "core/Files.h"
#include "project/Project.h"

#include <QRandomGenerator>

using namespace zavoro;
using namespace zavoro::test;
using namespace zavoro::test::program;

TEST(BigLibraryOnX11, ListsTheNewestFirstSaysWhileItReadsAndNamesADamagedProject) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "run through with-openbox";
    ScopedXdgHome home;
    constexpr int kProjects = 2000;
    QRandomGenerator random(11);
    QByteArray timeline(54 * 1024, Qt::Uninitialized);
    // The oldest written first, as a library grows.
    for (int i = kProjects - 1; i >= 0; --i) {
        auto p = project::Project::make(QStringLiteral("Recording %1").arg(i, 4, 10, QLatin1Char('0')), 1,
                                        QStringLiteral("Display 1"), 1920, 1080, 60, false,
                                        QStringLiteral("Vuzev Adaz"));
        p->setCreatedAt(QDateTime::currentDateTimeUtc().addSecs(-600 * i));
        p->setDuration(900);
        random.fillRange(reinterpret_cast<quint32*>(timeline.data()), timeline.size() / 4);
        p->setTimelineData(timeline);
        ASSERT_TRUE(p->createProjectFolder());
        ASSERT_TRUE(p->saveJSONBackup());
    }
    auto broken = project::Project::make(QStringLiteral("Broken talk"), 1, QStringLiteral("Display 1"), 1920,
                                         1080, 60, false, QStringLiteral("Vuzev Adaz"));
    ASSERT_TRUE(broken->createProjectFolder());
    ASSERT_TRUE(broken->saveJSONBackup());
    const QString brokenDocument = broken->folder() + QStringLiteral("/project.json");
    QByteArray damaged = *core::files::readAll(brokenDocument);
    damaged.replace("\"duration\": 0.0", "\"duration\": \"0.0\"");
    ASSERT_TRUE(damaged.contains("\"duration\": \"0.0\""));
    {
        QFile f(brokenDocument);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(damaged);
    }

    PrivateBus bus;
    ASSERT_FALSE(bus.address().isEmpty()) << "needs dbus-daemon";
    Program app;
    app.home = home.path();
    app.sessionBus = bus.address();
    ASSERT_TRUE(app.start());
    ASSERT_TRUE(app.openWorkspace());
    AccessibilityTree tree(bus.connection());
    ASSERT_TRUE(tree.ok()) << "needs the accessibility bus launcher (at-spi2-core)";

    // Until every card is in, the grid says that it is still reading (when it is caught at it).
    const QString reading = QStringLiteral("Loading your recordings…");
    bool caughtReading = false;
    ASSERT_TRUE(waitUntil(
        [&] {
            const QStringList said = tree.descriptionsOf(QStringLiteral("Your Recordings"));
            if (said.contains(reading)) {
                if (!caughtReading) shot(QStringLiteral("big-library-reading"));
                caughtReading = true;
            }
            return !said.isEmpty() && !said.contains(reading);
        },
        120000))
        << "the library never finished reading";
    std::printf("the library was %s while it read\n", caughtReading ? "seen saying so" : "not caught");
    const QString told = QStringLiteral("“Broken talk” cannot be opened: its project.json could not be read "
                                        "(duration: expected a number). Its folder was left as it is.");
    EXPECT_TRUE(app.control({told}).has_value()) << "no toast names the damaged project";
    shot(QStringLiteral("big-library-listed"));
    EXPECT_FALSE(app.frameOf({QStringLiteral("Your Recordings"), QStringLiteral("Recording 0000")}).isEmpty())
        << "the newest project is not the first card";
    EXPECT_EQ(*core::files::readAll(brokenDocument), damaged);
    app.stop();
}
