// The export panel and its run: the names, free names and folders of the delivery, the
// panel's choices and the settings they make, the source measure, and whole exports through
// the real export service from the panel's button to the file on the Desktop, announced over a
// private bus to stand-ins of the desktop's notification service and file manager.

#include "ui/editor/EditorExportOutcome.h"
#include "ui/editor/EditorExportPanel.h"
#include "ui/editor/EditorExportRun.h"
#include "ui/editor/EditorViewFixture.h"
#include "ui/editor/ExportDelivery.h"
#include "ui/editor/ExportPanelModel.h"

#include "editor/EditorViewModel.h"
#include "export/SourceProbe.h"
#include "platform/av/AvFixtures.h"
#include "platform/dbus/DesktopNotifications.h"
#include "support/SmallDisk.h"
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

using editor::ActivePanel;
namespace D = delivery;

TEST(ExportDelivery, OneSanitiserMakesBothNamesSafe) {
    struct Case {
        QString in, out;
    };
    const Case cases[] = {
        {QStringLiteral("Demo"), QStringLiteral("Demo")},
        {QStringLiteral("  Demo  "), QStringLiteral("Demo")},
        {QStringLiteral("..hidden"), QStringLiteral("hidden")},
        {QStringLiteral("-rf"), QStringLiteral("rf")},
        {QStringLiteral("a\nb\tc\x01"), QStringLiteral("abc")},
        {QStringLiteral(""), QStringLiteral("Untitled")},
        {QStringLiteral(" . - "), QStringLiteral("Untitled")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(D::sanitizedFileName(c.in), c.out) << c.in.toStdString();
    const QString longName = QString(150, QChar(0x00e9)); // 300 bytes of UTF-8
    EXPECT_LE(D::sanitizedFileName(longName).toUtf8().size(), 200);
    EXPECT_LE(D::deliveredFileName(longName, QStringLiteral("mp4")).toUtf8().size(), 200);
    EXPECT_TRUE(D::deliveredFileName(longName, QStringLiteral("mp4")).endsWith(QLatin1String(".mp4")));

    const QString temp =
        D::temporaryOutputName(QStringLiteral("Demo 1"), QStringLiteral("mov"), 1766836800.25);
    EXPECT_TRUE(temp.startsWith(QLatin1String("Demo_1_export_1766836800.25"))) << temp.toStdString();
    EXPECT_TRUE(temp.endsWith(QLatin1String(".mov")));
    EXPECT_TRUE(D::temporaryOutputName(QStringLiteral("Talk: part 1/2"), QStringLiteral("mp4"), 1)
                    .startsWith(QLatin1String("Talk:_part_1-2_export_")));
    EXPECT_EQ(D::deliveredFileName(QStringLiteral("Talk: part 1/2"), QStringLiteral("mp4")),
              QStringLiteral("Talk- part 1-2.mp4"));
    EXPECT_EQ(D::deliveredFileName(std::nullopt, QStringLiteral("mov")), QStringLiteral("Untitled.mov"));
    EXPECT_EQ(D::deliveredFileName(QStringLiteral("../../etc/x"), QStringLiteral("mp4")),
              QStringLiteral("etc-x.mp4"));
}

TEST(ExportDelivery, CollisionsTakeTheFirstFreeNumber) {
    zavoro::test::ScopedXdgHome home;
    const QString dir = home.path();
    EXPECT_EQ(D::uniqueDestination(dir, QStringLiteral("Demo.mp4")), dir + QStringLiteral("/Demo.mp4"));
    QFile(dir + QStringLiteral("/Demo.mp4")).open(QIODevice::WriteOnly);
    EXPECT_EQ(D::uniqueDestination(dir, QStringLiteral("Demo.mp4")), dir + QStringLiteral("/Demo (1).mp4"));
    QFile(dir + QStringLiteral("/Demo (1).mp4")).open(QIODevice::WriteOnly);
    EXPECT_EQ(D::uniqueDestination(dir, QStringLiteral("Demo.mp4")), dir + QStringLiteral("/Demo (2).mp4"));
    // A dangling link counts as taken too.
    QFile::link(dir + QStringLiteral("/nowhere"), dir + QStringLiteral("/Demo (2).mp4"));
    EXPECT_EQ(D::uniqueDestination(dir, QStringLiteral("Demo.mp4")), dir + QStringLiteral("/Demo (3).mp4"));
}

// A home of the test's own with a Desktop and a Videos folder named in user-dirs.dirs.
struct UserFolders {
    explicit UserFolders(const zavoro::test::ScopedXdgHome& home)
        : oldHome(qgetenv("HOME")), desktop(home.path() + QStringLiteral("/Desktop")),
          videos(home.path() + QStringLiteral("/Videos")) {
        QDir().mkpath(desktop);
        QDir().mkpath(videos);
        QFile dirs(home.configHome() + QStringLiteral("/user-dirs.dirs"));
        dirs.open(QIODevice::WriteOnly);
        dirs.write(
            QStringLiteral("XDG_DESKTOP_DIR=\"%1\"\nXDG_VIDEOS_DIR=\"%2\"\n").arg(desktop, videos).toUtf8());
        qputenv("HOME", home.path().toUtf8());
    }
    ~UserFolders() {
        ::chmod(QFile::encodeName(desktop).constData(), 0700);
        ::chmod(QFile::encodeName(videos).constData(), 0700);
        qputenv("HOME", oldHome);
    }
    QByteArray oldHome;
    QString desktop;
    QString videos;
};

// The working folders of exports (the job's and the run's) left in the scratch folder.
QStringList workingFolders(const zavoro::test::ScopedXdgHome& home) {
    return QDir(home.path() + QStringLiteral("/cache/Zavoro/tmp"))
        .entryList(QDir::Dirs | QDir::NoDotAndDotDot);
}

TEST(ExportDelivery, TheDesktopElseTheVideosFolderElseHomeNeverATemporaryFolder) {
    zavoro::test::ScopedXdgHome home;
    {
        // A Desktop that is no folder, then no Videos folder either.
        UserFolders folders(home);
        QDir(folders.desktop).removeRecursively();
        QFile(folders.desktop).open(QIODevice::WriteOnly);
        EXPECT_EQ(D::destinationFolder(), folders.videos);
        QDir(folders.videos).removeRecursively();
        EXPECT_EQ(D::destinationFolder(), QDir::homePath());
        QFile::remove(folders.desktop);
    }
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
    UserFolders folders(home);
    EXPECT_EQ(D::destinationFolder(), folders.desktop);
    ::chmod(QFile::encodeName(folders.desktop).constData(), 0500);
    EXPECT_EQ(D::destinationFolder(), folders.videos);
    ::chmod(QFile::encodeName(folders.videos).constData(), 0500);
    EXPECT_EQ(D::destinationFolder(), QDir::homePath());
}

TEST(ExportDelivery, TheRunFolderIsPrivateAndOnDisk) {
    zavoro::test::ScopedXdgHome home;
    const auto folder = D::newRunFolder();
    ASSERT_TRUE(folder);
    EXPECT_TRUE(folder->path().startsWith(home.path() + QStringLiteral("/cache/Zavoro/tmp/")))
        << folder->path().toStdString();
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(folder->path()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_NE(D::newRunFolder()->path(), folder->path());
}

TEST(ExportDelivery, WhatAnExportLeftOutIsNamed) {
    exporting::ExportOutcome outcome;
    EXPECT_TRUE(D::omissions(outcome).isEmpty());
    outcome.withoutZooms = true;
    outcome.skippedAudioClips = {QStringLiteral("Music")};
    const QStringList notes = D::omissions(outcome);
    ASSERT_EQ(notes.size(), 2);
    EXPECT_TRUE(notes[1].contains(QLatin1String("Music")));
    EXPECT_EQ(D::errorCase(exporting::ExportError::cancelled()), QStringLiteral("cancelled"));
    EXPECT_EQ(D::errorCase(exporting::ExportError::writerFailed(QStringLiteral("disk /home/me full"))),
              QStringLiteral("writerFailed"));
}

TEST(SourceProbe, DistinctVisibleVideoFilesAndTheirRates) {
    zavoro::test::ScopedXdgHome home;
    const QString ntsc = home.path() + QStringLiteral("/ntsc.mp4");
    const QString other = home.path() + QStringLiteral("/other.mp4");
    ASSERT_TRUE(zavoro::test::makeLavfi(ntsc,
                                        QStringLiteral("testsrc=size=160x90:rate=30000/1001:duration=1"),
                                        {"-c:v", "libx264", "-b:v", "400k"}));
    ASSERT_TRUE(zavoro::test::makeLavfi(other, QStringLiteral("testsrc=size=160x90:rate=24:duration=1"),
                                        {"-c:v", "libx264"}));
    timeline::EditorTimeline doc;
    auto videoClip = [](const QString& file) {
        timeline::EditorClip clip;
        clip.clipData = timeline::ClipData::video(QUrl::fromLocalFile(file));
        return clip;
    };
    timeline::EditorTrack a;
    a.type = timeline::TrackType::video;
    a.clips = {videoClip(ntsc), videoClip(ntsc)};
    timeline::EditorTrack hidden = a;
    hidden.isVisible = false;
    hidden.clips = {videoClip(other)};
    doc.tracks = {a, hidden};
    EXPECT_EQ(exporting::sourceVideoFiles(doc, QStringLiteral("/main.mp4")), QStringList{ntsc});
    EXPECT_EQ(exporting::sourceVideoFiles({}, QStringLiteral("/main.mp4")), QStringList{"/main.mp4"});
    EXPECT_EQ(exporting::sourceFrameRate(ntsc), 30);
    const auto measure = exporting::probeSourceVideos(doc, QString());
    EXPECT_EQ(measure.frameRate, 30);
    ASSERT_TRUE(measure.bitRate);
    EXPECT_GT(*measure.bitRate, 0);
    const auto none = exporting::probeSourceVideos({}, home.path() + QStringLiteral("/missing.mp4"));
    EXPECT_FALSE(none.bitRate);
    EXPECT_FALSE(none.frameRate);
}

class ExportPanelModelTest : public ::testing::Test, public EditorPageFixture {
protected:
    ExportPanelModelTest() : vm(editor::EditorServices{&scheduler, nullptr, nullptr, nullptr, &saver}) {}
    editor::EditorViewModel vm;
};

TEST_F(ExportPanelModelTest, FreshChoicesAndTheirLabels) {
    ExportPanelModel m(vm, nullptr);
    m.shown();
    EXPECT_EQ(m.format(), VideoFormat::mp4);
    EXPECT_EQ(m.quality(), exporting::ExportQuality::hd1080p);
    EXPECT_EQ(m.codec(), VideoCodec::h265);
    EXPECT_EQ(label(m.bitrateOption()), QStringLiteral("Performance"));
    EXPECT_EQ(label(m.frameRateOption()), QStringLiteral("Same as source"));
    EXPECT_TRUE(m.includeAudio());
    EXPECT_EQ(m.colorMode(), VideoColorMode::sdr) << "no project: SDR, taken from the recording later";
    EXPECT_EQ(m.colorRangeMessage(), QStringLiteral("HDR requires recording in HDR mode"));
    m.chooseColorMode(VideoColorMode::hdr);
    EXPECT_EQ(m.colorMode(), VideoColorMode::sdr);
    EXPECT_EQ(label(FrameRateOption{VideoFrameRate::fps60}), QStringLiteral("60 fps"));
    struct Title {
        double progress;
        const char* text;
    };
    for (const Title t : {Title{0.379, "Cancel Export (37%)"}, Title{0.999, "Cancel Export (99%)"},
                          Title{1.0, "Cancel Export (100%)"}, Title{0.0, "Cancel Export (0%)"}})
        EXPECT_EQ(ExportPanelModel::cancelTitle(t.progress), QString::fromLatin1(t.text));
}

TEST_F(ExportPanelModelTest, AnHdrRecordingChoosesHdrWithHevcAndHevcStaysWithHdr) {
    ProjectPtr p = addProject(QStringLiteral("HDR"), QDateTime::currentDateTimeUtc(), false);
    p->setRecordedColorMode(QStringLiteral("hdr"));
    vm.project.set(p);
    ExportPanelModel m(vm, nullptr);
    m.chooseCodec(VideoCodec::h264);
    m.shown();
    EXPECT_EQ(m.colorMode(), VideoColorMode::hdr);
    EXPECT_EQ(m.codec(), VideoCodec::h265);
    EXPECT_EQ(m.colorRangeMessage(), QStringLiteral("High Dynamic Range (Rec. 2020 HLG)"));
    EXPECT_EQ(m.codecNote(), QStringLiteral("HDR export requires H.265 (HEVC)."));
    m.chooseCodec(VideoCodec::h264);
    EXPECT_EQ(m.codec(), VideoCodec::h265) << "H.264 refused while HDR";
    m.chooseColorMode(VideoColorMode::sdr);
    EXPECT_EQ(m.colorRangeMessage(), QStringLiteral("Standard Dynamic Range (Rec. 709)"));
    EXPECT_EQ(m.codec(), VideoCodec::h265);
    m.chooseCodec(VideoCodec::h264);
    EXPECT_EQ(m.codec(), VideoCodec::h264);
    m.chooseColorMode(VideoColorMode::hdr);
    EXPECT_EQ(m.codec(), VideoCodec::h265);
    m.shown(); // a later showing keeps the user's choices
    EXPECT_EQ(m.colorMode(), VideoColorMode::hdr);
}

TEST_F(ExportPanelModelTest, ChoicesMakeTheExportSettings) {
    vm.fillScreen.set(true);
    vm.outputAspectRatio.set(editor::AspectRatio::square1x1);
    vm.denoiseEnabled.set(true);
    ExportPanelModel m(vm, nullptr);
    m.shown();
    EXPECT_TRUE(m.fillToScreen());
    EXPECT_EQ(m.aspectRatio(), exporting::AspectRatio::square1x1);
    m.chooseBitrate(BitrateOption::ultra);
    m.chooseBitrate(BitrateOption::sameAsSource);
    EXPECT_EQ(m.bitrate(), VideoBitrate::ultra);
    m.chooseFrameRate(FrameRateOption{VideoFrameRate::fps60});
    m.chooseFrameRate(FrameRateOption{});
    EXPECT_EQ(m.frameRate(), 60);
    m.chooseAspectRatio(exporting::AspectRatio::portrait9x16);
    EXPECT_EQ(vm.outputAspectRatio(), editor::AspectRatio::portrait9x16) << "written to the editor at once";

    struct Case {
        BitrateOption bitrate;
        FrameRateOption rate;
        exporting::SourceMeasure sources;
        std::optional<std::int64_t> override;
        int frameRate;
    };
    const Case cases[] = {
        {BitrateOption::sameAsSource, {}, {9'000'000, 25}, 9'000'000, 25},
        {BitrateOption::sameAsSource, {}, {std::nullopt, std::nullopt}, std::nullopt, 60},
        {BitrateOption::normal, {VideoFrameRate::fps24}, {9'000'000, 25}, std::nullopt, 24},
        {BitrateOption::performance, {}, {9'000'000, 50}, std::nullopt, 50},
    };
    for (const Case& c : cases) {
        m.chooseBitrate(c.bitrate);
        m.chooseFrameRate(c.rate);
        const auto conf = m.configuration(QStringLiteral("/out.mp4"), c.sources);
        EXPECT_EQ(conf.overrideBitrate, c.override);
        EXPECT_EQ(conf.frameRate, c.frameRate);
        EXPECT_EQ(conf.audioBitrate, 256000);
        EXPECT_EQ(conf.aspectRatio, exporting::AspectRatio::portrait9x16);
        EXPECT_TRUE(conf.fillToScreen);
        EXPECT_TRUE(conf.denoiseEnabled);
    }
    EXPECT_EQ(m.configuration({}, {}).bitrateLevel, VideoBitrate::performance);
}

// Stand-ins of the desktop's notification service and file manager on a private bus.
class DesktopServicesStandIn : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Shown {
        QString summary, body;
        QVariantMap hints;
    };
    QList<Shown> shown;
public slots:
    uint Notify(const QString&, uint, const QString&, const QString& summary, const QString& body,
                const QStringList&, const QVariantMap& hints, int) {
        shown.append({summary, body, hints});
        return uint(shown.size());
    }
    QStringList GetCapabilities() { return {QStringLiteral("actions")}; }
};

class FileManagerStandIn : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    QStringList shownItems;
public slots:
    void ShowItems(const QStringList& uris, const QString&) { shownItems += uris; }
};

class EditorExportTest : public ::testing::Test, public EditorPageFixture {
protected:
    void SetUp() override {
        bus.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                  QStringLiteral("--print-address=1")});
        ASSERT_TRUE(bus.waitForStarted(5000));
        ASSERT_TRUE(waitFor([&] { return bus.canReadLine(); }, 5));
        const QString address = QString::fromUtf8(bus.readLine().trimmed());
        service =
            std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, QStringLiteral("desk")));
        app =
            std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, QStringLiteral("app")));
        ASSERT_TRUE(service->registerService(QStringLiteral("org.freedesktop.Notifications")));
        ASSERT_TRUE(service->registerService(QStringLiteral("org.freedesktop.FileManager1")));
        service->registerObject(QStringLiteral("/org/freedesktop/Notifications"), &desktop,
                                QDBusConnection::ExportAllSlots);
        service->registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &files,
                                QDBusConnection::ExportAllSlots);
        notifications = std::make_unique<platform::dbus::DesktopNotifications>(*app);
    }
    void TearDown() override {
        page.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("desk"));
        QDBusConnection::disconnectFromBus(QStringLiteral("app"));
        bus.kill();
        bus.waitForFinished(3000);
    }
    EditorView* open(const QString& name) {
        EditorEnvironment env = environment();
        env.notifications = notifications.get();
        env.bus = *app;
        env.completionSound = [this] { ++sounds; };
        page = std::make_unique<EditorContentView>(
            env,
            addProject(name, QDateTime::currentDateTimeUtc(), true,
                       QStringLiteral("testsrc=size=160x90:rate=25:duration=1[out0];sine=f=440:d=1[out1]")));
        page->resize(1400, 1000);
        page->show();
        EditorView* view = page->editorView();
        EXPECT_TRUE(waitFor([&] { return view->isLoaded(); }));
        EXPECT_TRUE(waitFor([&] { return !view->viewModel().isRebuildingComposition(); }, 20, &scheduler));
        return view;
    }
    EditorExportPanel* panelOf(EditorView* view) {
        view->viewModel().openPanel(ActivePanel::exportPanel);
        view->finishAnimations();
        return qobject_cast<EditorExportPanel*>(view->sidePanel());
    }
    QProcess bus;
    std::unique_ptr<QDBusConnection> service;
    std::unique_ptr<QDBusConnection> app;
    DesktopServicesStandIn desktop;
    FileManagerStandIn files;
    std::unique_ptr<platform::dbus::DesktopNotifications> notifications;
    std::unique_ptr<EditorContentView> page;
    int sounds = 0;
};

TEST_F(EditorExportTest, ExportsToTheDesktopAtTheSourceRateAndAnnouncesIt) {
    UserFolders folders(home);
    QFile(folders.desktop + QStringLiteral("/Talk- part 1-2.mp4")).open(QIODevice::WriteOnly); // taken
    EditorView* view = open(QStringLiteral("Talk: part 1/2"));
    editor::EditorViewModel& vm = view->viewModel();
    EditorExportPanel* panel = panelOf(view);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->width(), 320);
    keepShot(*panel, QStringLiteral("export-panel"));
    panel->model().setQuality(exporting::ExportQuality::sd720p);
    panel->model().chooseCodec(VideoCodec::h264);
    panel->model().chooseBitrate(BitrateOption::sameAsSource);
    QTest::mouseClick(panel->exportButton(), Qt::LeftButton);
    EXPECT_TRUE(vm.isExporting());
    EXPECT_EQ(vm.activePanel(), ActivePanel::none) << "the panel closes while the export runs";
    const QString temporary = view->exportRun().temporaryOutput();
    EXPECT_TRUE(QFileInfo(temporary).fileName().startsWith(QLatin1String("Talk:_part_1-2_export_")));
    EXPECT_TRUE(temporary.startsWith(home.path() + QStringLiteral("/cache/Zavoro/tmp/")));

    ASSERT_TRUE(waitFor([&] { return view->exportOutcome().exportSuccess(); }, 120, &scheduler))
        << view->exportOutcome().exportError().value_or(QString()).toStdString();
    const QString delivered = folders.desktop + QStringLiteral("/Talk- part 1-2 (1).mp4");
    EXPECT_EQ(view->exportOutcome().exportedFilePath(), delivered);
    const QJsonObject probe = zavoro::test::ffprobe(delivered);
    const QJsonObject video = probe[QStringLiteral("streams")].toArray()[0].toObject();
    EXPECT_EQ(video[QStringLiteral("height")].toInt(), 720);
    EXPECT_EQ(video[QStringLiteral("r_frame_rate")].toString(), QStringLiteral("25/1"))
        << "same as the source";
    EXPECT_FALSE(QFileInfo::exists(temporary));
    EXPECT_EQ(workingFolders(home), QStringList());
    EXPECT_FALSE(vm.isExporting());
    EXPECT_EQ(vm.activePanel(), ActivePanel::exportPanel) << "reopened on its success view";
    panel = qobject_cast<EditorExportPanel*>(view->sidePanel());
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->successView()->isVisible());
    keepShot(*panel, QStringLiteral("export-success"));

    ASSERT_TRUE(
        waitFor([&] { return !desktop.shown.isEmpty() && !files.shownItems.isEmpty() && sounds == 1; }, 10));
    EXPECT_EQ(desktop.shown[0].summary, QStringLiteral("Export Completed"));
    EXPECT_EQ(desktop.shown[0].body, QStringLiteral("Talk- part 1-2 (1).mp4"));
    EXPECT_FALSE(desktop.shown[0].hints.contains(QStringLiteral("sound-name")));
    ASSERT_EQ(files.shownItems.size(), 1);
    EXPECT_EQ(QUrl(files.shownItems[0]).toLocalFile(), delivered);

    auto* done = panel->findChild<kit::AppButton*>(QStringLiteral("done"));
    QTest::mouseClick(done, Qt::LeftButton);
    EXPECT_FALSE(view->exportOutcome().exportSuccess());
    EXPECT_EQ(vm.activePanel(), ActivePanel::none);
}

TEST_F(EditorExportTest, RowsAndNotesUseTheWholeWidthOfTheirBlocks) {
    EditorView* view = open(QStringLiteral("Switches"));
    EditorExportPanel* panel = panelOf(view);
    ASSERT_NE(panel, nullptr);
    const auto* audioRow = panel->findChild<kit::PanelToggleRow*>(QStringLiteral("includeAudio"));
    ASSERT_NE(audioRow, nullptr);
    const QWidget* switches[] = {audioRow->findChild<kit::Switch*>(),
                                 panel->findChild<kit::Switch*>(QStringLiteral("fillScreen"))};
    for (const QWidget* toggle : switches) {
        ASSERT_NE(toggle, nullptr);
        const auto* block = qobject_cast<const OptionBlock*>(toggle->parentWidget()->parentWidget());
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(toggle->mapTo(block, QPoint(toggle->width(), 0)).x(), block->width() - 12)
            << toggle->accessibleName().toStdString();
    }
    // The colour range's note wraps only where the block's width ends: this one fits on a line.
    const QLabel* note = panel->colorRangeLine();
    EXPECT_EQ(note->text(), QStringLiteral("HDR requires recording in HDR mode"));
    EXPECT_GE(note->width(), note->fontMetrics().horizontalAdvance(note->text()));
    EXPECT_LE(note->height(), note->fontMetrics().height() + 2);
}

TEST_F(EditorExportTest, AfterACancelExportWaitsForTheCancelledRunThenStartsAgain) {
    UserFolders folders(home);
    EditorView* view = open(QStringLiteral("Cancel"));
    editor::EditorViewModel& vm = view->viewModel();
    EditorExportPanel* panel = panelOf(view);
    panel->model().setQuality(exporting::ExportQuality::sd720p);
    panel->model().chooseCodec(VideoCodec::h264);
    QTest::mouseClick(panel->exportButton(), Qt::LeftButton);
    ASSERT_TRUE(vm.isExporting());
    panel = panelOf(view);
    EXPECT_EQ(panel->exportButton()->title(), ExportPanelModel::cancelTitle(vm.exportProgress()));
    QTest::mouseClick(panel->exportButton(), Qt::LeftButton); // cancel
    EXPECT_FALSE(vm.isExporting());
    if (vm.isExportStopping()) {
        EXPECT_FALSE(panel->exportButton()->isEnabled()) << "no new run while the cancelled one stops";
    }
    ASSERT_TRUE(waitFor([&] { return !vm.isExportStopping(); }, 60, &scheduler));
    ASSERT_TRUE(waitFor([&] { return view->exportOutcome().exportError().has_value(); }, 10, &scheduler));
    EXPECT_EQ(*view->exportOutcome().exportError(), QStringLiteral("Export was cancelled"));
    EXPECT_EQ(workingFolders(home), QStringList());
    panel = qobject_cast<EditorExportPanel*>(view->sidePanel());
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->exportButton()->isEnabled());
    EXPECT_TRUE(panel->errorLine()->isVisible());
    QTest::mouseClick(panel->exportButton(), Qt::LeftButton);
    EXPECT_TRUE(vm.isExporting()) << "a new run starts once the cancelled one has ended";
    ASSERT_TRUE(waitFor([&] { return view->exportOutcome().exportSuccess(); }, 120, &scheduler));
    EXPECT_TRUE(QFileInfo::exists(folders.desktop + QStringLiteral("/Cancel.mp4")));
}

// A Desktop that fills up while the video renders: the move at the end finds it.
TEST_F(EditorExportTest, ADesktopWithoutRoomForTheVideoIsNamedAndGetsNoPartOfIt) {
    UserFolders folders(home);
    zavoro::test::SmallDisk full(folders.desktop, 16 << 20);
    if (!full.problem().isEmpty()) GTEST_SKIP() << full.problem().toStdString();
    EditorView* view = open(QStringLiteral("Too Big"));
    editor::EditorViewModel& vm = view->viewModel();
    EditorExportPanel* panel = panelOf(view);
    panel->model().setQuality(exporting::ExportQuality::sd720p);
    panel->model().chooseCodec(VideoCodec::h264);
    QTest::mouseClick(panel->exportButton(), Qt::LeftButton);
    ASSERT_TRUE(vm.isExporting());
    // Filled before the render's end can reach the GUI thread: it waits for this test's events.
    zavoro::test::fillDisk(folders.desktop + QStringLiteral("/filler"));
    ASSERT_TRUE(waitFor([&] { return view->exportOutcome().exportError().has_value(); }, 120, &scheduler));
    EXPECT_EQ(*view->exportOutcome().exportError(),
              QStringLiteral("Failed to save: There is not enough space in Desktop"));
    EXPECT_EQ(QDir(folders.desktop)
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("filler")})
        << "no part of the video under any name";
    EXPECT_EQ(workingFolders(home), QStringList()) << "the run's folder went with the run";
    EXPECT_FALSE(vm.isExporting());
    EXPECT_FALSE(view->exportOutcome().exportSuccess());
    EXPECT_EQ(vm.activePanel(), ActivePanel::exportPanel);
    panel = qobject_cast<EditorExportPanel*>(view->sidePanel());
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->errorLine()->isVisible());
    EXPECT_EQ(panel->errorLine()->text(), *view->exportOutcome().exportError());
    keepShot(*panel, QStringLiteral("export-desktop-full"));
    settle();
    EXPECT_TRUE(desktop.shown.isEmpty()) << "nothing is announced";
}

// A Desktop that clearly cannot hold the video is named at once, before anything renders:
// the panel stays open with its error and no working folder is left.
TEST_F(EditorExportTest, AFullDesktopIsNamedBeforeTheRender) {
    UserFolders folders(home);
    zavoro::test::SmallDisk full(folders.desktop, 16 * 1024);
    if (!full.problem().isEmpty()) GTEST_SKIP() << full.problem().toStdString();
    EditorView* view = open(QStringLiteral("No Room"));
    editor::EditorViewModel& vm = view->viewModel();
    EditorExportPanel* panel = panelOf(view);
    panel->model().setQuality(exporting::ExportQuality::sd720p);
    QTest::mouseClick(panel->exportButton(), Qt::LeftButton);
    EXPECT_FALSE(vm.isExporting()) << "nothing renders";
    ASSERT_TRUE(view->exportOutcome().exportError().has_value());
    const QString error = *view->exportOutcome().exportError();
    EXPECT_TRUE(
        error.startsWith(QStringLiteral("Failed to save: There is not enough space in Desktop for this "
                                        "video: about ")))
        << error.toStdString();
    EXPECT_TRUE(error.endsWith(QStringLiteral(" free"))) << error.toStdString();
    EXPECT_EQ(vm.activePanel(), ActivePanel::exportPanel);
    EXPECT_EQ(panelOf(view)->errorLine()->text(), error);
    EXPECT_TRUE(panelOf(view)->errorLine()->isVisible());
    EXPECT_EQ(workingFolders(home), QStringList());
    settle();
    keepShot(*panelOf(view), QStringLiteral("export-desktop-full-at-once"));
}

// The rule: a folder clearly too small is one with less than a quarter of the expected size
// free; one with more may still hold the file (the delivery tells otherwise).
TEST(ExportDelivery, RoomIsClearlyTooLittleBelowAQuarterOfTheExpectedSize) {
    zavoro::test::ScopedXdgHome home;
    const QString folder = home.path();
    const double free = double(QStorageInfo(folder).bytesAvailable());
    ASSERT_GT(free, 0);
    struct Case {
        double expected;
        bool refused;
    };
    const Case cases[] = {{0, false}, {free, false}, {3.9 * free, false}, {4.1 * free, true}};
    for (const Case& c : cases)
        EXPECT_EQ(D::roomProblem(folder, folder, c.expected).has_value(), c.refused) << c.expected / free;
    EXPECT_EQ(D::roomProblem(QStringLiteral("/nonexistent/run"), QStringLiteral("/nonexistent/desk"), 1e18),
              std::nullopt)
        << "room that cannot be told refuses nothing";

    exporting::ExportConfiguration cfg;
    cfg.quality = exporting::ExportQuality::hd1080p;
    cfg.audioBitrate = 192000;
    const QSize size = cfg.outputSize();
    EXPECT_DOUBLE_EQ(cfg.expectedBytes(10),
                     (double(cfg.exportBitrate(size.width(), size.height())) + 192000) * 10 / 8);
    cfg.includeAudio = false;
    EXPECT_DOUBLE_EQ(cfg.expectedBytes(10), double(cfg.exportBitrate(size.width(), size.height())) * 10 / 8);
    EXPECT_EQ(cfg.expectedBytes(NAN), 0);
}

TEST_F(EditorExportTest, RefusalsKeepThePanelOpenWithTheirMessage) {
    EditorView* view = open(QStringLiteral("NoVideo"));
    editor::EditorViewModel& vm = view->viewModel();
    vm.project()->setMainVideoPath(std::nullopt);
    EditorExportPanel* panel = panelOf(view);
    QTest::mouseClick(panel->exportButton(), Qt::LeftButton);
    EXPECT_FALSE(vm.isExporting());
    EXPECT_EQ(vm.activePanel(), ActivePanel::exportPanel);
    EXPECT_EQ(panel->errorLine()->text(),
              QStringLiteral("Original video not found. Cannot export from proxy."));
    EXPECT_EQ(panel->errorLine()->textFormat(), Qt::PlainText);
}

} // namespace
} // namespace zavoro::ui::test

#include "EditorExportTest.moc"
