// The General page over a real settings store and project store in a temporary XDG home: each
// control writes its key with its type, a failed autostart entry turns its switch back and is
// told, the preview selectors show their fallback without rewriting, the storage card shows the
// sum of a tree with hidden entries and an outward link, and Clear All Data empties the
// projects folder while the link's target survives (the sum and the clear themselves are the
// storage service's, tests/project/ProjectStorageTest).

#include "ui/settings/GeneralSection.h"
#include "core/UserDefaults.h"
#include "project/ProjectRepository.h"
#include "services/AnalyticsService.h"
#include "services/AppSettingsStore.h"
#include "services/ExportActivity.h"
#include "services/LoginItem.h"
#include "services/PreferenceEffects.h"
#include "support/StoredPreferences.h"
#include "support/TempDir.h"
#include "ui/kit/AppButton.h"
#include "ui/kit/DropdownSelector.h"
#include "ui/kit/Switch.h"
#include "ui/kit/ThemeManager.h"
#include "ui/settings/CountdownPicker.h"
#include "ui/settings/SettingsBlocks.h"

#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <gtest/gtest.h>

using namespace zavoro;
using namespace zavoro::ui::settings;

namespace {

QJsonObject preferences() {
    return test::storedPreferences();
}

// The size is exact because the storage test compares a sum built from it. A failed open marks the
// test as failed, but ASSERT_TRUE here returns only from this helper, so the calling test carries
// on without the file.
void write(const QString& path, int bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(bytes, 'x'));
}

bool waitFor(const std::function<bool()>& done, int ms = 5000) {
    return test::waitUntil(done, ms);
}

// Member order matters. The temporary home must exist before the default file path is asked for,
// and the reset must run before the theme and the settings take the standard store. The page is
// declared last, so it is destroyed first, while the objects handed to it are still alive.
struct General {
    test::ScopedXdgHome home;
    // The comma expression runs the reset and then yields true. The flag itself carries nothing;
    // it is a member only so that the call falls between the home above and the theme below.
    bool reset =
        (zavoro::core::UserDefaults::resetStandard(zavoro::core::UserDefaults::defaultFilePath()), true);
    // A connection looked up by a name nobody opened is not connected, so the theme does not
    // depend on the session bus of the machine running the tests.
    zavoro::ui::kit::ThemeManager theme{zavoro::core::UserDefaults::standard(),
                                        QDBusConnection(QStringLiteral("none"))};
    zavoro::services::AppSettingsStore settings{zavoro::core::UserDefaults::standard()};
    zavoro::project::ProjectRepository store;
    QStringList told;
    zavoro::services::ExportActivity exports;
    std::unique_ptr<GeneralSection> page;

    // Kept apart from construction so that a test can store preferences, create files or start an
    // export before the page first reads them. The desktop probe answers at once, inside the call,
    // with the two flags given here.
    void open(bool dock = true, bool icons = false) {
        page = std::make_unique<GeneralSection>(GeneralServices{
            theme, settings, store, [this](const QString& m) { told << m; },
            [dock, icons](std::function<void(bool, bool)> answer) { answer(dock, icons); }, &exports});
        page->resize(1000, 1400);
        page->show();
    }
};

} // namespace

TEST(GeneralRules, ByteCountsAsTheSizeLineShowsThem) {
    struct Case {
        qint64 bytes;
        const char* text;
    };
    // Units are decimal, so 1000 is already a KB. KB are whole (1499 gives 1), MB have one decimal
    // (999'940'000 gives 999.9) and GB two (2'345'000'000 gives 2.35). GB is the largest unit, so
    // 5'000'000'000'000 stays 5000.00 GB. Zero has its own wording, and 1 takes the plural.
    for (const Case c : {Case{0, "Zero KB"}, Case{1, "1 bytes"}, Case{999, "999 bytes"}, Case{1000, "1 KB"},
                         Case{1499, "1 KB"}, Case{12'345, "12 KB"}, Case{999'499, "999 KB"},
                         Case{1'500'000, "1.5 MB"}, Case{999'940'000, "999.9 MB"},
                         Case{2'345'000'000, "2.35 GB"}, Case{5'000'000'000'000, "5000.00 GB"}})
        EXPECT_EQ(formatByteCount(c.bytes), QString::fromLatin1(c.text)) << c.bytes;
}

TEST(GeneralPage, ControlsWriteTheirKeysWithTheirTypes) {
    General g;
    g.open();
    // Theme tiles: the stored raw value, also for the chosen tile again.
    auto tiles = g.page->findChildren<ui::kit::AppButton*>();
    ui::kit::AppButton* dark = nullptr;
    // The tile is found by its accessible name, so its place among the page's buttons does not
    // matter; a renamed tile leaves null and stops the test before the click.
    for (auto* t : tiles)
        if (t->accessibleName() == "Dark") dark = t;
    ASSERT_TRUE(dark);
    QTest::mouseClick(dark, Qt::LeftButton);
    EXPECT_EQ(preferences().value("themeMode").toString(), "dark");
    EXPECT_TRUE(g.theme.isDarkMode());

    // Switches write booleans.
    QTest::mouseClick(g.page->toggle("Show cursor")->toggle(), Qt::LeftButton);
    // The type is checked first because toBool() also gives false for a missing key or a string,
    // which would let the next line pass by itself.
    EXPECT_TRUE(preferences().value("showCursor").isBool());
    EXPECT_FALSE(preferences().value("showCursor").toBool());
    QTest::mouseClick(g.page->toggle("Auto-update")->toggle(), Qt::LeftButton);
    // Comparing with a QJsonValue checks type and value together: a missing key reads as
    // undefined, which is not equal to false.
    EXPECT_EQ(preferences().value("autoUpdate"), QJsonValue(false));

    // The countdown writes whole seconds; a stored 7 marks no option, and a click stores its own.
    auto* picker = g.page->findChild<CountdownPicker*>();
    ASSERT_TRUE(picker);
    g.settings.setRecordingCountdown(7);
    QTest::mouseClick(picker, Qt::LeftButton, {}, picker->optionRect(3).center());
    EXPECT_EQ(preferences().value("recordingCountdown"), QJsonValue(10));
    QTest::mouseClick(picker, Qt::LeftButton, {}, picker->optionRect(0).center());
    EXPECT_EQ(preferences().value("recordingCountdown"), QJsonValue(0));

    // The dock row is offered where the desktop has the switch, the icons row is not.
    EXPECT_TRUE(g.page->toggle("Hide dock")->isEnabled());
    EXPECT_FALSE(g.page->toggle("Hide desktop icons")->isEnabled());
    EXPECT_EQ(g.page->toggle("Hide desktop icons")->toolTip(), "Not available on this desktop");
}

TEST(GeneralPage, PreviewSelectorsShowTheirFallbackAndRewriteOnlyOnAPick) {
    General g;
    // Stored before open(), so the page meets both values on its first read. Neither is shown as a
    // title below: 4K falls back to 480p and 25 to 30 fps.
    g.settings.setPreviewResolution("4K");
    g.settings.setPreviewFPS(25);
    g.open();
    std::vector<ui::kit::SimpleDropdownSelector*> selectors;
    for (auto* s : g.page->findChildren<ui::kit::SimpleDropdownSelector*>())
        selectors.push_back(s);
    // The pairing below takes whichever selector is not the resolution as the rate, which holds
    // only while the page has exactly two of them.
    ASSERT_EQ(selectors.size(), 2u);
    ui::kit::SimpleDropdownSelector* resolution =
        selectors[0]->accessibleName() == "Preview Resolution" ? selectors[0] : selectors[1];
    ui::kit::SimpleDropdownSelector* rate = resolution == selectors[0] ? selectors[1] : selectors[0];
    EXPECT_EQ(resolution->title(), "480p");
    EXPECT_EQ(rate->title(), "30 fps");
    EXPECT_EQ(preferences().value("previewResolution").toString(), "4K") << "kept until the user picks";
    // The signal stands in for a pick from the menu. 30 is what the selector already shows as its
    // fallback, yet picking it must still replace the stored 25.
    emit rate->selectedWritten(QVariant(qint64(30)));
    EXPECT_EQ(preferences().value("previewFPS"), QJsonValue(30));
    emit resolution->selectedWritten(QVariant(QStringLiteral("1080p (Full)")));
    EXPECT_EQ(preferences().value("previewResolution").toString(), "1080p (Full)");
}

TEST(GeneralPage, AFailedAutostartEntryTurnsTheSwitchBackAndSaysWhy) {
    General g;
    zavoro::services::HttpAnalyticsSink sink(QString{});
    zavoro::services::AnalyticsService analytics(sink, [] { return false; });
    zavoro::services::LaunchAtLoginService login(QStringLiteral("/usr/bin/zavoro"));
    zavoro::services::PreferenceEffects effects(login, analytics);
    // The settings belong to the fixture and outlive these locals, so the pointer is taken back at
    // the end of the test before the effects object goes.
    g.settings.setSideEffects(&effects);
    // A folder where the entry goes: the write fails even for root.
    ASSERT_TRUE(QDir().mkpath(zavoro::services::LaunchAtLoginService::autostartFilePath()));
    g.open();
    ui::kit::Switch* toggle = g.page->toggle("Launch at login")->toggle();
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_FALSE(toggle->isChecked()) << "the switch shows what really holds";
    // The key must be present and hold false; a key that was never written would not compare
    // equal.
    EXPECT_EQ(preferences().value("launchAtLogin"), QJsonValue(false));
    // Exactly one message is expected, and the ASSERT keeps front() from being called on an empty
    // list.
    ASSERT_EQ(g.told.size(), 1);
    EXPECT_FALSE(g.told.front().isEmpty());
    g.settings.setSideEffects(nullptr);
}

TEST(GeneralPage, StorageShowsTheFolderSumAndClearAllDataEmptiesTheFolderOnly) {
    General g;
    const QString root = g.store.projectsDirectory();
    // 8010 bytes in the visible regular files; the hidden file and the link's target are not counted.
    write(root + "/A/deep/main.mov", 8010);
    write(root + "/.hidden/ignored.bin", 90'000);
    QTemporaryDir outside;
    write(outside.filePath("kept.bin"), 50'000);
    // QFile::link does not create parent folders, so the link has to come after the writes that
    // made the projects folder.
    ASSERT_TRUE(QFile::link(outside.path(), root + "/outward"));

    g.open();
    // The sum arrives after the page is open, hence the wait. 8010 bytes show as 8 KB; counting
    // the hidden file would give 98 KB, and following the link 58 KB, so either mistake changes
    // the text.
    ASSERT_TRUE(waitFor([&] { return g.page->storageText() == "8 KB"; }))
        << g.page->storageText().toStdString();

    // Busy: disabled. Then the clear.
    g.page->setBusy(true);
    EXPECT_FALSE(g.page->clearButton()->isEnabled());
    g.page->setBusy(false);
    EXPECT_TRUE(g.page->clearButton()->isEnabled());
    g.page->clearAllData();
    // Read before the test waits again, so the clearing state and the disabled button must be set
    // within the clearAllData() call itself.
    EXPECT_TRUE(g.page->isClearing());
    EXPECT_FALSE(g.page->clearButton()->isEnabled()) << "one clear at a time";
    // Optional pictures of the card while it is clearing, written only when the variable names a
    // folder. The image has size times scale pixels and a matching device pixel ratio, so the card
    // keeps its logical size; DrawChildren alone leaves out the window background and keeps the
    // transparent fill.
    if (const QString out = qEnvironmentVariable("ZAVORO_VIEW_SHOTS"); !out.isEmpty()) {
        QWidget* card = g.page->clearButton()->parentWidget();
        for (const zavoro::ui::kit::ThemeMode mode :
             {zavoro::ui::kit::ThemeMode::light, zavoro::ui::kit::ThemeMode::dark})
            for (const int scale : {1, 2}) {
                g.theme.setThemeMode(mode);
                QImage shot(card->size() * scale, QImage::Format_ARGB32_Premultiplied);
                shot.setDevicePixelRatio(scale);
                shot.fill(Qt::transparent);
                card->render(&shot, QPoint(), QRegion(), QWidget::DrawChildren);
                shot.save(QStringLiteral("%1/storage-clearing-%2-%3x.png")
                              .arg(out, mode == zavoro::ui::kit::ThemeMode::dark ? "dark" : "light")
                              .arg(scale));
            }
    }
    ASSERT_TRUE(waitFor([&] { return !g.page->isClearing(); }));
    EXPECT_TRUE(g.page->clearButton()->isEnabled());
    EXPECT_TRUE(QDir(root).exists());
    // Hidden and System are needed for a true emptiness check: without them a leftover dot folder
    // or a broken link would not be listed.
    EXPECT_TRUE(QDir(root)
                    .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)
                    .isEmpty());
    EXPECT_TRUE(QFile::exists(outside.filePath("kept.bin"))) << "a link's target survives";
    // The new sum is awaited separately from the end of the clear, since the text may follow
    // later.
    ASSERT_TRUE(waitFor([&] { return g.page->storageText() == "Zero KB"; }));
    EXPECT_TRUE(g.told.isEmpty());
}

TEST(GeneralPage, ClearAllDataWaitsForEveryRunningExportAndARecording) {
    General g;
    write(g.store.projectsDirectory() + "/A/main.mov", 4000);
    g.exports.exportStarted(); // already running when the page opens
    g.open();
    ui::kit::AppButton* clear = g.page->clearButton();
    EXPECT_FALSE(clear->isEnabled());
    g.exports.exportStarted(); // a second editor's
    // Two starts and one end leave one export running, so a page that kept a plain on/off flag
    // would release the button here.
    g.exports.exportEnded();
    EXPECT_FALSE(clear->isEnabled()) << "one export still runs";
    g.page->clearAllData(); // refused while held
    EXPECT_TRUE(QFile::exists(g.store.projectsDirectory() + "/A/main.mov"));
    g.exports.exportEnded();
    EXPECT_TRUE(clear->isEnabled());

    // A recording and an export hold it together: it comes back only once both have ended.
    g.page->setBusy(true);
    g.exports.exportStarted();
    g.page->setBusy(false);
    EXPECT_FALSE(clear->isEnabled());
    EXPECT_FALSE(clear->toolTip().isEmpty());
    g.exports.exportEnded();
    EXPECT_TRUE(clear->isEnabled());
    EXPECT_TRUE(clear->toolTip().isEmpty());
}

TEST(GeneralPage, DrawsInBothThemesAtBothScales) {
    General g;
    g.open();
    const QString out = qEnvironmentVariable("ZAVORO_VIEW_SHOTS");
    for (const bool dark : {false, true}) {
        g.theme.setThemeMode(dark ? zavoro::ui::kit::ThemeMode::dark : zavoro::ui::kit::ThemeMode::light);
        // Lets events posted by the theme change run before the page is drawn.
        QCoreApplication::processEvents();
        for (const double dpr : {1.0, 2.0}) {
            QImage image(g.page->size() * dpr, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(dpr);
            image.fill(g.theme.colors().backgroundPrimary);
            g.page->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
            // A card's fill sits inside its outline.
            const auto* card = g.page->findChild<SettingsCard*>();
            ASSERT_TRUE(card);
            // The point is halfway across the card and 8 below its top edge, in page coordinates
            // because the image shows the whole page. pixelColor counts device pixels, hence the
            // factor: a logical (500, 20) is read at (1000, 40) when dpr is 2.
            const QPoint inside = card->mapTo(g.page.get(), QPoint(card->width() / 2, 8));
            EXPECT_EQ(image.pixelColor(int(inside.x() * dpr), int(inside.y() * dpr)).rgb(),
                      g.theme.colors().backgroundSecondary.rgb());
            // Saving is optional; the colour check above runs with or without an output folder.
            if (!out.isEmpty())
                image.save(QStringLiteral("%1/general-%2-%3.png")
                               .arg(out, dark ? "dark" : "light", QString::number(dpr)));
        }
    }
}
