// The recording bar's controls offscreen, over the real settings store, device list, theme
// and update service: the forms and menus of the device controls per permission and switch,
// the status controls, the teleprompter menu, the shared hover highlight, the level flames
// over the microphone control, and the bar's items per update state.

#include "services/AppConfig.h"
#include "services/UpdateService.h"
#include "services/WorkspaceRouter.h"
#include "speech/LiveSpeechRecognizer.h"
#include "speech/TeleprompterService.h"
#include "speech/TeleprompterSpeechTracker.h"
#include "support/ScriptedFileChooser.h"
#include "ui/kit/MenuLook.h"
#include "ui/kit/Theme.h"
#include "ui/recording/BarButton.h"
#include "ui/recording/BarFixture.h"
#include "ui/recording/DeviceMenus.h"
#include "ui/recording/FireLevelMeter.h"
#include "ui/recording/FloatingBarView.h"
#include "ui/recording/StatusButtons.h"
#include "ui/recording/TeleprompterMenuButton.h"
#include "ui/teleprompter/RecordingTeleprompterWindowController.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QStyle>
#include <QTest>

using namespace zavoro;
using namespace zavoro::test;

namespace {

// Records callbacks in the order they ran, so one comparison checks which ones fired, how often
// and in what sequence. The functions made by note keep this object's address, so it must stay in
// place for as long as a control may call them.
struct Calls {
    QStringList log;
    // The returned function keeps the pointer and reads the text only when it runs, so what must
    // outlive it; the tests pass string literals, which do.
    std::function<void()> note(const char* what) {
        return [this, what] { log << QString::fromLatin1(what); };
    }
};

} // namespace

// Drives a single control through all its forms with setValues. Because it is never rebuilt, each
// row also proves that the previous form's label, badge and menu are gone, for instance that the
// menu vanishes when a granted state is not in force.
TEST(DeviceMenus, TheCameraControlAsksForAccessSwitchesOnOrOffersItsMenu) {
    BarFixture f;
    ui::recording::BarHover hover;
    Calls calls;
    zavoro::ui::recording::CameraMenuButton camera(
        hover, f.theme,
        {.togglePiP = calls.note("pip"),
         .selectCamera =
             [&](const zavoro::capture::MediaDevice& d) { calls.log << QStringLiteral("select ") + d.id; },
         .disable = calls.note("disable"),
         .requestPermission = calls.note("request"),
         .enable = calls.note("enable")});
    // Names and ids differ on purpose: the menu has to show the name, such as "Desk", while the
    // selection callback has to receive the device with the id "c2".
    const std::vector<zavoro::capture::MediaDevice> two{device("c1", "Front"), device("c2", "Desk")};
    struct Case {
        const char* what;
        // In order: the permission, whether the camera is switched on, whether the preview bubble
        // is shown, the connected cameras, and the id of the selected one.
        zavoro::ui::recording::CameraMenuValues values;
        QString label;
        zavoro::ui::recording::FaceColor colour;
        zavoro::ui::recording::FaceBadge badge;
        QStringList menu; // empty: a button
        // Name of the callback a plain click must reach. It is null in the rows where the control
        // has a menu, and the click is then skipped.
        const char* click;
    };
    // In the menu lines "---" is a separator, "(off)" a disabled item and "[x]" a checked one.
    // With no cameras the heading disappears but the separators on both sides stay, hence two in a
    // row. A selected id that matches no camera checks nothing and adds no item.
    const Case cases[] = {
        {"not asked yet",
         {zavoro::services::PermissionStatus::notDetermined, true, false, two, {}},
         "Allow",
         zavoro::ui::recording::FaceColor::accentPrimary,
         zavoro::ui::recording::FaceBadge::permission,
         {},
         "request"},
        {"refused",
         {zavoro::services::PermissionStatus::denied, true, false, two, {}},
         "Settings",
         zavoro::ui::recording::FaceColor::textSecondary,
         zavoro::ui::recording::FaceBadge::permission,
         {},
         "request"},
        {"switched off",
         {zavoro::services::PermissionStatus::granted, false, false, two, {}},
         "Cam",
         zavoro::ui::recording::FaceColor::textSecondary,
         zavoro::ui::recording::FaceBadge::none,
         {},
         "enable"},
        {"on, bubble hidden",
         {zavoro::services::PermissionStatus::granted, true, false, two, QStringLiteral("c2")},
         "Cam",
         zavoro::ui::recording::FaceColor::accentPrimary,
         zavoro::ui::recording::FaceBadge::none,
         {"Show Camera Preview", "---", "(off) Cameras", "Front", "[x] Desk", "---", "Disable Camera"},
         nullptr},
        {"on, bubble shown, no cameras",
         {zavoro::services::PermissionStatus::granted, true, true, {}, QStringLiteral("c2")},
         "Cam",
         zavoro::ui::recording::FaceColor::accentPrimary,
         zavoro::ui::recording::FaceBadge::none,
         {"Hide Camera Preview", "---", "---", "Disable Camera"},
         nullptr},
        {"a selection no camera has",
         {zavoro::services::PermissionStatus::granted, true, false, two, QStringLiteral("gone")},
         "Cam",
         zavoro::ui::recording::FaceColor::accentPrimary,
         zavoro::ui::recording::FaceBadge::none,
         {"Show Camera Preview", "---", "(off) Cameras", "Front", "Desk", "---", "Disable Camera"},
         nullptr},
    };
    for (const Case& c : cases) {
        camera.setValues(c.values);
        EXPECT_EQ(camera.icon(), QStringLiteral("video")) << c.what;
        EXPECT_EQ(camera.label(), c.label) << c.what;
        EXPECT_EQ(camera.faceColor(), c.colour) << c.what;
        EXPECT_EQ(camera.badge(), c.badge) << c.what;
        // For a control in its button form there is no menu to read, and the expected list is
        // empty.
        EXPECT_EQ(menuLines(camera.menu()), c.menu) << c.what;
        if (c.click) {
            // Emptied for each row so that the comparison also fails if the click reaches a second
            // callback besides the expected one.
            calls.log.clear();
            camera.click();
            EXPECT_EQ(calls.log, QStringList{QString::fromLatin1(c.click)}) << c.what;
        }
    }
    // Without access the control is named after its source, not "Allow" or "Settings" alone.
    camera.setValues({zavoro::services::PermissionStatus::notDetermined, true, false, two, {}});
    EXPECT_EQ(camera.accessibleName(), QStringLiteral("Allow Camera"));
    camera.setValues({zavoro::services::PermissionStatus::denied, true, false, two, {}});
    EXPECT_EQ(camera.accessibleName(), QStringLiteral("Camera Settings"));
    // Back to the granted form, since the items triggered below exist only in the menu. The bubble
    // is hidden here, so the first item reads "Show Camera Preview".
    camera.setValues({zavoro::services::PermissionStatus::granted, true, false, two, {}});
    calls.log.clear();
    triggerItem(camera.menu(), QStringLiteral("Desk"));
    triggerItem(camera.menu(), QStringLiteral("Show Camera Preview"));
    triggerItem(camera.menu(), QStringLiteral("Disable Camera"));
    EXPECT_EQ(calls.log, (QStringList{"select c2", "pip", "disable"}));
}

// Walks the control through refused, switched off and on, then varies only the level and the
// animation switch to find when flames exist and in which colour.
TEST(DeviceMenus, TheMicrophoneControlsFormsAndItsFlamesAboveTheThreshold) {
    BarFixture f;
    ui::recording::BarHover hover;
    QStringList log;
    zavoro::ui::recording::MicrophoneMenuButton mic(
        hover, f.theme,
        {.toggleMic = [&](bool on) { log << (on ? QStringLiteral("on") : QStringLiteral("off")); },
         .selectMic = [&](const zavoro::capture::MediaDevice& d) { log << QStringLiteral("select ") + d.id; },
         .toggleMicAnimation = [&] { log << QStringLiteral("animation"); },
         .requestPermission = [&] { log << QStringLiteral("request"); }});
    const std::vector<zavoro::capture::MediaDevice> mics{device("m1", "Headset")};

    // In order: permission, switched on, level, animation, microphones, selected id. The level of
    // 0.5 with the animation on would light the flames if access were granted, so the missing
    // meter below can only come from the permission.
    mic.setValues({zavoro::services::PermissionStatus::denied, true, 0.5f, true, mics, {}});
    EXPECT_EQ(mic.label(), QStringLiteral("Settings"));
    EXPECT_EQ(mic.accessibleName(), QStringLiteral("Microphone Settings"));
    EXPECT_EQ(mic.badge(), zavoro::ui::recording::FaceBadge::none) << "no badge on the microphone";
    EXPECT_EQ(mic.levelMeter(), nullptr) << "no flames without access";
    // Logged as "request" and checked only after the next click, together with the "on" from the
    // switched-off form.
    mic.click();
    // With access but switched off, the same click has a different meaning: it calls toggleMic
    // with true instead of asking for permission.
    mic.setValues({zavoro::services::PermissionStatus::granted, false, 0, true, mics, {}});
    EXPECT_EQ(mic.icon(), QStringLiteral("mic.slash"));
    EXPECT_EQ(mic.faceColor(), zavoro::ui::recording::FaceColor::textSecondary);
    mic.click();
    EXPECT_EQ(log, (QStringList{"request", "on"}));

    mic.setValues({zavoro::services::PermissionStatus::granted, true, 0, true, mics, QStringLiteral("m1")});
    EXPECT_EQ(menuLines(mic.menu()), (QStringList{"(off) Microphones", "[x] Headset", "---",
                                                  "Disable Mic Animation", "---", "Disable Microphone"}));
    // Without microphones the heading goes but the separator after it stays, so the menu starts
    // with one. The animation item names the opposite of the current state: off here, so it offers
    // "Enable".
    mic.setValues({zavoro::services::PermissionStatus::granted, true, 0, false, {}, QStringLiteral("m1")});
    EXPECT_EQ(menuLines(mic.menu()),
              (QStringList{"---", "Enable Mic Animation", "---", "Disable Microphone"}));
    log.clear();
    // The menu's way of switching off goes through the same toggleMic callback as the click, this
    // time with false.
    triggerItem(mic.menu(), QStringLiteral("Disable Microphone"));
    EXPECT_EQ(log, QStringList{"off"});

    // One step of the meter check. The colour is compared only where flames are expected, so it
    // stays empty in the other rows.
    struct Level {
        float level;
        bool animation;
        bool flames;
        QColor colour;
    };
    const zavoro::ui::kit::ThemeColors& c = f.theme.colors();
    // The limit is exclusive: 0.03 shows nothing and 0.031 already does. Both 0.75 and 0.85 are
    // orange, so the change to red lies above 0.85 and no higher than 0.9. The last row repeats
    // 0.9 with the animation off, where even a loud level must show no flames.
    const Level levels[] = {{0.03f, true, false, {}},
                            {0.031f, true, true, c.accentPrimary},
                            {0.6f, true, true, ui::kit::systemColor(ui::kit::SystemColor::yellow)},
                            {0.75f, true, true, ui::kit::systemColor(ui::kit::SystemColor::orange)},
                            {0.85f, true, true, ui::kit::systemColor(ui::kit::SystemColor::orange)},
                            {0.9f, true, true, ui::kit::systemColor(ui::kit::SystemColor::red)},
                            {0.9f, false, false, {}}};
    for (const Level& l : levels) {
        mic.setValues({zavoro::services::PermissionStatus::granted, true, l.level, l.animation, mics, {}});
        // An assertion that ends the test, because the lines below dereference the meter and would
        // crash if it were missing.
        ASSERT_EQ(mic.levelMeter() != nullptr, l.flames) << l.level;
        if (l.flames) {
            EXPECT_EQ(mic.levelMeter()->color(), l.colour) << l.level;
            // The flames lie over the microphone control, so they must let the mouse through;
            // otherwise they would take the clicks meant for it whenever someone speaks.
            EXPECT_TRUE(mic.levelMeter()->testAttribute(Qt::WA_TransparentForMouseEvents));
        }
    }
}

// Separates what is plugged in from what can be recorded: a device known only from USB may produce
// a hint, but never a selectable item or an enabled start.
TEST(DeviceMenus, TheIPhoneMenuListsOnlyRecordableDevicesAndSaysWhenUsbWaits) {
    BarFixture f;
    ui::recording::BarHover hover;
    QStringList log;
    zavoro::ui::recording::IPhoneMenuButton phone(
        hover, f.theme,
        {.menuOpened = [&] { log << QStringLiteral("opened"); },
         .requestPermission = [&] { log << QStringLiteral("request"); },
         .startRecording = [&] { log << QStringLiteral("start"); },
         .selectDevice =
             [&](const zavoro::capture::MediaDevice& d) { log << QStringLiteral("select ") + d.id; },
         .refreshDevices = [&] { log << QStringLiteral("refresh"); }});
    // The first device must never appear in the list by its name; the second is an ordinary
    // recordable one. The third row holds both, so it shows the filter at work.
    const zavoro::capture::MediaDevice usb = device("usb-only::05ac", "iPhone (USB detected)");
    const zavoro::capture::MediaDevice live = device("cam-9", "Anna's iPhone");
    struct Case {
        const char* what;
        // In order: the permission, the names of the devices seen on USB, the devices themselves,
        // and the id of the selected one.
        zavoro::ui::recording::IPhoneMenuValues values;
        zavoro::ui::recording::FaceColor colour;
        QStringList menu;
    };
    // The hint that the stream is not ready appears only in the first row, where USB reports a
    // phone and nothing can be recorded. In the third row the USB name is there too, but the live
    // device makes the hint needless, enables the start and brightens the control.
    const Case cases[] = {
        {"only a placeholder",
         {zavoro::services::PermissionStatus::granted, {"iPhone"}, {usb}, {}},
         zavoro::ui::recording::FaceColor::textSecondary,
         {"(off) No iPhone/iPad found", "(off) USB connected, capture stream not ready",
          "(off) Start Recording", "---", "---", "Refresh Devices"}},
        {"nothing",
         {zavoro::services::PermissionStatus::granted, {}, {}, {}},
         zavoro::ui::recording::FaceColor::textSecondary,
         {"(off) No iPhone/iPad found", "(off) Start Recording", "---", "---", "Refresh Devices"}},
        {"a device and a placeholder",
         {zavoro::services::PermissionStatus::granted, {"iPhone"}, {usb, live}, QStringLiteral("cam-9")},
         zavoro::ui::recording::FaceColor::textPrimary,
         {"Start Recording", "---", "(off) Recordable iPhone/iPad Devices", "[x] Anna's iPhone", "---",
          "Refresh Devices"}},
    };
    for (const Case& c : cases) {
        phone.setValues(c.values);
        EXPECT_EQ(phone.faceColor(), c.colour) << c.what;
        EXPECT_EQ(menuLines(phone.menu()), c.menu) << c.what;
    }
    // The control still holds the last row's values, the only ones whose menu has this device and
    // an enabled start item.
    triggerItem(phone.menu(), QStringLiteral("Anna's iPhone"));
    triggerItem(phone.menu(), QStringLiteral("Start Recording"));
    triggerItem(phone.menu(), QStringLiteral("Refresh Devices"));
    // The signal is emitted by hand, so the hook for an opening menu is tested without popping one
    // up on screen.
    emit phone.menu()->aboutToShow();
    EXPECT_EQ(log, (QStringList{"select cam-9", "start", "refresh", "opened"}));

    // A recordable device is passed along with the refused permission, so the missing menu is due
    // to the permission and not to an empty list.
    phone.setValues({zavoro::services::PermissionStatus::denied, {}, {live}, {}});
    EXPECT_EQ(phone.label(), QStringLiteral("Settings"));
    EXPECT_EQ(phone.accessibleName(), QStringLiteral("iPhone and iPad Settings"));
    EXPECT_EQ(phone.menu(), nullptr);
    log.clear();
    phone.click();
    EXPECT_EQ(log, QStringList{"request"});
}

// Neither control has a menu: each takes a state, shows it through its icon, colour, badge or
// tooltip, and hands clicks to a callback.
TEST(StatusButtons, SystemSoundAndCameraOnlyShowTheirStateAndTooltip) {
    BarFixture f;
    ui::recording::BarHover hover;
    // Counters instead of a log, because here only the number of calls to each callback matters,
    // not their order.
    int toggles = 0, requests = 0, shows = 0;
    zavoro::ui::recording::SystemAudioButton system(hover, f.theme, [&] { ++toggles; });
    system.setEnabledState(true);
    EXPECT_EQ(system.icon(), QStringLiteral("speaker.wave.2"));
    EXPECT_EQ(system.faceColor(), zavoro::ui::recording::FaceColor::textPrimary);
    EXPECT_EQ(system.toolTip(), QStringLiteral("System audio enabled - click to disable"));
    // The tooltip always pairs the present state with what a click would do, so both halves have
    // to change together with the icon.
    system.setEnabledState(false);
    EXPECT_EQ(system.icon(), QStringLiteral("speaker.slash"));
    EXPECT_EQ(system.faceColor(), zavoro::ui::recording::FaceColor::textTertiary);
    EXPECT_EQ(system.toolTip(), QStringLiteral("System audio disabled - click to enable"));
    system.click();
    EXPECT_EQ(toggles, 1);

    zavoro::ui::recording::SelfieButton selfie(
        hover, f.theme, [&] { ++requests; }, [&] { ++shows; });
    // Not asked and refused look alike on this control, unlike on the camera menu control, where
    // the label tells them apart. Each pass also clicks once, which adds up to the two requests
    // checked below.
    for (zavoro::services::PermissionStatus missing :
         {zavoro::services::PermissionStatus::notDetermined, zavoro::services::PermissionStatus::denied}) {
        selfie.setPermission(missing);
        EXPECT_EQ(selfie.badge(), zavoro::ui::recording::FaceBadge::permission);
        EXPECT_EQ(selfie.toolTip(), QStringLiteral("Camera permission required"));
        selfie.click();
    }
    selfie.setPermission(zavoro::services::PermissionStatus::granted);
    EXPECT_EQ(selfie.badge(), zavoro::ui::recording::FaceBadge::none);
    EXPECT_EQ(selfie.toolTip(), QStringLiteral("Record yourself with camera only"));
    selfie.click();
    // Three clicks in all: two without access and one with it. The exact counts show that no click
    // without access opened the recording, and that the granted one did not ask again.
    EXPECT_EQ(requests, 2);
    EXPECT_EQ(shows, 1);
}

// The control has two forms, decided by whether a script is loaded: a button that picks one, then
// a menu in which picking is just one item.
TEST(TeleprompterMenu, WithoutAScriptItPicksOneAndWithOneItShowsHidesAndChoosesTheMode) {
    BarFixture f;
    ui::recording::BarHover hover;
    QStringList log;
    using Mode = zavoro::ui::teleprompter::RecordingTeleprompterPresentationMode;
    zavoro::ui::recording::TeleprompterMenuButton menu(
        hover, f.theme,
        {.pickScript = [&] { log << QStringLiteral("pick"); },
         .toggleVisibility = [&] { log << QStringLiteral("toggle"); },
         .setMode = [&](Mode m) { log << rawValue(m); }});
    // In order: whether there is a script, whether the teleprompter is visible, and the current
    // mode.
    menu.setValues({false, false, Mode::window});
    EXPECT_EQ(menu.menu(), nullptr) << "the first click opens the picker, not a menu";
    EXPECT_EQ(menu.faceColor(), zavoro::ui::recording::FaceColor::textSecondary);
    menu.click();
    menu.setValues({true, true, Mode::window});
    EXPECT_EQ(menu.faceColor(), zavoro::ui::recording::FaceColor::textPrimary);
    EXPECT_EQ(menuLines(menu.menu()),
              (QStringList{"Hide", "---", "Select Script", "---", "[x] Window Mode", "Dynamic Island"}));
    // The script stays loaded while the teleprompter is hidden, so the control keeps its menu and
    // only the first item changes, from "Hide" to "Show".
    menu.setValues({true, false, Mode::island});
    EXPECT_EQ(menuLines(menu.menu()),
              (QStringList{"Show", "---", "Select Script", "---", "Window Mode", "[x] Dynamic Island"}));
    triggerItem(menu.menu(), QStringLiteral("Show"));
    triggerItem(menu.menu(), QStringLiteral("Window Mode"));
    triggerItem(menu.menu(), QStringLiteral("Select Script"));
    // The first "pick" comes from the plain click before any script was loaded, the last one from
    // the menu item; both forms use the same callback.
    EXPECT_EQ(log, (QStringList{"pick", "toggle", "window", "pick"}));
}

// Enter and leave events of neighbouring controls can arrive in either order. The test sends both
// orders by hand and requires the same end state: the control entered last is the hovered one.
TEST(BarHoverHighlight, OneHighlightGlidesToTheLastEnteredControlInEitherOrder) {
    BarFixture f;
    QWidget bar;
    bar.resize(300, 72);
    ui::recording::BarHover hover;
    // Created before the two buttons, so by Qt's stacking of siblings it lies beneath them and
    // does not cover their faces.
    zavoro::ui::recording::HoverHighlight highlight(f.theme, &bar);
    ui::recording::BarButton a(QStringLiteral("a"), hover, f.theme, &bar),
        b(QStringLiteral("b"), hover, f.theme, &bar);
    a.move(16, 12);
    b.move(72, 12);
    // Plays the bar's part in joining the two: the hover state knows only ids, the highlight only
    // rectangles. An id that belongs to neither button, or none at all, gives no rectangle and so
    // hides the highlight.
    QObject::connect(&hover, &ui::recording::BarHover::hoveredIdChanged, &bar, [&] {
        ui::recording::BarButton* target = hover.hoveredId() == QStringLiteral("a")   ? &a
                                           : hover.hoveredId() == QStringLiteral("b") ? &b
                                                                                      : nullptr;
        // The button's geometry is relative to its parent, which is also the highlight's parent,
        // so the rectangle needs no conversion.
        highlight.moveTo(target ? std::optional<QRect>(target->geometry()) : std::nullopt);
    });
    bar.show();

    int changes = 0;
    // Counts the notifications separately from the connection above, to show later that a repeated
    // entry sends none.
    QObject::connect(&hover, &ui::recording::BarHover::hoveredIdChanged, [&] { ++changes; });
    // Events are sent straight to the widgets, so the order is exactly the one written here and
    // does not depend on a real pointer.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&a, &enter);
    EXPECT_TRUE(highlight.isVisible());
    // The first entry has no earlier place to glide from, so the highlight must stand at A at
    // once; no waiting is allowed here.
    EXPECT_EQ(highlight.shownRect(), QRectF(a.geometry()));
    // B's entry reported before A's exit: the id ends as B and the highlight never vanishes.
    QApplication::sendEvent(&b, &enter);
    QApplication::sendEvent(&a, &leave);
    // A's late exit must not clear an id that now belongs to B. If a leaving control cleared it
    // unconditionally, nothing would be hovered here although the pointer is on B.
    EXPECT_EQ(hover.hoveredId(), QStringLiteral("b"));
    EXPECT_TRUE(highlight.isVisible());
    EXPECT_TRUE(b.isHovered());
    EXPECT_FALSE(a.isHovered());
    // The move from A to B is animated, so the rectangle is reached only after events have run;
    // the limit of three seconds keeps a stuck animation from hanging the test.
    ASSERT_TRUE(waitUntil([&] { return highlight.shownRect() == QRectF(b.geometry()); }, 3000))
        << "the highlight glides to B";
    // Entering the hovered control again changes nothing.
    const int before = changes;
    QApplication::sendEvent(&b, &enter);
    EXPECT_EQ(changes, before);
    // A's exit first, then B's entry: B again.
    QApplication::sendEvent(&b, &leave);
    // A takes the hover only briefly, so that B is entered from another control in the opposite
    // order: exit first, entry second.
    QApplication::sendEvent(&a, &enter);
    QApplication::sendEvent(&a, &leave);
    QApplication::sendEvent(&b, &enter);
    EXPECT_EQ(hover.hoveredId(), QStringLiteral("b"));
    // Leaving the bar from B: nothing is hovered and the highlight is gone.
    hover.leftBar();
    EXPECT_EQ(hover.hoveredId(), std::nullopt);
    EXPECT_FALSE(highlight.isVisible());
    // The id is cleared at once, but the button's own hover look fades, so its progress is awaited
    // rather than read directly.
    ASSERT_TRUE(waitUntil([&] { return b.hoverProgress() == 0; }, 3000)) << "B returns to rest";
}

namespace {

// A complete bar over the fixture, with its outgoing actions written to a list. The bar is
// declared after the fixture and the update service, so it is destroyed before them and its
// pointer to the service stays valid. The callbacks capture this object, so it must not be moved.
struct BarHarness {
    BarFixture f;
    QTemporaryDir root;
    std::unique_ptr<zavoro::services::UpdateService> updates;
    core::TimerScheduler timers;
    std::unique_ptr<zavoro::ui::recording::FloatingBarView> bar;
    QStringList actions;

    explicit BarHarness(bool withUpdates = true) {
        // Without updates the service pointer stays null and the bar has to work without one;
        // tests that do not concern updates use that form.
        if (withUpdates) {
            QFile config(root.filePath("config.json"));
            config.open(QIODevice::WriteOnly);
            // The server setting names the local machine, so no outside service is involved. The
            // version is below the 1.3.0 that a test later announces as available.
            config.write(R"({"SUPABASE_URL": "http://127.0.0.1:9", "CFBundleShortVersionString": "1.2.0"})");
            // Closing writes out the buffered text. It has to happen before the configuration is
            // built from this path, or the file could still be empty when read.
            config.close();
            updates = std::make_unique<zavoro::services::UpdateService>(
                zavoro::services::AppConfig(QStringList{root.filePath("config.json")}),
                zavoro::services::UpdateService::Options{});
        }
        zavoro::ui::recording::FloatingBarServices s{f.settings,     f.theme,       f.devices,
                                                     f.levelMonitor, f.permissions, f.scheduler};
        s.updates = updates.get();
        zavoro::ui::recording::FloatingBarActions a;
        auto note = [this](const char* what) {
            return [this, what] { actions << QString::fromLatin1(what); };
        };
        a.showDisplaySelection = note("display");
        a.showWindowSelection = note("window");
        a.showAreaSelection = note("area");
        a.showSelfieRecording = note("selfie");
        a.openLibrary = note("library");
        a.openSettings = note("settings");
        a.close = note("close");
        // The flag tells the first showing from later ones, and the two are logged under different
        // names so that a test can tell them apart.
        a.shown = [this](bool first) {
            actions << (first ? QStringLiteral("first shown") : QStringLiteral("shown"));
        };
        a.appeared = note("appeared");
        bar = std::make_unique<zavoro::ui::recording::FloatingBarView>(std::move(s), std::move(a));
    }
};

} // namespace

// Sets the update states directly on the service, so the bar's reaction is tested without any
// download, and compares the whole item list each time to catch a moved or lost neighbour.
TEST(FloatingBar, ShowsFourteenItemsAndTheUpdateControlOnlyWhileAnUpdateIsUnderWay) {
    BarHarness h;
    // The bars stand for the dividers and count among the fourteen: twelve controls and two
    // dividers.
    const QStringList fourteen{"camera",   "mic",        "system", "|", "display", "window",
                               "area",     "cameraOnly", "iphone", "|", "library", "teleprompter_menu",
                               "settings", "close"};
    EXPECT_EQ(h.bar->shownItems(), fourteen);
    EXPECT_EQ(h.bar->sizeHint(), QSize(714, 72));
    zavoro::services::UpdateInfo info;
    info.version = QStringLiteral("1.3.0");
    h.updates->setState(zavoro::services::UpdateState::available(info));
    QStringList fifteen = fourteen;
    // Index 11 is just after "library", which is at 10, so "teleprompter_menu" moves to 12 and the
    // update control stands between them.
    fifteen.insert(11, QStringLiteral("update"));
    EXPECT_EQ(h.bar->shownItems(), fifteen);
    // Fetched once and used again after the state changes to downloading, so the control must be
    // updated in place and not replaced while the update goes on.
    ui::recording::BarButton* update = h.bar->control(QStringLiteral("update"));
    EXPECT_EQ(update->badge(), zavoro::ui::recording::FaceBadge::redDot);
    EXPECT_EQ(update->toolTip(), QStringLiteral("Update available - Click to download"));
    h.updates->setState(zavoro::services::UpdateState::downloading(0.5));
    EXPECT_EQ(h.bar->shownItems(), fifteen);
    EXPECT_EQ(update->badge(), zavoro::ui::recording::FaceBadge::none);
    EXPECT_EQ(update->label(), QStringLiteral("Updating"));
    // The first of these takes the control away after the download state, and the others must not
    // bring it back. A failure counts as no update under way, so it hides the control too.
    for (const zavoro::services::UpdateState& s :
         {zavoro::services::UpdateState::idle(), zavoro::services::UpdateState::checking(),
          zavoro::services::UpdateState::upToDate(),
          zavoro::services::UpdateState::error(QStringLiteral("x"))}) {
        h.updates->setState(s);
        EXPECT_EQ(h.bar->shownItems(), fourteen);
    }
}

TEST(FloatingBar, TheSourceAndWindowButtonsHandOverAndSystemSoundIsStored) {
    BarHarness h(false);
    // One click each, in bar order. Comparing the full list afterwards shows that every button
    // calls its own action exactly once and none calls a neighbour's.
    for (const char* id : {"display", "window", "area", "library", "settings", "close"})
        h.bar->control(QString::fromLatin1(id))->click();
    EXPECT_EQ(h.actions, (QStringList{"display", "window", "area", "library", "settings", "close"}));

    // Pins the starting value, because the click only flips it: the checks below mean something
    // only if it was off before.
    EXPECT_FALSE(h.f.settings.recordSystemAudio());
    h.bar->control(QStringLiteral("system"))->click();
    EXPECT_TRUE(h.f.settings.recordSystemAudio());
    // Checks the stored value as well as the settings object, so a change kept only in memory
    // would fail here.
    EXPECT_EQ(h.f.defaults.boolValue("recordSystemAudio"), true);
    EXPECT_EQ(h.bar->control(QStringLiteral("system"))->icon(), QStringLiteral("speaker.wave.2"));
}

// Time in the fixture's scheduler moves only through advance, so the half second is tested exactly
// and without waiting for it.
TEST(FloatingBar, RunsItsStartUpHalfASecondAfterItFirstShowsAndTellsTheApplication) {
    BarHarness h(false);
    h.bar->show();
    EXPECT_EQ(h.actions, QStringList{"first shown"});
    EXPECT_FALSE(h.bar->isAppeared());
    h.f.scheduler.advance(0.49);
    EXPECT_FALSE(h.bar->isAppeared());
    // Brings the total to 0.51 seconds, just past the limit, after 0.49 was shown to be too early.
    h.f.scheduler.advance(0.02);
    // The statuses follow the machine: a sound server with a source, and no camera device.
    EXPECT_EQ(h.bar->microphoneStatus(), h.f.permissions.checkMicrophonePermission());
    // Compared with the permission service's own answer and not with a fixed value, so the test
    // holds whatever devices the machine has.
    EXPECT_EQ(h.bar->cameraStatus(), h.f.permissions.checkCameraPermission());
    // The scheduler has passed the limit, but the start-up may still need the event loop to
    // finish, so its end is awaited.
    ASSERT_TRUE(waitUntil([&] { return h.bar->isAppeared(); }));
    EXPECT_EQ(h.actions, (QStringList{"first shown", "appeared"}));
    // Shown again, the start-up does not run again.
    h.bar->hide();
    h.bar->show();
    // Well past the half second, and the events get time to run as well, so a second start-up
    // would have left another "appeared" in the list.
    h.f.scheduler.advance(1);
    letEventsRunFor(100);
    EXPECT_EQ(h.actions, (QStringList{"first shown", "appeared", "shown"}));
}

// Follows one script from the click through the import to the panel, with the real teleprompter
// service and panel behind the bar; only the file choice is scripted.
TEST(FloatingBar, APickedScriptTurnsTheTeleprompterControlIntoItsMenuAndEnablesThePanel) {
    BarFixture f;
    const QString script = f.home.path() + QStringLiteral("/Talk.txt");
    {
        // The inner scope closes the file, so its text is on disk before the import reads it.
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Hello there. This is the script.");
    }
    ScriptedFileChooser chooser(script);
    // Speech following is never started here; the recogniser is the real one.
    auto tracker = std::make_unique<speech::TeleprompterSpeechTracker>(
        [](const QString& locale) { return speech::makeSphinxLiveRecognizer(locale); },
        speech::SpeechPermissions{[](std::function<void(bool)> done) { done(false); }, {}});
    speech::TeleprompterService teleprompter(f.settings, f.defaults, std::move(tracker), f.scheduler);
    zavoro::ui::teleprompter::RecordingTeleprompterWindowController panel(f.defaults, teleprompter);
    zavoro::ui::recording::FloatingBarServices s{f.settings,     f.theme,       f.devices,
                                                 f.levelMonitor, f.permissions, f.scheduler};
    // Plain pointers: the service, the panel and the chooser are all declared before the bar, so
    // they are destroyed after it.
    s.teleprompter = &teleprompter;
    s.teleprompterPanel = &panel;
    s.scriptChooser = &chooser;
    zavoro::ui::recording::FloatingBarView bar(std::move(s), {});
    // The same control is kept throughout, since it changes its form in place: a button now, a
    // pull-down menu after the import.
    ui::recording::BarButton* control = bar.control(QStringLiteral("teleprompter_menu"));
    ASSERT_FALSE(control->isPullDown());

    control->click();
    ASSERT_TRUE(waitUntil([&] { return control->isPullDown(); })) << "the import ends in the menu form";
    EXPECT_TRUE(teleprompter.isVisible());
    // Nothing but the pick was clicked, so making the teleprompter visible and enabling the panel
    // must both follow from the import itself.
    EXPECT_TRUE(panel.isEnabled());
    EXPECT_TRUE(panel.isPanelShown());
    EXPECT_EQ(menuLines(control->menu()).first(), QStringLiteral("Hide"));

    // The menu is asked for again before each item, because its text follows the state: after
    // "Hide" the same place offers "Show".
    triggerItem(control->menu(), QStringLiteral("Hide"));
    EXPECT_FALSE(teleprompter.isVisible());
    EXPECT_FALSE(panel.isPanelShown());
    triggerItem(control->menu(), QStringLiteral("Show"));
    EXPECT_TRUE(panel.isPanelShown());
    triggerItem(control->menu(), QStringLiteral("Dynamic Island"));
    // The mode is stored as its raw text under the panel's key, so the choice is not just held in
    // the menu.
    EXPECT_EQ(f.defaults.stringValue(
                  zavoro::ui::teleprompter::RecordingTeleprompterWindowController::presentationModeKey),
              "island");
    EXPECT_EQ(menuLines(control->menu()).last(), QStringLiteral("[x] Dynamic Island"));
}

// The harness is used here for its update service. Its own bar hears the same signal but was given
// no router and logs to another list, so the results below belong to the second bar alone.
TEST(FloatingBar, AnUpdateNowOpensTheSettingsOnTheAboutSection) {
    BarHarness h;
    zavoro::services::WorkspaceRouter router;
    zavoro::ui::recording::FloatingBarServices s{h.f.settings,     h.f.theme,       h.f.devices,
                                                 h.f.levelMonitor, h.f.permissions, h.f.scheduler};
    s.updates = h.updates.get();
    s.router = &router;
    QStringList opened;
    zavoro::ui::recording::FloatingBarActions a;
    a.openSettings = [&] { opened << QStringLiteral("settings"); };
    zavoro::ui::recording::FloatingBarView bar(std::move(s), std::move(a));
    // Emitted by hand in place of the user's choice to update now; the bar must then both select
    // the section and open the settings, and open them only once.
    emit h.updates->openAboutForUpdate();
    EXPECT_EQ(router.selectedSettingsSection(), zavoro::services::SettingsSection::about);
    EXPECT_EQ(opened, QStringList{"settings"});
}

// On a machine without a camera and without a settings program, each camera source says why
// nothing starts when it is clicked, instead of doing nothing.
TEST(FloatingBar, CameraSourcesWithoutACameraSayWhyNothingStarts) {
    BarFixture f;
    QTemporaryDir noCameras, noPrograms;
    zavoro::services::PermissionService::Environment env;
    // Both searches are pointed at empty folders, so the outcome is the same on a machine that
    // does have a camera or a settings program.
    env.cameraDeviceFolder = noCameras.path();
    env.settingsSearchPaths = {noPrograms.path()};
    zavoro::services::PermissionService permissions(env);
    // The service built above takes the place of the fixture's permissions; the rest still comes
    // from the fixture.
    zavoro::ui::recording::FloatingBarServices s{f.settings,     f.theme,     f.devices,
                                                 f.levelMonitor, permissions, f.scheduler};
    QStringList told;
    zavoro::ui::recording::FloatingBarActions a;
    a.tell = [&](const QString& message) { told << message; };
    // Puts its own line in the same list, so a recording window that opened despite the missing
    // camera would break the comparison with the single message.
    a.showSelfieRecording = [&] { told << QStringLiteral("the camera-only window opened"); };
    zavoro::ui::recording::FloatingBarView bar(std::move(s), std::move(a));
    bar.show();
    const QString camera =
        QStringLiteral("Camera is not available: No camera is connected (no video device was found)");
    // The iPhone's control says what this system cannot do rather than what a camera needs.
    const QString iPhone = QStringLiteral("An iPhone's or iPad's screen cannot be recorded on this system: "
                                          "connected ones are listed, but not captured.");
    const std::pair<const char*, QString> cases[] = {
        {"camera", camera}, {"cameraOnly", camera}, {"iphone", iPhone}};
    // The list is emptied for each control, and exactly one message is expected. The checks do not
    // end the test, so one silent control does not hide the results of the others.
    for (const auto& [id, expected] : cases) {
        told.clear();
        bar.control(QString::fromLatin1(id))->click();
        EXPECT_TRUE(waitUntil([&] { return !told.isEmpty(); })) << id << " said nothing";
        EXPECT_EQ(told, QStringList{expected}) << id;
    }
    // Every device and source control says what it is when the pointer rests on it, and the
    // camera sources that there is no camera.
    for (const char* id : {"camera", "mic", "system", "display", "cameraOnly", "iphone", "teleprompter_menu"})
        EXPECT_FALSE(bar.control(QString::fromLatin1(id))->toolTip().isEmpty()) << id;
    // The tooltip gives only the reason, without the "Camera is not available:" that the message
    // after a click puts before it.
    for (const char* id : {"camera", "cameraOnly"})
        EXPECT_EQ(bar.control(QString::fromLatin1(id))->toolTip(),
                  QStringLiteral("No camera is connected (no video device was found)"))
            << id;
}

// The bar's menus are drawn in the kit's menu look: the current teleprompter mode, and only it,
// carries a check mark in the trailing column, in light and dark.
TEST(TeleprompterMenu, TheCurrentModeCarriesTheKitsTrailingCheckMark) {
    BarFixture f;
    ui::recording::BarHover hover;
    // The menu look is set for the whole application, so the style in use is remembered here and
    // put back at the end for the tests that follow.
    const QString before = QApplication::style()->name();
    using Mode = zavoro::ui::teleprompter::RecordingTeleprompterPresentationMode;
    for (const zavoro::ui::kit::ThemeMode theme :
         {zavoro::ui::kit::ThemeMode::light, zavoro::ui::kit::ThemeMode::dark}) {
        f.theme.setThemeMode(theme);
        ui::kit::followThemeInMenus(f.theme);
        const zavoro::ui::kit::ThemeColors& c = f.theme.colors();
        for (const Mode mode : {Mode::window, Mode::island}) {
            // A new button for each theme and mode, so no drawing can carry over from the previous
            // one. It gets no callbacks because nothing is clicked.
            zavoro::ui::recording::TeleprompterMenuButton button(hover, f.theme, {});
            button.setValues({true, true, mode});
            QMenu* menu = button.menu();
            ASSERT_TRUE(menu);
            // Applies the style before the size is asked for; an unpolished menu could report a
            // size that does not match how it is drawn.
            menu->ensurePolished();
            // The menu is never popped up, so nothing else gives it its proper size before it is
            // drawn into an image.
            menu->resize(menu->sizeHint());
            const QImage drawn = menu->grab().toImage();
            keepShot(drawn, QStringLiteral("teleprompter-menu-%1-%2")
                                .arg(theme == zavoro::ui::kit::ThemeMode::dark ? "dark" : "light")
                                .arg(mode == Mode::window ? "window" : "island"));
            for (QAction* a : menu->actions()) {
                if (a->text() != QStringLiteral("Window Mode") &&
                    a->text() != QStringLiteral("Dynamic Island"))
                    continue;
                const QRect row = menu->actionGeometry(a);
                // The column of the check mark: 12 pixels wide, near the row's right edge, with 4
                // pixels cut off at top and bottom. With the row's right edge at 199 it covers 179
                // to 190. These are widget coordinates used as image pixels, which agree at a
                // device pixel ratio of 1.
                const QRect trailing(row.right() - 8 - 12, row.top() + 4, 12, row.height() - 8);
                int marked = 0;
                // The bounds are inclusive because QRect's bottom and right name the last row and
                // column inside the rectangle.
                for (int y = trailing.top(); y <= trailing.bottom(); ++y)
                    for (int x = trailing.left(); x <= trailing.right(); ++x) {
                        const QColor p = drawn.pixelColor(x, y), b = c.backgroundSecondary;
                        // The sum of the differences in red, green and blue, from 0 for the plain
                        // background up to 765.
                        const int d = std::abs(p.red() - b.red()) + std::abs(p.green() - b.green()) +
                                      std::abs(p.blue() - b.blue());
                        // Only a clear difference counts. On a background of 30, 30, 30 a pixel of
                        // 60, 60, 60 gives exactly 90 and is ignored, while 61, 60, 60 gives 91
                        // and counts, so faint smoothing at edges is not taken for a mark.
                        if (d > 90) ++marked;
                    }
                // Compares two yes-or-no answers, so it also holds for the other row: in island
                // mode "Dynamic Island" gives false on both sides, which makes it the current one.
                const bool current = (a->text() == QStringLiteral("Window Mode")) == (mode == Mode::window);
                // A mark needs at least seven pixels, so a stray dot is not enough, whereas the
                // row not chosen must have none at all.
                if (current)
                    EXPECT_GT(marked, 6) << a->text().toStdString() << ": no check mark";
                else
                    EXPECT_EQ(marked, 0) << a->text().toStdString() << ": a mark on a mode not chosen";
            }
        }
        // A palette for menus belongs to the application and outlasts the widgets drawn here, so a
        // default one is set at the end of each theme's round.
        QApplication::setPalette(QPalette(), "QMenu");
    }
    QApplication::setStyle(before);
}
