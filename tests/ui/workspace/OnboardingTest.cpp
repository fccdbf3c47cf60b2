/*
 * Checks the onboarding panel from its rules up to its painted look. Two tests cover the plain
 * functions that turn a status into a button and four statuses into a yes or no; the others build
 * the view over a real PermissionService whose camera and program folders are empty. Showing the
 * view starts the probes, their results arrive through the event loop, and the rows, the cache and
 * the continue button are read after waiting for them. Results that depend on the machine are
 * compared with the view's own statuses instead of fixed values.
 */
#include "ui/workspace/OnboardingPermissionsView.h"

#include "WorkspaceFixture.h"
#include "services/ToastManager.h"
#include "ui/kit/AppButton.h"
#include "ui/kit/Style.h"

#include <QAccessible>
#include <QGraphicsOpacityEffect>
#include <QTemporaryDir>
#include <QTest>

using namespace zavoro;
using namespace zavoro::ui::workspace::test;

namespace {

TEST(PermissionButtonLookTable, EachStateHasItsTitleColoursAndClickability) {
    const zavoro::ui::kit::ThemeColors& c = zavoro::ui::kit::ThemeColors::light();
    const auto allow =
        zavoro::ui::workspace::permissionButtonLook(zavoro::services::PermissionStatus::notDetermined, c);
    EXPECT_EQ(allow.title, QStringLiteral("Allow"));
    EXPECT_EQ(allow.text, QColor(Qt::white));
    EXPECT_EQ(allow.fill, c.accentPrimary);
    // A zero alpha means no visible outline: this button stands out by its fill.
    EXPECT_EQ(allow.outline.alpha(), 0);
    EXPECT_TRUE(allow.clickable);
    EXPECT_EQ(allow.icon, c.textTertiary);

    const auto granted =
        zavoro::ui::workspace::permissionButtonLook(zavoro::services::PermissionStatus::granted, c);
    EXPECT_EQ(granted.title, QStringLiteral("Granted"));
    EXPECT_EQ(granted.text, ui::kit::design::successGreen());
    // A granted permission leaves nothing to ask for, so the button turns into a dimmed label.
    EXPECT_FALSE(granted.clickable);
    EXPECT_DOUBLE_EQ(granted.opacity, 0.8);
    EXPECT_EQ(granted.icon, ui::kit::design::successGreen());

    const auto denied =
        zavoro::ui::workspace::permissionButtonLook(zavoro::services::PermissionStatus::denied, c);
    EXPECT_EQ(denied.title, QStringLiteral("Settings"));
    EXPECT_EQ(denied.text, c.textPrimary);
    EXPECT_EQ(denied.fill, c.backgroundTertiary);
    // Denied stays clickable, because the button then leads to the settings instead of asking
    // again.
    EXPECT_TRUE(denied.clickable);
    EXPECT_EQ(denied.icon, ui::kit::design::errorRed());
}

TEST(RequiredPermissions, OnlyScreenAndAccessibilityCount) {
    using S = zavoro::services::PermissionStatus;
    // The values are positional, and the first two decide: denying the last two changes nothing,
    // while the next two checks show that either of the first two blocks the result even with the
    // other three granted.
    EXPECT_TRUE(
        zavoro::ui::workspace::requiredPermissionsGranted({S::granted, S::granted, S::denied, S::denied}));
    EXPECT_FALSE(
        zavoro::ui::workspace::requiredPermissionsGranted({S::granted, S::denied, S::granted, S::granted}));
    EXPECT_FALSE(
        zavoro::ui::workspace::requiredPermissionsGranted({S::denied, S::granted, S::granted, S::granted}));
    // Default statuses, which a new view holds before its first probe, must not count as granted.
    EXPECT_FALSE(zavoro::ui::workspace::requiredPermissionsGranted({}));
}

struct OnboardingView : ::testing::Test, ThemeFixture {
    // Declared ahead of the service on purpose: members are initialised in order of declaration,
    // and the service's initialiser reads both paths. The empty folders make the camera status and
    // the lack of a settings program the same on every machine.
    QTemporaryDir noCameras, noPrograms;
    zavoro::services::PermissionService permissions{
        zavoro::services::PermissionService::Environment{noCameras.path(), {noPrograms.path()}, {}}};
    zavoro::services::ToastManager toasts;
    // A count, so that a test can tell one completion from two.
    int completed = 0;

    std::unique_ptr<zavoro::ui::workspace::OnboardingPermissionsView> make() {
        auto view = std::make_unique<zavoro::ui::workspace::OnboardingPermissionsView>(
            theme, permissions, toasts, [this] { ++completed; });
        return view;
    }
};

TEST_F(OnboardingView, StartsWithAllowEverywhereThenShowsWhatTheProbesFind) {
    auto view = make();
    // From here to the call of show() no probe has run, so these are the panel's starting values.
    EXPECT_EQ(view->size(), QSize(340, 500));
    EXPECT_EQ(view->continueButton()->title(), QStringLiteral("Grant Required Permissions"));
    EXPECT_FALSE(view->continueButton()->isEnabled());
    EXPECT_EQ(view->statuses(), services::PermissionStatuses{});
    // Each row's button is named by what it does for which permission, as a screen reader reads it.
    using Row = zavoro::ui::workspace::OnboardingPermissionsView::Row;
    const auto nameOf = [&](Row row) {
        QAccessibleInterface* button = QAccessible::queryAccessibleInterface(view->rowButton(row));
        // A missing interface gives an empty name, so the comparison fails with a message instead
        // of crashing on a null pointer.
        return button ? button->text(QAccessible::Name) : QString();
    };
    const std::pair<Row, const char*> rows[] = {{Row::screenRecording, "Allow Screen Recording"},
                                                {Row::accessibility, "Allow Accessibility"},
                                                {Row::camera, "Allow Camera"},
                                                {Row::microphone, "Allow Microphone"}};
    for (const auto& [row, name] : rows)
        EXPECT_EQ(nameOf(row), QString::fromLatin1(name));
    view->show();
    // The camera's result serves as the sign that the probes have answered; its starting value is
    // notDetermined, which no probe returns.
    ASSERT_TRUE(test::waitUntil(
        [&] { return view->statuses().camera != zavoro::services::PermissionStatus::notDetermined; }, 10000));
    // One copy for all the comparisons below, so they judge the same set of results.
    const zavoro::services::PermissionStatuses s = view->statuses();
    // Probes give only granted or denied; a folder without video devices has no camera.
    EXPECT_NE(s.screenRecording, zavoro::services::PermissionStatus::notDetermined);
    EXPECT_NE(s.accessibility, zavoro::services::PermissionStatus::notDetermined);
    EXPECT_EQ(s.camera, zavoro::services::PermissionStatus::denied);
    EXPECT_FALSE(view->rowToolTip(zavoro::ui::workspace::OnboardingPermissionsView::Row::camera).isEmpty())
        << "the probe's problem";
    EXPECT_EQ(nameOf(Row::camera), QStringLiteral("Camera Settings"));
    // Whether the screen can be recorded depends on the machine, so the expected name follows the
    // status that was found.
    EXPECT_EQ(nameOf(Row::screenRecording), s.screenRecording == zavoro::services::PermissionStatus::granted
                                                ? QStringLiteral("Screen Recording Granted")
                                                : QStringLiteral("Screen Recording Settings"));
    EXPECT_EQ(view->continueButton()->isEnabled(), zavoro::ui::workspace::requiredPermissionsGranted(s));
    // Runs only where the machine grants both required permissions; elsewhere the button stays
    // disabled and a click would report nothing.
    if (zavoro::ui::workspace::requiredPermissionsGranted(s)) {
        EXPECT_EQ(view->continueButton()->title(), QStringLiteral("Get Started"));
        QTest::mouseClick(view->continueButton(), Qt::LeftButton);
        QTest::mouseClick(view->continueButton(), Qt::LeftButton);
        // Two clicks give two calls: the view passes each one on and does not disarm itself after
        // the first.
        EXPECT_EQ(completed, 2);
    }
}

TEST_F(OnboardingView, SettingsWithoutASettingsProgramIsAToastAndRefreshForgetsTheCache) {
    auto view = make();
    view->show();
    ASSERT_TRUE(test::waitUntil(
        [&] { return view->statuses().camera == zavoro::services::PermissionStatus::denied; }, 10000));
    // The camera row is denied, so its button tries to open the settings; the program folder is
    // empty, and the failure has to reach the user as an error toast.
    QTest::mouseClick(view->rowButton(zavoro::ui::workspace::OnboardingPermissionsView::Row::camera),
                      Qt::LeftButton);
    ASSERT_TRUE(toasts.currentToast().has_value());
    EXPECT_EQ(toasts.currentToast()->style, zavoro::services::ToastManager::ToastStyle::error);

    // The cache must be full first, or finding it empty after the click would prove nothing.
    ASSERT_TRUE(permissions.cachedAccessibilityStatus().has_value());
    QTest::mouseClick(view->refreshButton(), Qt::LeftButton);
    // Read straight after the click, before the event loop runs: refreshing has to empty the cache
    // at once, and the new probes fill it again later.
    EXPECT_FALSE(permissions.cachedAccessibilityStatus().has_value());
    EXPECT_FALSE(permissions.cachedScreenRecordingStatus().has_value());
    ASSERT_TRUE(test::waitUntil([&] { return permissions.cachedAccessibilityStatus().has_value(); }, 10000));
}

TEST_F(OnboardingView, ThePollNeverHasTwoProbesOut) {
    auto view = make();
    // One millisecond makes the view's own poll collide with the direct calls below.
    view->setPollInterval(1);
    view->show();
    int overlaps = 0;
    for (int i = 0; i < 50; ++i) {
        const bool before = view->isChecking();
        view->checkAllPermissions();
        // A call made while a check is running must leave that check running. If the flag went
        // from true to false across the call, the round is counted as an overlap.
        if (before && !view->isChecking()) ++overlaps;
        // Lets timers fire and results arrive between the calls, so that some rounds meet a
        // running check and others an idle view.
        test::letEventsRunFor(2);
    }
    EXPECT_EQ(overlaps, 0);
    // Turning away extra calls must not starve the probes: a result still has to come through.
    ASSERT_TRUE(test::waitUntil(
        [&] { return view->statuses().camera != zavoro::services::PermissionStatus::notDetermined; }, 10000));
}

TEST_F(OnboardingView, LooksInBothThemes) {
    for (bool dark : {false, true}) {
        // Set before the view is made, so each round builds its view in the theme it is to be
        // painted in.
        setDark(dark);
        auto view = make();
        view->show();
        ASSERT_TRUE(test::waitUntil(
            [&] { return view->statuses().camera != zavoro::services::PermissionStatus::notDetermined; },
            10000));
        // The content has come in: its fade is full and its spring at rest.
        auto* entrance =
            view->findChild<zavoro::ui::kit::SpringAnimation*>(QString(), Qt::FindDirectChildrenOnly);
        // Found by type, as is the spring above, whose search is limited to direct children so
        // that an animation belonging to a nested widget is not taken for the entrance.
        auto* fade = view->findChild<QGraphicsOpacityEffect*>();
        ASSERT_TRUE(entrance && fade);
        // Both have to finish: a picture taken earlier would show the content half faded or out of
        // place.
        ASSERT_TRUE(test::waitUntil(
            [&] { return fade->opacity() == 1.0 && entrance->state() == QAbstractAnimation::Stopped; }));
        const QImage shot = render(*view, Qt::transparent, 2.0);
        // The point lies near the corner, clear of the content, so it shows the bare background of
        // the theme.
        EXPECT_TRUE(
            near(pixelAt(shot, {3, 3}), dark ? zavoro::ui::kit::ThemeColors::dark().backgroundPrimary
                                             : zavoro::ui::kit::ThemeColors::light().backgroundPrimary));
        saveShot(shot,
                 QStringLiteral("onboarding-") + (dark ? QStringLiteral("dark") : QStringLiteral("light")));
    }
}

} // namespace
