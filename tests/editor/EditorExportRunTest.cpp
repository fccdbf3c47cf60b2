// The editor's export run against the real export service on a lavfi project.

#include "EditorFixtures.h"

#include "services/ExportActivity.h"

#include <QFileInfo>

#include <gtest/gtest.h>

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
        vm->exportService().setUseGraphicsAcceleration(false);
        QObject::connect(vm.get(), &PropertyOwner::propertyChanged, [this](const char* name) {
            if (std::string_view(name) == "exportProgress") progress.push_back(vm->exportProgress());
        });
    }
    exporting::ExportConfiguration config(const QString& name) const {
        exporting::ExportConfiguration c;
        c.outputURL = home.path() + QLatin1Char('/') + name;
        c.quality = exporting::ExportQuality::sd720p;
        c.aspectRatio = exporting::AspectRatio::square1x1;
        c.bitrateLevel = VideoBitrate::performance;
        return c;
    }
    bool start(const QString& name) {
        result.reset();
        return vm->startExport(config(name), [this](const exporting::ExportResult& r) { result = r; });
    }
    bool finished() {
        return test::waitUntil([this] { return result.has_value(); }, 60000);
    }

    std::unique_ptr<EditorViewModel> vm;
    std::optional<exporting::ExportResult> result;
    std::vector<double> progress;
};

TEST_F(EditorExportRun, TheEditsExportRunsOnTheServiceAndItsStateFollowsTheRun) {
    ASSERT_TRUE(start(QStringLiteral("edit.mp4")));
    EXPECT_TRUE(vm->isExporting());
    EXPECT_FALSE(start(QStringLiteral("second.mp4"))) << "one export at a time";
    EXPECT_TRUE(vm->isExporting()) << "the refused start leaves the running one alone";
    ASSERT_TRUE(finished());
    ASSERT_TRUE(*result) << result->error().description().toStdString();
    EXPECT_FALSE(vm->isExporting());
    EXPECT_EQ(result->value().url, home.path() + QStringLiteral("/edit.mp4"));
    EXPECT_GT(QFileInfo(result->value().url).size(), 0);
    EXPECT_FALSE(QFileInfo::exists(home.path() + QStringLiteral("/second.mp4")));
    ASSERT_GE(progress.size(), 2u);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_DOUBLE_EQ(vm->exportProgress(), 1.0);
}

TEST_F(EditorExportRun, CancelReturnsToIdleAtOnceAndTheRunsLateReportsChangeNothing) {
    ASSERT_TRUE(start(QStringLiteral("cancelled.mp4")));
    vm->cancelExport();
    EXPECT_TRUE(vm->exportService().isCancelled());
    EXPECT_FALSE(vm->isExporting());
    EXPECT_EQ(vm->exportProgress(), 0.0);
    const std::size_t reportsAtCancel = progress.size();
    ASSERT_TRUE(finished());
    ASSERT_FALSE(*result);
    EXPECT_TRUE(result->error().isCancelled());
    EXPECT_EQ(progress.size(), reportsAtCancel) << "no report of the cancelled run reached exportProgress";
    EXPECT_FALSE(vm->isExporting());
    EXPECT_FALSE(QFileInfo::exists(home.path() + QStringLiteral("/cancelled.mp4")));
}

TEST_F(EditorExportRun, ACancelWithNothingRunningDoesNotStopTheNextExport) {
    vm->cancelExport();
    EXPECT_TRUE(vm->exportService().isCancelled());
    EXPECT_FALSE(vm->isExporting());
    EXPECT_EQ(vm->exportProgress(), 0.0);
    ASSERT_TRUE(start(QStringLiteral("after-cancel.mp4")));
    ASSERT_TRUE(finished());
    EXPECT_TRUE(*result) << result->error().description().toStdString();
}

TEST_F(EditorExportRun, EachRunCountsAsExportingUntilItsWorkerHasStopped) {
    ExportActivity exports;
    std::vector<bool> changes;
    QObject::connect(&exports, &ExportActivity::isExportingChanged, [&](bool on) { changes.push_back(on); });
    EditorServices counted = services();
    counted.exports = &exports;
    vm = std::make_unique<EditorViewModel>(counted);
    vm->loadProject(project, store.get());
    vm->exportService().setUseGraphicsAcceleration(false);

    // A whole run, a cancelled one (counted until its worker ends), a refused start.
    ASSERT_TRUE(start(QStringLiteral("first.mp4")));
    EXPECT_TRUE(exports.isExporting());
    EXPECT_FALSE(start(QStringLiteral("refused.mp4")));
    EXPECT_EQ(exports.running(), 1);
    ASSERT_TRUE(finished());
    EXPECT_FALSE(exports.isExporting());

    ASSERT_TRUE(start(QStringLiteral("cancelled.mp4")));
    vm->cancelExport();
    EXPECT_FALSE(vm->isExporting());
    EXPECT_TRUE(exports.isExporting()) << "the cancelled run still reads the project";
    ASSERT_TRUE(finished());
    EXPECT_FALSE(exports.isExporting());

    // Two editors at once, one closed while its run goes on.
    ASSERT_TRUE(start(QStringLiteral("one.mp4")));
    auto other = std::make_unique<EditorViewModel>(counted);
    other->loadProject(project, store.get());
    other->exportService().setUseGraphicsAcceleration(false);
    ASSERT_TRUE(other->startExport(config(QStringLiteral("two.mp4"))));
    EXPECT_EQ(exports.running(), 2);
    other.reset();
    EXPECT_EQ(exports.running(), 1);
    ASSERT_TRUE(finished());
    EXPECT_EQ(exports.running(), 0);
    EXPECT_EQ(changes, (std::vector<bool>{true, false, true, false, true, false}));
}

TEST_F(EditorExportRun, NothingStartsWithoutAMainVideo) {
    EditorViewModel empty(services());
    EXPECT_FALSE(empty.startExport(config(QStringLiteral("none.mp4"))));
    EXPECT_FALSE(empty.isExporting());
    EXPECT_FALSE(empty.exportService().isRunning());
}

} // namespace
