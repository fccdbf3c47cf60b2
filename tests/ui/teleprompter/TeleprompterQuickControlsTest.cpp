// The selection overlays' teleprompter buttons over the real service and controller.

#include "TeleprompterFixture.h"

#include "ui/kit/AppButton.h"
#include "ui/kit/ThemeManager.h"
#include "ui/teleprompter/RecordingTeleprompterWindowController.h"
#include "ui/teleprompter/TeleprompterQuickControls.h"

#include <QCoreApplication>
#include <QDBusConnection>

using namespace zavoro;
using namespace zavoro::ui::teleprompter::test;
using Mode = zavoro::ui::teleprompter::RecordingTeleprompterPresentationMode;

namespace {
// A D-Bus connection object made from a name alone opens nothing, so the theme has no live bus
// behind it and the desktop's settings can't sway the test.
struct QuickControls : TeleprompterFixture, ::testing::Test {
    zavoro::ui::kit::ThemeManager theme{defaults, QDBusConnection(QStringLiteral("none"))};
    zavoro::ui::teleprompter::RecordingTeleprompterWindowController controller{defaults, *service};
};
} // namespace

TEST_F(QuickControls, EmptyWithoutAScriptThenShowHideAndTheOtherPresentation) {
    zavoro::ui::teleprompter::TeleprompterQuickControls controls(*service, controller, theme);
    controls.show();
    // isHidden() tells whether the button itself was hidden, whatever its parent's state;
    // isVisible() would mix the two.
    EXPECT_TRUE(controls.visibilityButton()->isHidden());
    EXPECT_TRUE(controls.presentationButton()->isHidden());

    load(longScript());
    QCoreApplication::processEvents();
    ASSERT_FALSE(controls.visibilityButton()->isHidden());
    // The title names what a click will do, not the present state: a loaded script is visible, so
    // the button offers to hide it.
    EXPECT_EQ(controls.visibilityButton()->title(), QStringLiteral("Hide"));
    EXPECT_EQ(controls.visibilityButton()->buttonStyle(), ui::kit::AppButtonStyle::primary);
    controls.visibilityButton()->click();
    // No event pass follows the click, so both the service and the title must have changed by the
    // time it returns.
    EXPECT_FALSE(service->isVisible());
    EXPECT_EQ(controls.visibilityButton()->title(), QStringLiteral("Show"));

    EXPECT_EQ(controls.presentationButton()->title(), QStringLiteral("Island"));
    controls.presentationButton()->click();
    EXPECT_EQ(controller.presentationMode(), Mode::island);
    EXPECT_EQ(controls.presentationButton()->title(), QStringLiteral("Window"));
    EXPECT_EQ(controls.presentationButton()->symbol(), QStringLiteral("macwindow"));

    controller.setPresentationMode(Mode::window); // from elsewhere: shows when they come back
    // Hiding and showing again is what has to refresh the title, which last read "Window" after
    // the click above.
    controls.hide();
    controls.show();
    EXPECT_EQ(controls.presentationButton()->title(), QStringLiteral("Island"));
}
