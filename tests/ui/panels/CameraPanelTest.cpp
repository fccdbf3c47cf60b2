// The Camera panel over the real editor state: the colour split keeps a picked opacity, the
// border switch, keypad dots, Reset, timed position changes with the remembered transition,
// and the replacement of the camera recording by lavfi videos with and without sound.

#include "PanelFixture.h"
#include "core/UserDefaults.h"
#include "support/ScriptedFileChooser.h"
#include "ui/kit/AppButton.h"
#include "ui/kit/LabeledColorPicker.h"
#include "ui/kit/NumpadPositionPicker.h"
#include "ui/kit/PanelToggleRow.h"
#include "ui/kit/SelectionChip.h"
#include "ui/kit/Switch.h"
#include "ui/panels/CameraModels.h"
#include "ui/panels/CameraPositionChangeButton.h"
#include "ui/panels/CameraTransformSection.h"
#include "ui/panels/EditorCameraSettingsPanel.h"
#include "ui/panels/EditorPanelContainer.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zavoro;
using namespace zavoro::ui::panels;

namespace {

// Works the camera controls by mouse and by colour picks, then compares the widgets with the view
// model, the project and its saved copy. The press() helper answers the alerts that the
// replacement raises, so a test can go through confirmation, result and error without a person.
// Preferences and the file chooser are handed in through the panel's context, so a test decides
// what is remembered and which file is picked. Objects lent this way are declared before the panel
// and outlive it.
class CameraPanel : public ui::panels::test::PanelFixture {
public:
    // Clicks the alert's button titled `text`.
    static bool press(QMessageBox* alert, const QString& text) {
        // A missing alert counts as a failed press, so callers can assert the result directly.
        if (!alert) return false;
        for (QAbstractButton* b : alert->buttons())
            if (b->text() == text) {
                b->click();
                // Lets work queued by the click run before the caller looks at the outcome.
                // Returning right after it also keeps the loop from touching buttons of an alert
                // that may have closed.
                QCoreApplication::processEvents();
                return true;
            }
        return false;
    }
};

// A pick is split in two: its alpha becomes the shadow's opacity, and the colour is stored with
// alpha 1. The well then shows that opaque colour, and this update must not count as a new pick,
// or the opacity of 0.5 would jump to 1.
TEST_F(CameraPanel, APickedOpacitySurvivesTheColourItWritesBack) {
    EditorCameraSettingsPanel panel(context());
    ui::panels::test::showPanel(panel, 1600);
    CameraTransformSection* s = panel.transform();
    ASSERT_TRUE(vm->transformSettings().cameraShadowEnabled);
    s->shadowColor()->setColor(QColor::fromRgbF(0.2f, 0.4f, 0.6f, 0.5f)); // the user's pick
    const auto& t = vm->transformSettings();
    EXPECT_NEAR(t.cameraShadowOpacity, 0.5, 0.01);
    EXPECT_EQ(t.cameraShadowColor.alpha, 1.0);
    EXPECT_NEAR(t.cameraShadowColor.blue, 0.6, 0.01);
    EXPECT_EQ(s->shadowOpacity()->valueText()->text(), QStringLiteral("50%"));
    EXPECT_NEAR(project->cameraShadowOpacity(), 0.5, 0.01);
    EXPECT_EQ(s->shadowColor()->color().alphaF(), 1.0f) << "the well shows the opaque colour";
    // The alpha is 1 here as it was in the written-back colour, but this time it comes from a
    // pick, so the opacity follows it.
    s->shadowColor()->setColor(Qt::red); // an opaque pick sets the opacity to 1
    EXPECT_EQ(vm->transformSettings().cameraShadowOpacity, 1.0);
}

TEST_F(CameraPanel, SwitchesDotsShapesAndResetCommit) {
    // The border starts off, fully transparent and red, so that each value the switch sets can be
    // told from what was there before.
    vm->transformSettings.modify([](auto& t) {
        t.cameraBorderEnabled = false;
        t.cameraBorderOpacity = 0.0;
        t.cameraBorderColor = zavoro::timeline::Color{1, 0, 0, 1};
        t.cameraShape = zavoro::timeline::CameraShape::circle;
    });
    EditorCameraSettingsPanel panel(context());
    ui::panels::test::showPanel(panel, 1600);
    CameraTransformSection* s = panel.transform();
    EXPECT_FALSE(s->cameraBlock()->isVisible()) << "no camera recording";
    // A circle has no corners to round; the slider appears below, once the square is chosen.
    EXPECT_FALSE(s->cornerRadius()->isVisible());
    EXPECT_FALSE(s->borderWidth()->isVisible());

    QTest::mouseClick(s->borderSwitch()->toggle(), Qt::LeftButton);
    EXPECT_TRUE(project->cameraBorderEnabled());
    // Switching the border on replaces the opacity of 0 too, since otherwise the border would be
    // on but invisible.
    EXPECT_EQ(vm->transformSettings().cameraBorderOpacity, 1.0);
    EXPECT_EQ(vm->transformSettings().cameraBorderColor, zavoro::timeline::Color::white());
    EXPECT_TRUE(s->borderWidth()->isVisible());

    QTest::mouseClick(s->positionPicker()->dot(0, 2), Qt::LeftButton); // 9: top right
    // The dot in row 0, column 2 gives x = 1 and y = 0: x grows to the right and y downwards from
    // the top.
    EXPECT_EQ(vm->transformSettings().cameraPositionX, 1.0);
    EXPECT_EQ(vm->transformSettings().cameraPositionY, 0.0);
    EXPECT_EQ(s->positionPicker()->selectedPosition(), 9);

    QTest::mouseClick(s->shapeChips()[1], Qt::LeftButton);
    EXPECT_EQ(vm->transformSettings().cameraShape, zavoro::timeline::CameraShape::square);
    EXPECT_TRUE(s->cornerRadius()->isVisible());

    // Reset restores the shape and the border but leaves the scale alone, so a scale of 2.5 set
    // just before must survive it.
    vm->transformSettings.modify([](auto& t) { t.cameraScale = 2.5; });
    QTest::mouseClick(panel.frame()->resetButton(), Qt::LeftButton);
    EXPECT_EQ(vm->transformSettings().cameraShape, zavoro::timeline::CameraShape::circle);
    EXPECT_EQ(vm->transformSettings().cameraScale, 2.5);
    EXPECT_FALSE(project->cameraBorderEnabled());
    EXPECT_EQ(saved()->cameraPosition(), 9);
}

TEST_F(CameraPanel, PositionChangesRememberTheTransitionAndCount) {
    QTemporaryDir scratch;
    zavoro::core::UserDefaults preferences(scratch.filePath(QStringLiteral("prefs.json")));
    PanelContext ctx = context();
    // Both panels in this test share these preferences, and through them the second learns the
    // first one's choice.
    ctx.preferences = &preferences;
    // Halfway in both directions is the middle of the keypad, so the picker must open on 5.
    vm->transformSettings.modify([](auto& t) { t.cameraPositionX = t.cameraPositionY = 0.5; });
    auto panel = std::make_unique<EditorCameraSettingsPanel>(ctx);
    ui::panels::test::showPanel(*panel, 1600);
    CameraPositionChangeButton* b = panel->transform()->positionChanges();
    EXPECT_FALSE(b->countLine()->isVisible());
    QTest::mouseClick(b->addPositionChange(), Qt::LeftButton);
    ASSERT_TRUE(b->isShowingPositionPicker());
    EXPECT_EQ(b->selectedPosition(), 5) << "starts where the overlay is";
    EXPECT_TRUE(b->transitionPicker()->chips()[0]->isSelected()) << "slide without a stored choice";
    QTest::mouseClick(b->picker()->dot(0, 0), Qt::LeftButton); // 7
    QTest::mouseClick(b->transitionPicker()->chips()[1], Qt::LeftButton);
    // The style is stored as soon as its chip is clicked, before the change itself is added.
    EXPECT_EQ(preferences.stringValue(kCameraPositionTransitionKey), std::optional<std::string>("Scale"));
    QTest::mouseClick(b->addButton(), Qt::LeftButton);
    EXPECT_FALSE(b->isShowingPositionPicker());
    // Stays null if Add made no track of this type, which the assertion after the loop catches.
    const zavoro::timeline::EditorTrack* track = nullptr;
    for (const auto& t : vm->timeline().tracks)
        if (t.type == zavoro::timeline::TrackType::cameraPosition) track = &t;
    ASSERT_TRUE(track);
    ASSERT_EQ(track->clips.size(), 1u);
    const auto* data = track->clips[0].clipData.get<zavoro::timeline::CameraPositionClipData>();
    ASSERT_TRUE(data);
    EXPECT_EQ(data->transitionType,
              zavoro::timeline::CameraPositionClipData::CameraPositionTransitionType::scale);
    EXPECT_EQ(data->positionX, 0.0);
    EXPECT_TRUE(b->countLine()->isVisible());
    EXPECT_EQ(b->countLine()->text(), QStringLiteral("1 position change"));

    // Cancel adds nothing; a new panel starts from the remembered style.
    panel = std::make_unique<EditorCameraSettingsPanel>(ctx);
    ui::panels::test::showPanel(*panel, 1600);
    // The old pointer belonged to the first panel, which was destroyed when the new one was
    // assigned, so the button must be fetched again.
    b = panel->transform()->positionChanges();
    QTest::mouseClick(b->addPositionChange(), Qt::LeftButton);
    EXPECT_TRUE(b->transitionPicker()->chips()[1]->isSelected());
    QTest::mouseClick(b->cancelButton(), Qt::LeftButton);
    EXPECT_EQ(b->countLine()->text(), QStringLiteral("1 position change"));
}

TEST_F(CameraPanel, ReplacingTheCameraWithAndWithoutSound) {
    // Both source videos are written beside the fixture's folder, not inside it.
    const QString silent = folder + QStringLiteral("/../silent.mp4");
    const QString voiced = folder + QStringLiteral("/../voiced.mov");
    ASSERT_TRUE(zavoro::test::makeLavfi(silent, QStringLiteral("testsrc=size=64x48:rate=25:duration=1"),
                                        {"-c:v", "libx264", "-pix_fmt", "yuv420p"}));
    // The labels out0 and out1 make the generator deliver two streams, so this file has a sine
    // tone as well as the picture.
    ASSERT_TRUE(zavoro::test::makeLavfi(
        voiced, QStringLiteral("testsrc=size=64x48:rate=25:duration=1[out0];sine=f=300:d=1[out1]"),
        {"-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac"}));

    // The silent file has to come first. Its replacement fails and leaves no camera recording, so
    // the check at the start of the second round still holds; after the voiced file it would not.
    for (const QString& picked : {silent, voiced}) {
        SCOPED_TRACE(picked.toStdString());
        // Answers the file request with the given path, so no dialog needs a user.
        zavoro::test::ScriptedFileChooser chooser(picked);
        PanelContext ctx = context();
        ctx.files = &chooser;
        EditorCameraSettingsPanel panel(ctx);
        ui::panels::test::showPanel(panel, 1600);
        EXPECT_FALSE(panel.cameraOnlyButton()->isEnabled()) << "no camera recording yet";
        // Connected before the click, so a replacement that ends early is still recorded.
        QSignalSpy finished(&panel, &EditorCameraSettingsPanel::replacementFinished);

        QTest::mouseClick(panel.replaceButton(), Qt::LeftButton);
        ASSERT_TRUE(panel.activeAlert());
        EXPECT_EQ(panel.activeAlert()->text(), QStringLiteral("Replace Camera Video?"));
        ASSERT_TRUE(press(panel.activeAlert(), QStringLiteral("Replace")));
        // wait() reports only signals that arrive after it is called, so one already recorded has
        // to be checked first. Otherwise a quick replacement would use up the 20 seconds and fail.
        ASSERT_TRUE(!finished.isEmpty() || finished.wait(20000)); // it may end while the alert closes

        if (picked == silent) {
            ASSERT_TRUE(panel.activeAlert());
            EXPECT_EQ(panel.activeAlert()->text(), QStringLiteral("Replace Camera Failed"));
            EXPECT_EQ(panel.activeAlert()->informativeText(),
                      QStringLiteral("The video does not contain an audio track"));
            EXPECT_EQ(panel.activeAlert()->textFormat(), Qt::PlainText);
            // A refused video must leave the editor without a camera recording, not with a
            // half-made one.
            EXPECT_FALSE(vm->cameraVideoURL());
            EXPECT_TRUE(press(panel.activeAlert(), QStringLiteral("OK")));
        } else {
            ASSERT_TRUE(vm->cameraVideoURL());
            // The recording goes by the name camera.mov, not by the picked file's own name,
            // voiced.mov.
            EXPECT_EQ(QFileInfo(*vm->cameraVideoURL()).fileName(), QStringLiteral("camera.mov"));
            EXPECT_TRUE(panel.cameraOnlyButton()->isEnabled());
            EXPECT_TRUE(panel.transform()->cameraBlock()->isVisible());
        }
    }
}

} // namespace
