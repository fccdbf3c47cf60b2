/*
 * Checks how an editor opened on a recorded project takes over the look stored there, and how
 * edits travel back to the project and to disk. Stored values are set before open(), because
 * loading is when the view model reads them. Edits are then checked in the shared project object,
 * in the folder's files, or through reread(), which sees what was really saved.
 */
#include "EditorFixtures.h"

#include "core/Files.h"
#include "project/ProjectBackup.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace zavoro;
using namespace zavoro::editor;

namespace {

class EditorLook : public ::testing::Test, protected test::EditorProjectFixture {
protected:
    // The main video is made in the fixture's constructor, where ASSERT cannot be used, so a
    // failure there stops the test here.
    void SetUp() override { ASSERT_TRUE(ok); }
};

TEST_F(EditorLook, BackgroundFieldsAreReadLeniently) {
    struct Case {
        const char* type;
        const char* gradient;
        timeline::BackgroundType expectedType;
        std::size_t colours;
    };
    // Letter case does not matter, and an empty type becomes image. Of four gradient entries the
    // unreadable one is dropped, leaving 3; with no readable entry there are still 2 colours.
    const Case cases[] = {
        {"transparent", "", timeline::BackgroundType::transparent, 2},
        {"Transparent", ",,", timeline::BackgroundType::transparent, 2},
        {"", "#FF0000,nonsense,#00FF00,#0000FF", timeline::BackgroundType::image, 3},
    };
    for (const auto& c : cases) {
        project->setBackgroundType(QString::fromUtf8(c.type));
        project->setBackgroundGradientColorsHex(QString::fromUtf8(c.gradient));
        auto vm = open();
        EXPECT_EQ(vm->backgroundSettings().type, c.expectedType) << c.type;
        EXPECT_EQ(vm->backgroundSettings().gradientColors.size(), c.colours) << c.gradient;
    }
}

TEST_F(EditorLook, TheLastBackgroundEditReachesDiskAtClose) {
    auto vm = open();
    QTemporaryDir pictures;
    const QString photo = pictures.filePath("photo.jpeg");
    ASSERT_TRUE(core::files::writeAtomically(photo, "jpeg bytes"));
    vm->backgroundSettings.modify([&](timeline::BackgroundSettings& b) {
        b.type = timeline::BackgroundType::image;
        b.blurRadius = 12.0;
        b.customImageURL = photo;
    });
    vm->scheduleBackgroundSettingsApply(); // still pending when the editor closes
    // The scheduler is not advanced, so the pending apply can only have been carried out by
    // cleanup().
    vm->cleanup();
    const auto stored = reread();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->backgroundBlurRadius(), 12.0);
    EXPECT_EQ(stored->backgroundCustomImagePath(), QStringLiteral("custom_background.jpeg"));
    EXPECT_EQ(core::files::readAll(folder + "/custom_background.jpeg").value(), QByteArray("jpeg bytes"));
}

TEST_F(EditorLook, TheCopyItselfChosenAgainIsNotCopied) {
    const QString copy = folder + "/custom_background.png";
    ASSERT_TRUE(core::files::writeAtomically(copy, "png"));
    project->setBackgroundCustomImagePath(QStringLiteral("custom_background.png"));
    auto vm = open();
    ASSERT_EQ(vm->backgroundSettings().customImageURL, copy);
    // Spelled differently, still the same file.
    vm->backgroundSettings.modify([&](auto& b) { b.customImageURL = folder + "/./custom_background.png"; });
    // Copying a file onto itself could destroy it, so the paths must be compared as files and not
    // as text.
    vm->applyBackgroundSettings();
    saver.flush();
    EXPECT_EQ(core::files::readAll(copy).value(), QByteArray("png"));
}

TEST_F(EditorLook, AStoredCursorChoiceIsKept) {
    timeline::CursorRecording recording;
    recording.moves.push_back({});
    ASSERT_TRUE(
        core::files::writeAtomically(folder + "/cursor.json", timeline::encodeCursorRecording(recording)));
    project->setCursorDataPath(QStringLiteral("cursor.json"));
    project->setCursorEnabled(false);
    auto vm = open();
    // Without a loaded recording, a disabled cursor would prove nothing about the stored choice.
    ASSERT_TRUE(vm->cursorRecording());
    EXPECT_FALSE(vm->transformSettings().cursorSettings.enabled);
}

TEST_F(EditorLook, EnhancementsCompareWithTheProject) {
    auto vm = open();
    const std::array<bool, 5> off{};
    // 0.5005 is within a small tolerance of the project's 0.5: the view model takes it, the
    // project keeps its value.
    vm->applyEnhancementSettings(off, {0.5005, 0.5, 0.5, 0.5, 0.5});
    EXPECT_EQ(vm->stabilizationStrength(), 0.5005);
    EXPECT_EQ(project->stabilizationStrength(), 0.5);
    const auto rebuilds = vm->compositionRebuildRequestID();
    // Strengths are held to 0 to 1 in the project: 1.7 becomes 1.0 and -0.2 becomes 0.0.
    vm->applyEnhancementSettings({false, true, false, false, false}, {1.7, -0.2, 0.5, 0.5, 0.5});
    EXPECT_TRUE(project->denoiseEnabled());
    EXPECT_EQ(project->stabilizationStrength(), 1.0);
    EXPECT_EQ(project->denoiseStrength(), 0.0);
    scheduler.advance(0.0); // the rebuild follows the brief analysing state
    EXPECT_EQ(vm->compositionRebuildRequestID(), rebuilds + 1);
}

} // namespace
