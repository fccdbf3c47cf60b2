// The export panel and its run: the completion sound, the panel's choices and the settings
// they make, and whole exports through the real export service from the panel's button to the
// file on the Desktop, announced over a private bus to stand-ins of the desktop's notification
// service and file manager.

#include "ui/editor/EditorExportPanel.h"
#include "ui/editor/EditorExportRun.h"
#include "ui/editor/EditorViewFixture.h"
#include "ui/editor/ExportPanelModel.h"

#include "editor/EditorExport.h"
#include "editor/EditorViewModel.h"
#include "platform/av/AvFixtures.h"
#include "platform/dbus/DesktopNotifications.h"
#include "support/SmallDisk.h"
#include "support/UserFolders.h"
#include "ui/kit/AppButton.h"
#include "ui/kit/OptionBlock.h"
#include "ui/kit/PanelToggleRow.h"
#include "ui/kit/SelectionChip.h"
#include "ui/kit/Switch.h"

#include <QDBusConnection>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QStorageInfo>
#include <QTest>

#include <algorithm>
#include <cmath>

#include <sys/stat.h>

namespace zavoro::ui::test {
namespace {

using zavoro::editor::ActivePanel;
using zavoro::test::UserFolders;
using zavoro::test::workingFolders;

// Tests of the panel's model without a page: the view model gets the fixture's scheduler and saver
// and null for its three other services, so the tests here check choices and the settings they
// make, and run no export.
class ExportPanelModelTest : public ::testing::Test, public EditorPageFixture {
protected:
    // The scheduler and saver come from the base fixture, which is built before vm and destroyed
    // after it, so the pointers handed over here stay valid for vm's whole life.
    ExportPanelModelTest()
        : vm(zavoro::editor::EditorServices{&scheduler, nullptr, nullptr, nullptr, &saver}) {}
    zavoro::editor::EditorViewModel vm;
};

TEST_F(ExportPanelModelTest, FreshChoicesAndTheirLabels) {
    editor::ExportPanelModel m(vm, nullptr);
    // The first showing fills in the fresh choices from the editor's state, so the checks come
    // after it.
    m.shown();
    EXPECT_EQ(m.format(), core::VideoFormat::mp4);
    EXPECT_EQ(m.quality(), exporting::ExportQuality::hd1080p);
    EXPECT_EQ(m.codec(), core::VideoCodec::h265);
    EXPECT_EQ(label(m.bitrateOption()), QStringLiteral("Performance"));
    EXPECT_EQ(label(m.frameRateOption()), QStringLiteral("Same as source"));
    EXPECT_TRUE(m.includeAudio());
    EXPECT_EQ(m.colorMode(), core::VideoColorMode::sdr) << "no project: SDR, taken from the recording later";
    EXPECT_EQ(m.colorRangeMessage(), QStringLiteral("HDR requires recording in HDR mode"));
    // Without an HDR recording the choice is dropped, not stored for later: the mode still reads
    // SDR right after it.
    m.chooseColorMode(core::VideoColorMode::hdr);
    EXPECT_EQ(m.colorMode(), core::VideoColorMode::sdr);
    EXPECT_EQ(label(ui::editor::FrameRateOption{core::VideoFrameRate::fps60}), QStringLiteral("60 fps"));
    struct Title {
        double progress;
        const char* text;
    };
    // The percentage is cut off, not rounded: 0.379 gives 37, and 0.999 stays at 99, so the button
    // doesn't claim 100% before the progress reaches 1.0.
    for (const Title t : {Title{0.379, "Cancel Export (37%)"}, Title{0.999, "Cancel Export (99%)"},
                          Title{1.0, "Cancel Export (100%)"}, Title{0.0, "Cancel Export (0%)"}})
        EXPECT_EQ(editor::ExportPanelModel::cancelTitle(t.progress), QString::fromLatin1(t.text));
}

// How long a running export still takes, from its pace so far, and how the strip and the
// panel say it.
TEST(ExportTimeLeft, ThePaceSoFarGivesTheTimeLeftInWholeMinutes) {
    // An empty left means that no estimate may be given for that pace.
    struct Pace {
        double elapsed, progress;
        std::optional<double> left;
    };
    // The time left is elapsed * (1 - progress) / progress: 60 s for a quarter gives 60 * 0.75 /
    // 0.25 = 180, and 3 s for 1% gives 297. Too short a time (2 s) or too little progress (0.5%)
    // gives no estimate, even when the other value is large enough, and neither does an elapsed
    // time that is not a number.
    for (const Pace p : {Pace{2.0, 0.5, std::nullopt}, Pace{100, 0.005, std::nullopt}, Pace{60, 0.25, 180},
                         Pace{3, 0.01, 297}, Pace{600, 1.0, 0}, Pace{NAN, 0.5, std::nullopt}}) {
        const auto left = zavoro::editor::EditorExport::estimatedSecondsLeft(p.elapsed, p.progress);
        // Stops the test on a mismatch, so that the comparison below can't read an expected value
        // that isn't there.
        ASSERT_EQ(left.has_value(), p.left.has_value()) << p.elapsed << " " << p.progress;
        if (left) {
            EXPECT_NEAR(*left, *p.left, 1e-9) << p.elapsed << " " << p.progress;
        }
    }
    struct Text {
        std::optional<double> seconds;
        const char* said;
        const char* compact;
    };
    // Minutes are rounded up: 7.2 becomes 8, while exactly 60 s stays at 1. Anything under 60 s,
    // zero included, is "less than a minute", but an unknown time gives an empty text. 3900 s is
    // 65 minutes, so 1 h 5; the compact form leaves out the last unit.
    for (const Text t : {Text{std::nullopt, "", ""}, Text{0, "Less than a minute left", "<1 min"},
                         Text{59.9, "Less than a minute left", "<1 min"},
                         Text{60, "About 1 min left", "1 min"}, Text{7.2 * 60, "About 8 min left", "8 min"},
                         Text{3600, "About 1 h left", "1 h"}, Text{3900, "About 1 h 5 min left", "1 h 5"}}) {
        EXPECT_EQ(editor::ExportPanelModel::timeLeftText(t.seconds), QString::fromUtf8(t.said));
        // The second argument asks for the compact form.
        EXPECT_EQ(editor::ExportPanelModel::timeLeftText(t.seconds, true), QString::fromUtf8(t.compact));
    }
    EXPECT_EQ(editor::ExportPanelModel::percentText(0.379), QStringLiteral("37%"));
}

TEST_F(ExportPanelModelTest, AnHdrRecordingChoosesHdrWithHevcAndHevcStaysWithHdr) {
    project::ProjectPtr p = addProject(QStringLiteral("HDR"), QDateTime::currentDateTimeUtc(), false);
    // The recorded colour mode is what lets the model offer HDR; the first test has no project and
    // is refused it.
    p->setRecordedColorMode(QStringLiteral("hdr"));
    vm.project.set(p);
    editor::ExportPanelModel m(vm, nullptr);
    // Chosen before the first showing, so that showing the panel has an H.264 choice to overrule
    // once the recording turns HDR on.
    m.chooseCodec(core::VideoCodec::h264);
    m.shown();
    EXPECT_EQ(m.colorMode(), core::VideoColorMode::hdr);
    EXPECT_EQ(m.codec(), core::VideoCodec::h265);
    EXPECT_EQ(m.colorRangeMessage(), QStringLiteral("High Dynamic Range (Rec. 2020 HLG)"));
    EXPECT_EQ(m.codecNote(), QStringLiteral("HDR export requires H.265 (HEVC)."));
    m.chooseCodec(core::VideoCodec::h264);
    EXPECT_EQ(m.codec(), core::VideoCodec::h265) << "H.264 refused while HDR";
    // Leaving HDR lifts the ban on H.264 but does not bring it back: the codec stays at H.265
    // until the user picks another.
    m.chooseColorMode(core::VideoColorMode::sdr);
    EXPECT_EQ(m.colorRangeMessage(), QStringLiteral("Standard Dynamic Range (Rec. 709)"));
    EXPECT_EQ(m.codec(), core::VideoCodec::h265);
    m.chooseCodec(core::VideoCodec::h264);
    EXPECT_EQ(m.codec(), core::VideoCodec::h264);
    // The switch to HDR replaces the H.264 chosen just before, the same rule as at the first
    // showing.
    m.chooseColorMode(core::VideoColorMode::hdr);
    EXPECT_EQ(m.codec(), core::VideoCodec::h265);
    m.shown(); // a later showing keeps the user's choices
    EXPECT_EQ(m.colorMode(), core::VideoColorMode::hdr);
}

TEST_F(ExportPanelModelTest, ChoicesMakeTheExportSettings) {
    // Set on the editor before the panel is shown: fill and aspect ratio are read from there, and
    // denoising reaches the configuration checked at the end.
    vm.fillScreen.set(true);
    vm.outputAspectRatio.set(zavoro::editor::AspectRatio::square1x1);
    vm.denoiseEnabled.set(true);
    editor::ExportPanelModel m(vm, nullptr);
    m.shown();
    EXPECT_TRUE(m.fillToScreen());
    EXPECT_EQ(m.aspectRatio(), exporting::AspectRatio::square1x1);
    // "Same as source" is not a level of its own. The last fixed level stays underneath, so ultra
    // followed by "same as source" still reports ultra.
    m.chooseBitrate(editor::BitrateOption::ultra);
    m.chooseBitrate(editor::BitrateOption::sameAsSource);
    EXPECT_EQ(m.bitrate(), core::VideoBitrate::ultra);
    m.chooseFrameRate(ui::editor::FrameRateOption{core::VideoFrameRate::fps60});
    // An option without a rate means "same as source"; frameRate() then still answers 60, the
    // number used when the source's rate is unknown.
    m.chooseFrameRate(ui::editor::FrameRateOption{});
    EXPECT_EQ(m.frameRate(), 60);
    // The model and the editor have an aspect ratio type each, so this also checks the conversion
    // between the two.
    m.chooseAspectRatio(exporting::AspectRatio::portrait9x16);
    EXPECT_EQ(vm.outputAspectRatio(), zavoro::editor::AspectRatio::portrait9x16)
        << "written to the editor at once";

    // One pair of choices, what was measured of the sources (bit rate first, then frame rate), and
    // the override and rate that must come out.
    struct Case {
        editor::BitrateOption bitrate;
        editor::FrameRateOption rate;
        exporting::SourceMeasure sources;
        std::optional<std::int64_t> override;
        int frameRate;
    };
    // The first row takes both measured values, 9,000,000 and 25. With nothing measured, the
    // second gives no override and falls to 60. The third has fixed choices, so the measurement is
    // ignored and 24 wins over 25. The last mixes them: a fixed bit rate without an override, and
    // the source's 50.
    const Case cases[] = {
        {editor::BitrateOption::sameAsSource, {}, {9'000'000, 25}, 9'000'000, 25},
        {editor::BitrateOption::sameAsSource, {}, {std::nullopt, std::nullopt}, std::nullopt, 60},
        {editor::BitrateOption::normal, {core::VideoFrameRate::fps24}, {9'000'000, 25}, std::nullopt, 24},
        {editor::BitrateOption::performance, {}, {9'000'000, 50}, std::nullopt, 50},
    };
    // One model runs through the rows, so each row sets both choices again; nothing else is reset
    // between them.
    for (const Case& c : cases) {
        m.chooseBitrate(c.bitrate);
        m.chooseFrameRate(c.rate);
        const auto conf = m.configuration(QStringLiteral("/out.mp4"), c.sources);
        EXPECT_EQ(conf.overrideBitrate, c.override);
        EXPECT_EQ(conf.frameRate, c.frameRate);
        EXPECT_EQ(conf.audioBitrate, 256000);
        // The ratio chosen above and the editor's fill and denoise flags must survive each change
        // of bit rate and frame rate.
        EXPECT_EQ(conf.aspectRatio, exporting::AspectRatio::portrait9x16);
        EXPECT_TRUE(conf.fillToScreen);
        EXPECT_TRUE(conf.denoiseEnabled);
    }
    // The level is the one from the last row, and it is filled in even with an empty path and
    // nothing measured.
    EXPECT_EQ(m.configuration({}, {}).bitrateLevel, core::VideoBitrate::performance);
}

// Stand-ins of the desktop's notification service and file manager on a private bus.
class DesktopServicesStandIn : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // The parts of one notification that the tests look at.
    struct Shown {
        QString summary, body;
        QVariantMap hints;
    };
    // In order of arrival; an empty list means that nothing was announced.
    QList<Shown> shown;
public slots:
    // Qt finds the slot by its name and argument types, so the unused parameters have to stay for
    // the call to arrive.
    uint Notify(const QString&, uint, const QString&, const QString& summary, const QString& body,
                const QStringList&, const QVariantMap& hints, int) {
        shown.append({summary, body, hints});
        // The size after appending serves as the notification's id, so the first one is 1 and zero
        // is never returned.
        return uint(shown.size());
    }
    QStringList GetCapabilities() { return {QStringLiteral("actions")}; }
};

// Records what the application asks the file manager to point out, so no real window opens.
class FileManagerStandIn : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    QStringList shownItems;
public slots:
    // The items come as URIs, not paths, and are kept that way; a test has to turn them back
    // before comparing.
    void ShowItems(const QStringList& uris, const QString&) { shownItems += uris; }
};

class EditorExportTest : public ::testing::Test, public EditorPageFixture {
protected:
    void SetUp() override {
        // Without forking, the daemon stays the child process that TearDown kills. It prints its
        // address to the standard output, where the lines below read it, since the address isn't
        // known beforehand.
        bus.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                  QStringLiteral("--print-address=1")});
        ASSERT_TRUE(bus.waitForStarted(5000));
        // A started process may not have written anything yet; waiting for a whole line keeps
        // readLine from returning an empty or cut address.
        ASSERT_TRUE(waitFor([&] { return bus.canReadLine(); }, 5));
        const QString address = QString::fromUtf8(bus.readLine().trimmed());
        // The two names have to differ: asked for a name it already has, Qt returns the existing
        // connection, and both sides would share one.
        service =
            std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, QStringLiteral("desk")));
        app =
            std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, QStringLiteral("app")));
        // The names are claimed before the client below is built, so it finds an owner for them.
        ASSERT_TRUE(service->registerService(QStringLiteral("org.freedesktop.Notifications")));
        ASSERT_TRUE(service->registerService(QStringLiteral("org.freedesktop.FileManager1")));
        service->registerObject(QStringLiteral("/org/freedesktop/Notifications"), &desktop,
                                QDBusConnection::ExportAllSlots);
        service->registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &files,
                                QDBusConnection::ExportAllSlots);
        notifications = std::make_unique<platform::dbus::DesktopNotifications>(*app);
    }
    void TearDown() override {
        // The page goes first: it was given a plain pointer to the notifications and a sound
        // callback into this fixture.
        page.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("desk"));
        QDBusConnection::disconnectFromBus(QStringLiteral("app"));
        bus.kill();
        // Waits for the daemon to end, so that its QProcess isn't destroyed while the process
        // still runs.
        bus.waitForFinished(3000);
    }
    // Opens a page on a new project with a one-second clip, 160x90 at 25 frames a second with a
    // tone, and returns its view. The page owns the view, so the pointer is good until the next
    // open() or TearDown. The waits use EXPECT because ASSERT can't be used in a function that
    // returns a value.
    editor::EditorView* open(const QString& name) {
        editor::EditorEnvironment env = environment();
        env.notifications = notifications.get();
        env.bus = *app;
        // Counts the completion sound instead of playing it.
        env.completionSound = [this] { ++sounds; };
        page = std::make_unique<editor::EditorContentView>(
            env,
            addProject(name, QDateTime::currentDateTimeUtc(), true,
                       QStringLiteral("testsrc=size=160x90:rate=25:duration=1[out0];sine=f=440:d=1[out1]")));
        page->resize(1400, 1000);
        page->show();
        editor::EditorView* view = page->editorView();
        EXPECT_TRUE(waitFor([&] { return view->isLoaded(); }));
        // Loading alone isn't enough: the composition may still be rebuilding, and an export
        // should start from a finished one.
        EXPECT_TRUE(waitFor([&] { return !view->viewModel().isRebuildingComposition(); }, 20, &scheduler));
        return view;
    }
    // Opens the export panel and returns the one now in place, or null if the side panel is of
    // another kind. Starting a run closes the panel, so a pointer taken before it must not be used
    // afterwards; fetch it again.
    editor::EditorExportPanel* panelOf(editor::EditorView* view) {
        view->viewModel().openPanel(ActivePanel::exportPanel);
        view->finishAnimations();
        // With the animations finished, the panel has its final size and place for width checks
        // and clicks.
        return qobject_cast<ui::editor::EditorExportPanel*>(view->sidePanel());
    }
    QProcess bus;
    std::unique_ptr<QDBusConnection> service;
    std::unique_ptr<QDBusConnection> app;
    DesktopServicesStandIn desktop;
    FileManagerStandIn files;
    std::unique_ptr<platform::dbus::DesktopNotifications> notifications;
    std::unique_ptr<editor::EditorContentView> page;
    // How often the completion sound was asked for.
    int sounds = 0;
};

TEST_F(EditorExportTest, ExportsToTheDesktopAtTheSourceRateAndAnnouncesIt) {
    UserFolders folders(home);
    // Takes the name that the export would deliver to. The colon and slash of "Talk: part 1/2"
    // both become dashes there, giving "Talk- part 1-2.mp4".
    QFile(folders.desktop + QStringLiteral("/Talk- part 1-2.mp4")).open(QIODevice::WriteOnly); // taken
    editor::EditorView* view = open(QStringLiteral("Talk: part 1/2"));
    zavoro::editor::EditorViewModel& vm = view->viewModel();
    zavoro::editor::EditorExport& run = vm.videoExport();
    editor::EditorExportPanel* panel = panelOf(view);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->width(), 320);
    keepShot(*panel, QStringLiteral("export-panel"));
    panel->model().setQuality(exporting::ExportQuality::sd720p);
    panel->model().chooseCodec(core::VideoCodec::h264);
    // The frame rate isn't touched, so it stays at "same as source", which the 25/1 check below
    // depends on.
    panel->model().chooseBitrate(editor::BitrateOption::sameAsSource);
    QTest::mouseClick(panel->exportButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return run.isExporting(); }, 20, &scheduler)) << "its files are prepared first";
    EXPECT_EQ(vm.activePanel(), ActivePanel::none) << "the panel closes while the export runs";
    // Read while the run is going, so that the test can check afterwards that this very file is
    // gone.
    const QString temporary = run.temporaryOutput();
    // The temporary name follows other rules than the delivered one: spaces become underscores and
    // the slash a dash, but the colon stays.
    EXPECT_TRUE(QFileInfo(temporary).fileName().startsWith(QLatin1String("Talk:_part_1-2_export_")));
    EXPECT_TRUE(temporary.startsWith(home.path() + QStringLiteral("/cache/Zavoro/tmp/")));

    ASSERT_TRUE(waitFor([&] { return run.exportSuccess(); }, 120, &scheduler))
        << run.exportError().value_or(QString()).toStdString();
    // The plain name is taken, so the delivery adds a number and leaves the existing file alone.
    const QString delivered = folders.desktop + QStringLiteral("/Talk- part 1-2 (1).mp4");
    EXPECT_EQ(run.exportedFilePath(), delivered);
    const QJsonObject probe = zavoro::test::ffprobe(delivered);
    const QJsonObject video = probe[QStringLiteral("streams")].toArray()[0].toObject();
    EXPECT_EQ(video[QStringLiteral("height")].toInt(), 720);
    // The clip was made at 25 frames a second; 60 here would mean that the source's rate was not
    // measured.
    EXPECT_EQ(video[QStringLiteral("r_frame_rate")].toString(), QStringLiteral("25/1"))
        << "same as the source";
    EXPECT_FALSE(QFileInfo::exists(temporary));
    EXPECT_EQ(workingFolders(home), QStringList());
    EXPECT_FALSE(run.isExporting());
    EXPECT_EQ(vm.activePanel(), ActivePanel::exportPanel) << "reopened on its success view";
    // The panel closed when the run began, so the old pointer no longer counts and the reopened
    // one is fetched.
    panel = qobject_cast<ui::editor::EditorExportPanel*>(view->sidePanel());
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->successView()->isVisible());
    const auto* place = panel->findChild<QLabel*>(QStringLiteral("successPlace"));
    ASSERT_NE(place, nullptr);
    EXPECT_TRUE(place->isVisible());
    EXPECT_EQ(place->text(), QStringLiteral("Saved in ~/Desktop"));
    keepShot(*panel, QStringLiteral("export-success"));

    // The notification, the file manager's call and the sound arrive on their own, in no fixed
    // order, so the test waits for the three together before it indexes the lists.
    ASSERT_TRUE(
        waitFor([&] { return !desktop.shown.isEmpty() && !files.shownItems.isEmpty() && sounds == 1; }, 10));
    EXPECT_EQ(desktop.shown[0].summary, QStringLiteral("Export Completed"));
    EXPECT_EQ(desktop.shown[0].body, QStringLiteral("Talk- part 1-2 (1).mp4"));
    // The application makes its own sound, counted above; this hint would ask the notification
    // service for a second one.
    EXPECT_FALSE(desktop.shown[0].hints.contains(QStringLiteral("sound-name")));
    ASSERT_EQ(files.shownItems.size(), 1);
    // Compared as a local path, because the spaces in the name may be encoded in the URI.
    EXPECT_EQ(QUrl(files.shownItems[0]).toLocalFile(), delivered);

    auto* done = panel->findChild<ui::kit::AppButton*>(QStringLiteral("done"));
    // Done clears the success state as well as closing the panel, so the next opening starts with
    // the choices again.
    QTest::mouseClick(done, Qt::LeftButton);
    EXPECT_FALSE(run.exportSuccess());
    EXPECT_EQ(vm.activePanel(), ActivePanel::none);
}

TEST_F(EditorExportTest, RowsAndNotesUseTheWholeWidthOfTheirBlocks) {
    editor::EditorView* view = open(QStringLiteral("Switches"));
    editor::EditorExportPanel* panel = panelOf(view);
    ASSERT_NE(panel, nullptr);
    const auto* audioRow = panel->findChild<ui::kit::PanelToggleRow*>(QStringLiteral("includeAudio"));
    ASSERT_NE(audioRow, nullptr);
    // One switch is found by its type inside the audio row, the other by its own name in the
    // panel.
    const QWidget* switches[] = {audioRow->findChild<ui::kit::Switch*>(),
                                 panel->findChild<ui::kit::Switch*>(QStringLiteral("fillScreen"))};
    for (const QWidget* toggle : switches) {
        ASSERT_NE(toggle, nullptr);
        // The block is expected exactly two parents above the switch; another level of nesting
        // makes this null and fails the test here.
        const auto* block = qobject_cast<const kit::OptionBlock*>(toggle->parentWidget()->parentWidget());
        ASSERT_NE(block, nullptr);
        // The switch's right edge, in the block's coordinates, must end 12 pixels before the block
        // does: at x = 268 in a block 280 wide.
        EXPECT_EQ(toggle->mapTo(block, QPoint(toggle->width(), 0)).x(), block->width() - 12)
            << toggle->accessibleName().toStdString();
    }
    // The colour range's note wraps only where the block's width ends: this one fits on a line.
    const QLabel* note = panel->colorRangeLine();
    EXPECT_EQ(note->text(), QStringLiteral("HDR requires recording in HDR mode"));
    // The label is at least as wide as its text and, below, no taller than one line plus 2 pixels,
    // so the text can't have wrapped.
    EXPECT_GE(note->width(), note->fontMetrics().horizontalAdvance(note->text()));
    EXPECT_LE(note->height(), note->fontMetrics().height() + 2);
}

TEST_F(EditorExportTest, AfterACancelExportWaitsForTheCancelledRunThenStartsAgain) {
    UserFolders folders(home);
    editor::EditorView* view = open(QStringLiteral("Cancel"));
    zavoro::editor::EditorViewModel& vm = view->viewModel();
    zavoro::editor::EditorExport& run = vm.videoExport();
    editor::EditorExportPanel* panel = panelOf(view);
    panel->model().setQuality(exporting::ExportQuality::sd720p);
    panel->model().chooseCodec(core::VideoCodec::h264);
    QTest::mouseClick(panel->exportButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return run.isExporting(); }, 20, &scheduler));
    // The start closed the panel; opened again during the run, its button is the cancel button.
    panel = panelOf(view);
    // No events are handled between reading the title and the progress, so the two can't drift
    // apart.
    EXPECT_EQ(panel->exportButton()->title(), editor::ExportPanelModel::cancelTitle(run.exportProgress()));
    // Set by hand, as the line only has to follow the value: 90 s is 1.5 minutes, rounded up to 2.
    run.exportSecondsLeft.set(90);
    EXPECT_TRUE(panel->timeLeftLine()->isVisible());
    EXPECT_EQ(panel->timeLeftLine()->text(), QStringLiteral("About 2 min left"));
    keepShot(*panel, QStringLiteral("export-panel-time-left"));
    QTest::mouseClick(panel->exportButton(), Qt::LeftButton); // cancel
    // Cancelling ends the exporting state at once, while the run itself may need longer to stop;
    // isExportStopping() covers that time.
    EXPECT_FALSE(run.isExporting());
    // Checked under a condition because the cancelled run may already have ended by now.
    if (run.isExportStopping()) {
        EXPECT_FALSE(panel->exportButton()->isEnabled()) << "no new run while the cancelled one stops";
    }
    ASSERT_TRUE(waitFor([&] { return !run.isExportStopping(); }, 60, &scheduler));
    // The cancellation is reported as an error once the run has stopped, and the panel shows it
    // like one.
    ASSERT_TRUE(waitFor([&] { return run.exportError().has_value(); }, 10, &scheduler));
    EXPECT_EQ(*run.exportError(), QStringLiteral("Export was cancelled"));
    EXPECT_EQ(workingFolders(home), QStringList());
    panel = qobject_cast<ui::editor::EditorExportPanel*>(view->sidePanel());
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->exportButton()->isEnabled());
    EXPECT_TRUE(panel->errorLine()->isVisible());
    QTest::mouseClick(panel->exportButton(), Qt::LeftButton);
    EXPECT_TRUE(waitFor([&] { return run.isExporting(); }, 20, &scheduler))
        << "a new run starts once the cancelled one has ended";
    ASSERT_TRUE(waitFor([&] { return run.exportSuccess(); }, 120, &scheduler));
    // The plain name also shows that the cancelled run delivered nothing: a file left by it would
    // have made this one "Cancel (1).mp4".
    EXPECT_TRUE(QFileInfo::exists(folders.desktop + QStringLiteral("/Cancel.mp4")));
}

// A Desktop that fills up while the video renders: the move at the end finds it.
TEST_F(EditorExportTest, ADesktopWithoutRoomForTheVideoIsNamedAndGetsNoPartOfIt) {
    UserFolders folders(home);
    // 16 << 20 is 16 MiB, enough to pass the check of free space before the render. Declared after
    // the folders, the disk is destroyed before them.
    zavoro::test::SmallDisk full(folders.desktop, 16 << 20);
    // Where such a disk can't be set up, the test is skipped, not failed.
    if (!full.problem().isEmpty()) GTEST_SKIP() << full.problem().toStdString();
    editor::EditorView* view = open(QStringLiteral("Too Big"));
    zavoro::editor::EditorViewModel& vm = view->viewModel();
    zavoro::editor::EditorExport& run = vm.videoExport();
    editor::EditorExportPanel* panel = panelOf(view);
    panel->model().setQuality(exporting::ExportQuality::sd720p);
    panel->model().chooseCodec(core::VideoCodec::h264);
    QTest::mouseClick(panel->exportButton(), Qt::LeftButton);
    // The run must have started before the disk is filled; filled earlier, the Desktop would be
    // refused up front, the case of the next test.
    ASSERT_TRUE(waitFor([&] { return run.isExporting(); }, 20, &scheduler));
    // Filled before the render's end can reach the GUI thread: it waits for this test's events.
    zavoro::test::fillDisk(folders.desktop + QStringLiteral("/filler"));
    ASSERT_TRUE(waitFor([&] { return run.exportError().has_value(); }, 120, &scheduler));
    EXPECT_EQ(*run.exportError(), QStringLiteral("Failed to save: There is not enough space in Desktop"));
    // Hidden and system entries are listed too, so a partial file under a dot name would also be
    // found.
    EXPECT_EQ(QDir(folders.desktop)
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("filler")})
        << "no part of the video under any name";
    EXPECT_EQ(workingFolders(home), QStringList()) << "the run's folder went with the run";
    EXPECT_FALSE(run.isExporting());
    EXPECT_FALSE(run.exportSuccess());
    EXPECT_EQ(vm.activePanel(), ActivePanel::exportPanel);
    panel = qobject_cast<ui::editor::EditorExportPanel*>(view->sidePanel());
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->errorLine()->isVisible());
    EXPECT_EQ(panel->errorLine()->text(), *run.exportError());
    keepShot(*panel, QStringLiteral("export-desktop-full"));
    // Gives a late notification the time to arrive, so that the empty list below means something.
    settle();
    EXPECT_TRUE(desktop.shown.isEmpty()) << "nothing is announced";
}

// A Desktop that clearly cannot hold the video is named at once, before anything renders:
// the panel stays open with its error and no working folder is left.
TEST_F(EditorExportTest, AFullDesktopIsNamedBeforeTheRender) {
    UserFolders folders(home);
    // 16 * 1024 is only 16 KiB, too little for the video by any estimate, unlike the 16 MiB above.
    zavoro::test::SmallDisk full(folders.desktop, 16 * 1024);
    if (!full.problem().isEmpty()) GTEST_SKIP() << full.problem().toStdString();
    editor::EditorView* view = open(QStringLiteral("No Room"));
    zavoro::editor::EditorViewModel& vm = view->viewModel();
    zavoro::editor::EditorExport& run = vm.videoExport();
    editor::EditorExportPanel* panel = panelOf(view);
    panel->model().setQuality(exporting::ExportQuality::sd720p);
    QTest::mouseClick(panel->exportButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return run.exportError().has_value(); }, 20, &scheduler));
    EXPECT_FALSE(run.isExporting()) << "nothing renders";
    // The service is asked as well, so the test doesn't rest on the run's own flag.
    EXPECT_FALSE(run.service().isRunning());
    const QString error = *run.exportError();
    // The sizes in the middle depend on the estimate and the disk, so just the fixed beginning and
    // end are compared.
    EXPECT_TRUE(
        error.startsWith(QStringLiteral("Failed to save: There is not enough space in Desktop for this "
                                        "video: about ")))
        << error.toStdString();
    EXPECT_TRUE(error.endsWith(QStringLiteral(" free"))) << error.toStdString();
    EXPECT_EQ(vm.activePanel(), ActivePanel::exportPanel);
    // The panel never closed here, so panelOf() gives the open one with its error.
    EXPECT_EQ(panelOf(view)->errorLine()->text(), error);
    EXPECT_TRUE(panelOf(view)->errorLine()->isVisible());
    EXPECT_EQ(workingFolders(home), QStringList());
    settle();
    keepShot(*panelOf(view), QStringLiteral("export-desktop-full-at-once"));
}

TEST_F(EditorExportTest, RefusalsKeepThePanelOpenWithTheirMessage) {
    editor::EditorView* view = open(QStringLiteral("NoVideo"));
    zavoro::editor::EditorViewModel& vm = view->viewModel();
    zavoro::editor::EditorExport& run = vm.videoExport();
    editor::EditorExportPanel* panel = panelOf(view);
    // The recording deleted while its project is open: named, with where it was.
    const QString main = *vm.project()->mainVideoURL();
    // Removes the file alone; the project still refers to it, which is what separates this refusal
    // from the second one below.
    ASSERT_TRUE(QFile::remove(main));
    QTest::mouseClick(panel->exportButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return run.exportError().has_value(); }, 20, &scheduler));
    EXPECT_FALSE(run.isExporting());
    EXPECT_EQ(vm.activePanel(), ActivePanel::exportPanel) << "nothing rendered";
    panel = panelOf(view);
    EXPECT_EQ(
        panel->errorLine()->text(),
        QStringLiteral("\u201c%1\u201d was moved or deleted: %2").arg(QFileInfo(main).fileName(), main));
    EXPECT_TRUE(panel->errorLine()->isVisible());
    settle();
    keepShot(*panel, QStringLiteral("export-source-missing"));

    // Now the project has no main video path at all. This is refused within the click itself, so
    // no wait is needed before the checks, and the new message replaces the earlier one.
    vm.project()->setMainVideoPath(std::nullopt);
    QTest::mouseClick(panel->exportButton(), Qt::LeftButton);
    EXPECT_FALSE(run.isExporting());
    EXPECT_EQ(vm.activePanel(), ActivePanel::exportPanel);
    EXPECT_EQ(panel->errorLine()->text(),
              QStringLiteral("Original video not found. Cannot export from proxy."));
    // Messages can contain file names, and as plain text a name with markup in it is shown as it
    // is written.
    EXPECT_EQ(panel->errorLine()->textFormat(), Qt::PlainText);
}

} // namespace
} // namespace zavoro::ui::test

#include "EditorExportTest.moc"
