// The editor's export part against the real export service on a lavfi project: the render
// alone, made only of the part and the edit's context.

#include "EditorFixtures.h"

#include "editor/EditorExport.h"
#include "editor/EditorTimelineEditing.h"
#include "editor/EditorZoomSegments.h"
#include "export/SourceProbe.h"
#include "platform/av/MediaSource.h"
#include "platform/av/VideoReader.h"
#include "services/ExportActivity.h"
#include "support/SmallDisk.h"
#include "support/UserFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <optional>

using namespace zavoro;
using namespace zavoro::editor;

namespace {

class EditorExportRun : public ::testing::Test, protected test::EditorProjectFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(ok);
        vm = open();
        player.answer(0, 2.0);
        context = vm->exportContext();
        edit = vm->timeline();
        vm.reset();
        QObject::connect(run.get(), &EditorExport::renderStarted, [this] { ++renders; });
        QObject::connect(run.get(), &EditorExport::exportFinished, [this] { ++ends; });
        QObject::connect(run.get(), &EditorExport::exportDelivered, [this](const QString& path, qint64 size) {
            delivered = {path, size};
        });
        follow(*run);
    }
    void follow(EditorExport& part) {
        part.service().setUseGraphicsAcceleration(false);
        QObject::connect(&part, &PropertyOwner::propertyChanged, [this, &part](const char* name) {
            if (std::string_view(name) == "exportProgress") progress.push_back(part.exportProgress());
        });
    }
    exporting::ExportConfiguration config(const QString& name) const {
        exporting::ExportConfiguration c;
        c.outputURL = home.path() + QLatin1Char('/') + name;
        c.quality = exporting::ExportQuality::sd720p;
        c.aspectRatio = exporting::AspectRatio::square1x1;
        c.bitrateLevel = zavoro::core::VideoBitrate::performance;
        return c;
    }
    bool start(const QString& name) {
        result.reset();
        return run->start(context, config(name), [this](const exporting::ExportResult& r) { result = r; });
    }
    bool finished() {
        return test::waitUntil([this] { return result.has_value(); }, 60000);
    }

    // A whole export of the edit as the panel asks for it, until it has been refused or has
    // ended with an error or a delivered file.
    bool exportWhole(const exporting::delivery::ExportRequest& request) {
        run->reset();
        if (!run->exportVideo(context, request, edit, folder + QStringLiteral("/main.mp4"), project))
            return false;
        return test::waitUntil(
            [&] {
                return !run->isDeliveryWorking() && !run->isExporting() &&
                       (run->exportError() || run->exportedFilePath());
            },
            120000);
    }
    exporting::delivery::ExportRequest request(const QString& name) const {
        exporting::delivery::ExportRequest r;
        r.configuration = config(QString());
        r.projectName = name;
        r.duration = 2.0;
        r.secondsSince1970 = 1;
        return r;
    }
    // The main recording made again from `source` (2 s, with its sound).
    bool remakeMainVideo(const QString& source, const QStringList& codec = {"-c:v", "libx264"}) {
        return test::makeLavfi(folder + QStringLiteral("/main.mp4"),
                               source + QStringLiteral("[out0];sine=f=440:d=2[out1]"),
                               codec + QStringList{"-pix_fmt", "yuv420p", "-c:a", "aac"});
    }

    std::unique_ptr<EditorViewModel> vm;
    exporting::ExportContext context;
    timeline::EditorTimeline edit;
    int renders = 0;
    int ends = 0;
    std::optional<std::pair<QString, qint64>> delivered;
    std::unique_ptr<EditorExport> run = std::make_unique<EditorExport>(nullptr, nullptr);
    std::optional<exporting::ExportResult> result;
    std::vector<double> progress;
};

TEST_F(EditorExportRun, TheEditsExportRunsOnTheServiceAndItsStateFollowsTheRun) {
    ASSERT_TRUE(start(QStringLiteral("edit.mp4")));
    EXPECT_TRUE(run->isExporting());
    EXPECT_FALSE(start(QStringLiteral("second.mp4"))) << "one export at a time";
    EXPECT_TRUE(run->isExporting()) << "the refused start leaves the running one alone";
    ASSERT_TRUE(finished());
    ASSERT_TRUE(*result) << result->error().description().toStdString();
    EXPECT_FALSE(run->isExporting());
    EXPECT_EQ(result->value().url, home.path() + QStringLiteral("/edit.mp4"));
    EXPECT_GT(QFileInfo(result->value().url).size(), 0);
    EXPECT_FALSE(QFileInfo::exists(home.path() + QStringLiteral("/second.mp4")));
    ASSERT_GE(progress.size(), 2u);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_DOUBLE_EQ(run->exportProgress(), 1.0);
}

TEST_F(EditorExportRun, CancelReturnsToIdleAtOnceAndTheRunsLateReportsChangeNothing) {
    ASSERT_TRUE(start(QStringLiteral("cancelled.mp4")));
    run->cancel();
    EXPECT_TRUE(run->service().isCancelled());
    EXPECT_FALSE(run->isExporting());
    EXPECT_EQ(run->exportProgress(), 0.0);
    const std::size_t reportsAtCancel = progress.size();
    ASSERT_TRUE(finished());
    ASSERT_FALSE(*result);
    EXPECT_TRUE(result->error().isCancelled());
    EXPECT_EQ(progress.size(), reportsAtCancel) << "no report of the cancelled run reached exportProgress";
    EXPECT_FALSE(run->isExporting());
    EXPECT_FALSE(QFileInfo::exists(home.path() + QStringLiteral("/cancelled.mp4")));
}

TEST_F(EditorExportRun, ACancelWithNothingRunningDoesNotStopTheNextExport) {
    run->cancel();
    EXPECT_TRUE(run->service().isCancelled());
    EXPECT_FALSE(run->isExporting());
    EXPECT_EQ(run->exportProgress(), 0.0);
    ASSERT_TRUE(start(QStringLiteral("after-cancel.mp4")));
    ASSERT_TRUE(finished());
    EXPECT_TRUE(*result) << result->error().description().toStdString();
}

TEST_F(EditorExportRun, EachRunCountsAsExportingUntilItsWorkerHasStopped) {
    zavoro::services::ExportActivity exports;
    std::vector<bool> changes;
    QObject::connect(&exports, &zavoro::services::ExportActivity::isExportingChanged,
                     [&](bool on) { changes.push_back(on); });
    run = std::make_unique<EditorExport>(nullptr, &exports);
    follow(*run);

    // A whole run, a cancelled one (counted until its worker ends), a refused start.
    ASSERT_TRUE(start(QStringLiteral("first.mp4")));
    EXPECT_TRUE(exports.isExporting());
    EXPECT_FALSE(start(QStringLiteral("refused.mp4")));
    EXPECT_EQ(exports.running(), 1);
    ASSERT_TRUE(finished());
    EXPECT_FALSE(exports.isExporting());

    ASSERT_TRUE(start(QStringLiteral("cancelled.mp4")));
    run->cancel();
    EXPECT_FALSE(run->isExporting());
    EXPECT_TRUE(exports.isExporting()) << "the cancelled run still reads the project";
    ASSERT_TRUE(finished());
    EXPECT_FALSE(exports.isExporting());

    // Two editors' runs at once, one closed while its run goes on.
    ASSERT_TRUE(start(QStringLiteral("one.mp4")));
    auto other = std::make_unique<EditorExport>(nullptr, &exports);
    other->service().setUseGraphicsAcceleration(false);
    ASSERT_TRUE(other->start(context, config(QStringLiteral("two.mp4"))));
    EXPECT_EQ(exports.running(), 2);
    other.reset();
    EXPECT_EQ(exports.running(), 1);
    ASSERT_TRUE(finished());
    EXPECT_EQ(exports.running(), 0);
    EXPECT_EQ(changes, (std::vector<bool>{true, false, true, false, true, false}));
}

TEST_F(EditorExportRun, NothingStartsWithoutAMainVideo) {
    EditorViewModel empty(services());
    EXPECT_FALSE(run->start(empty.exportContext(), config(QStringLiteral("none.mp4"))));
    EXPECT_FALSE(run->isExporting());
    EXPECT_FALSE(run->service().isRunning());
}

// A whole export: its files prepared and delivered off the GUI thread, the source's frame rate
// taken where the request asks for it, the file under a free name on the Desktop, the run's
// folder gone.
TEST_F(EditorExportRun, AWholeExportIsDeliveredUnderAFreeNameAndLeavesNoFolder) {
    zavoro::test::UserFolders folders(home);
    QFile(folders.desktop + QStringLiteral("/Demo.mp4")).open(QIODevice::WriteOnly); // taken
    exporting::delivery::ExportRequest request;
    request.configuration = config(QString());
    request.configuration.frameRate = 60;
    request.frameRateFromSource = true;
    request.projectName = QStringLiteral("Demo");
    request.duration = 2.0;
    request.secondsSince1970 = 1;
    const QString main = folder + QStringLiteral("/main.mp4");
    ASSERT_TRUE(run->exportVideo(context, request, edit, main, project));
    EXPECT_TRUE(run->isDeliveryWorking());
    EXPECT_FALSE(run->exportVideo(context, request, edit, main, project)) << "one export at a time";
    ASSERT_TRUE(test::waitUntil([this] { return ends == 1; }, 60000))
        << run->exportError().value_or("").toStdString();
    EXPECT_EQ(renders, 1);
    const QString expected = folders.desktop + QStringLiteral("/Demo (1).mp4");
    EXPECT_EQ(run->exportedFilePath(), expected);
    EXPECT_EQ(run->exportError(), std::nullopt);
    ASSERT_TRUE(delivered);
    EXPECT_EQ(delivered->first, expected);
    EXPECT_EQ(delivered->second, QFileInfo(expected).size());
    EXPECT_GT(delivered->second, 0);
    EXPECT_EQ(exporting::sourceFrameRate(expected), 25) << "the source's rate";
    EXPECT_FALSE(run->isDeliveryWorking());
    EXPECT_FALSE(run->isExporting());
    EXPECT_EQ(zavoro::test::workingFolders(home), QStringList()) << "the run's folder went with the run";

    run->reset();
    EXPECT_FALSE(run->exportSuccess());
    EXPECT_TRUE(run->exportOmissions().isEmpty());
}

// A cancel while the files are prepared drops that run: the next one is the only one rendered.
TEST_F(EditorExportRun, ACancelWhileTheFilesArePreparedDropsThatRun) {
    zavoro::test::UserFolders folders(home);
    exporting::delivery::ExportRequest request;
    request.configuration = config(QString());
    const QString main = folder + QStringLiteral("/main.mp4");
    ASSERT_TRUE(run->exportVideo(context, request, edit, main, project));
    run->cancel();
    EXPECT_FALSE(run->isDeliveryWorking());
    ASSERT_TRUE(run->exportVideo(context, request, edit, main, project)) << "nothing holds the run";
    ASSERT_TRUE(test::waitUntil([this] { return ends == 1; }, 60000));
    EXPECT_EQ(renders, 1);
    EXPECT_EQ(run->exportError(), std::nullopt);
    EXPECT_EQ(QDir(folders.desktop).entryList(QDir::Files), QStringList{QStringLiteral("Demo.mp4")});
    EXPECT_TRUE(test::waitUntil([this] { return zavoro::test::workingFolders(home).isEmpty(); }))
        << "the dropped run's folder goes too";
}

// A shape given at 400 × 200 covers the same share of the frame's width in a 1080p and in a
// 2160p export: 400 of 1920, what the preview shows at any size.
TEST_F(EditorExportRun, AShapeCoversTheShareOfTheWidthThePreviewShowsInEveryExportSize) {
    timeline::ShapeClipData shape;
    shape.size = {400, 200};
    shape.fillColor = shape.strokeColor = timeline::Color{1, 0, 1, 1};
    timeline::EditorClip clip;
    clip.duration = 2;
    clip.clipData = timeline::ClipData::shape(shape);
    ASSERT_TRUE(remakeMainVideo(QStringLiteral("color=c=0x202020:size=64x48:rate=25:duration=2")));
    vm = open();
    timeline::EditorTimeline doc = vm->timeline();
    doc.tracks.push_back(test::trackOf(timeline::TrackType::shape, {clip}));
    vm->timeline.set(doc);
    context = vm->exportContext();
    for (const auto quality : {exporting::ExportQuality::hd1080p, exporting::ExportQuality::uhd4k}) {
        const QString name = QStringLiteral("shape-%1.mp4").arg(int(quality));
        result.reset();
        exporting::ExportConfiguration c = config(name);
        c.quality = quality;
        c.aspectRatio = exporting::AspectRatio::landscape16x9;
        c.frameRate = 10;
        ASSERT_TRUE(run->start(context, c, [this](const exporting::ExportResult& r) { result = r; }));
        ASSERT_TRUE(finished());
        ASSERT_TRUE(*result) << result->error().description().toStdString();
        const QString still = home.path() + QStringLiteral("/") + name + QStringLiteral(".png");
        ASSERT_TRUE(test::runFfmpeg({"-ss", "1", "-i", result->value().url, "-frames:v", "1", still}));
        const QImage frame(still);
        ASSERT_EQ(frame.size(), c.outputSize());
        // the magenta run across the middle row, out from the centre
        const int y = frame.height() / 2;
        const auto magenta = [&](int x) {
            const QColor p = frame.pixelColor(x, y);
            return p.red() > 190 && p.blue() > 190 && p.green() < 70;
        };
        int left = frame.width() / 2, right = frame.width() / 2;
        while (left > 0 && magenta(left - 1))
            --left;
        while (right + 1 < frame.width() && magenta(right + 1))
            ++right;
        EXPECT_NEAR((right - left + 1) / double(frame.width()), 400.0 / 1920, 0.004)
            << frame.width() << " wide";
    }
}

// "Same as source" takes the rate of the pictures the recording holds: one asked for at 60 per
// second that got about 10 exports at 10, its pictures once each.
TEST_F(EditorExportRun, SameAsSourceExportsAtTheRateTheRecordingHolds) {
    zavoro::test::UserFolders folders(home);
    // 30 pictures in 3 s on a 1/60 s grid, 5 and 7 ticks apart: the file states 60 per second
    ASSERT_TRUE(remakeMainVideo(QStringLiteral("testsrc=size=64x48:rate=60:duration=3,"
                                               "select='eq(mod(n\\,12)\\,0)+eq(mod(n\\,12)\\,5)'"),
                                {"-fps_mode", "vfr", "-c:v", "libx264"}));
    ASSERT_EQ(test::ffprobe(folder + QStringLiteral("/main.mp4"))[QStringLiteral("streams")]
                  .toArray()[0]
                  .toObject()[QStringLiteral("r_frame_rate")]
                  .toString(),
              QStringLiteral("60/1"));
    exporting::delivery::ExportRequest asked = request(QStringLiteral("Ten"));
    asked.configuration.frameRate = 60;
    asked.frameRateFromSource = true;
    ASSERT_TRUE(exportWhole(asked));
    ASSERT_TRUE(run->exportedFilePath()) << run->exportError().value_or("").toStdString();
    const QJsonObject video =
        test::ffprobe(*run->exportedFilePath())[QStringLiteral("streams")].toArray()[0].toObject();
    EXPECT_EQ(video[QStringLiteral("r_frame_rate")].toString(), QStringLiteral("10/1"));
    EXPECT_NEAR(video[QStringLiteral("nb_read_packets")].toString().toInt(), 20, 1);
}

// The room check before the render estimates from what the sources cost the encoder: a still
// picture that fits a small Desktop is exported there; moving pictures that cannot fit are
// refused at once, saying how much they need.
TEST_F(EditorExportRun, TheRoomCheckRefusesOnlyWhatClearlyCannotFit) {
    zavoro::test::UserFolders folders(home);
    zavoro::test::SmallDisk small(folders.desktop, 192 << 10);
    if (!small.problem().isEmpty()) GTEST_SKIP() << small.problem().toStdString();
    struct Case {
        const char* what;
        QString source;
        QStringList codec;
        bool refused;
    };
    const Case cases[] = {
        {"a still screen",
         QStringLiteral("smptebars=size=640x360:rate=25:duration=2"),
         {"-c:v", "libx264"},
         false},
        {"moving pictures",
         QStringLiteral("testsrc2=size=640x360:rate=25:duration=2"),
         {"-c:v", "libx264", "-qp", "0"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(remakeMainVideo(c.source, c.codec));
        ASSERT_TRUE(exportWhole(request(QString::fromLatin1(c.what))));
        const QString error = run->exportError().value_or(QString());
        EXPECT_EQ(!error.isEmpty(), c.refused) << error.toStdString();
        if (c.refused) {
            EXPECT_TRUE(error.startsWith(QStringLiteral(
                "Failed to save: There is not enough space in Desktop for this video: about ")))
                << error.toStdString();
        } else {
            ASSERT_TRUE(run->exportedFilePath());
            EXPECT_TRUE(run->exportedFilePath()->startsWith(folders.desktop));
            std::printf("%s: %lld bytes delivered\n", c.what,
                        static_cast<long long>(QFileInfo(*run->exportedFilePath()).size()));
        }
    }
}

// A source gone while the project is open is named with where it was, before anything renders.
TEST_F(EditorExportRun, AMissingSourceIsNamedWithWhereItWas) {
    zavoro::test::UserFolders folders(home);
    const QString main = folder + QStringLiteral("/main.mp4");
    ASSERT_TRUE(QFile::remove(main));
    ASSERT_TRUE(exportWhole(request(QStringLiteral("Gone"))));
    EXPECT_EQ(renders, 0);
    EXPECT_EQ(run->exportError(), QStringLiteral("\u201cmain.mp4\u201d was moved or deleted: ") + main);
    EXPECT_EQ(zavoro::test::workingFolders(home), QStringList());
}

// An edit whose picture and sound were all deleted is refused with a clear message: nothing is
// prepared, rendered or written, and the recording it was cut from is not exported in its place.
TEST_F(EditorExportRun, AnEmptiedTimelineIsRefusedAndNothingIsWritten) {
    zavoro::test::UserFolders folders(home);
    const std::unique_ptr<EditorViewModel> editor = open();
    std::vector<timeline::EditorClip> all;
    for (const auto& track : editor->timeline().tracks)
        all.insert(all.end(), track.clips.begin(), track.clips.end());
    ASSERT_FALSE(all.empty());
    editor->selectClips(all);
    ASSERT_TRUE(editor->deleteSelectedClips());
    exporting::delivery::ExportRequest request;
    request.configuration = config(QString());
    request.projectName = QStringLiteral("Demo");
    EXPECT_FALSE(run->exportVideo(editor->exportContext(), request, editor->timeline(),
                                  folder + QStringLiteral("/main.mp4"), project));
    EXPECT_EQ(run->exportError(), QStringLiteral("Nothing to export: the timeline is empty"));
    EXPECT_FALSE(run->isDeliveryWorking());
    EXPECT_FALSE(run->isExporting());
    EXPECT_EQ(renders, 0);
    EXPECT_EQ(QDir(folders.desktop).entryList(QDir::Files), QStringList());
}

QImage frameOf(const QString& path, double seconds) {
    auto reader = platform::av::VideoReader::open(path);
    if (!reader) return {};
    auto frame = reader->frameAt(platform::av::MediaTime::fromSeconds(seconds, 1000));
    if (!frame || !*frame) return {};
    return (*frame)->toImage().convertToFormat(QImage::Format_RGB32);
}

// The mean difference of two pictures' channels, 0 … 255; -1 when they cannot be compared.
double meanDifference(const QImage& a, const QImage& b) {
    if (a.isNull() || a.size() != b.size()) return -1;
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            sum +=
                std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) + std::abs(p.blue() - q.blue());
        }
    return sum / (3.0 * a.width() * a.height());
}

double fileSeconds(const QString& path) {
    const auto info = platform::av::probeMedia(path);
    return info ? info->duration.seconds() : -1;
}

const timeline::EditorClip* clipStartingAt(const timeline::EditorTrack& track, double start) {
    for (const auto& clip : track.clips)
        if (std::abs(clip.startTime - start) < 1e-6) return &clip;
    return nullptr;
}

// A 6 s recording with a zoom inside the stretch cut out (2.2–3.0 s) and one after it
// (4.9–5.7 s); 2–4 s cut out and the gap closed on the video row. The zoom in the cut goes, the
// later one moves with its picture, the sound closes up with the picture, and the export lasts
// as long as the picture, showing right after the cut, unzoomed, what followed the cut.
TEST_F(EditorExportRun, ACutTakesItsZoomsAlongAndTheExportEndsWithThePicture) {
    const QString main = folder + QStringLiteral("/main.mp4");
    ASSERT_TRUE(test::makeLavfi(
        main, QStringLiteral("testsrc=size=64x48:rate=25:duration=6[out0];sine=f=440:d=6[out1]"),
        {"-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac"}));
    project->setDuration(6.0);
    store->saveProject(project);
    const std::unique_ptr<EditorViewModel> editor = open();
    player.answer(player.calls.size() - 1, 6.0);
    editor->zoomSegments().addMagicZoomSegment(timeline::MagicZoomEffect::smooth, 2.2, 2.0, 0.8);
    editor->zoomSegments().addMagicZoomSegment(timeline::MagicZoomEffect::smooth, 4.9, 2.0, 0.8);
    const auto render = [&](const QString& name) {
        context = editor->exportContext();
        exporting::ExportConfiguration c = config(name);
        c.frameRate = 25;
        result.reset();
        EXPECT_TRUE(run->start(context, c, [this](const exporting::ExportResult& r) { result = r; }));
        EXPECT_TRUE(finished());
        EXPECT_TRUE(result && *result)
            << (result && !*result ? result->error().description().toStdString() : "");
        return c.outputURL;
    };
    const QString whole = render(QStringLiteral("whole.mp4"));

    const auto& tracks = [&]() -> const std::vector<timeline::EditorTrack>& {
        return editor->timeline().tracks;
    };
    const QUuid videoTrack = tracks()[0].id;
    ASSERT_EQ(tracks()[0].type, timeline::TrackType::video);
    ASSERT_EQ(tracks()[1].type, timeline::TrackType::audio);
    ASSERT_TRUE(editor->timelineEditing().splitClip(videoTrack, 2.0));
    ASSERT_TRUE(editor->timelineEditing().splitClip(videoTrack, 4.0));
    editor->selectClips({*clipStartingAt(tracks()[0], 2.0), *clipStartingAt(tracks()[1], 2.0)});
    ASSERT_TRUE(editor->deleteSelectedClips());
    editor->timelineEditing().closeGap(clipStartingAt(tracks()[0], 0.0)->id,
                                       clipStartingAt(tracks()[0], 4.0)->id);

    EXPECT_EQ(editor->magicZoomSegments().size(), 1u) << "the zoom inside the cut stayed";
    if (!editor->magicZoomSegments().empty()) {
        EXPECT_NEAR(editor->magicZoomSegments().back().startTime, 2.9, 1e-6);
        EXPECT_NEAR(editor->magicZoomSegments().back().endTime, 3.7, 1e-6);
    }
    for (std::size_t row : {0u, 1u}) {
        ASSERT_EQ(tracks()[row].clips.size(), 2u) << row;
        EXPECT_TRUE(clipStartingAt(tracks()[row], 2.0)) << "the row closed up with the picture: " << row;
    }
    EXPECT_NEAR(editor->timelineDuration(), 4.0, 1e-6);

    const QString cut = render(QStringLiteral("cut.mp4"));
    EXPECT_NEAR(fileSeconds(cut), 4.0, 0.1);
    // Right after the cut: what followed it, as the whole export shows it there.
    const double same = meanDifference(frameOf(cut, 2.5), frameOf(whole, 4.5));
    const double before = meanDifference(frameOf(cut, 2.5), frameOf(whole, 2.5));
    EXPECT_GE(same, 0);
    EXPECT_LT(same, 4) << "the picture after the cut is not the one that followed it (" << before
                       << " from the picture at that time before the cut)";
}

} // namespace
