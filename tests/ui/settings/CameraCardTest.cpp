// The camera card over a real settings store and device manager in a temporary XDG home: the
// preview's geometry, the device entries and the label texts as tables; each control writing its
// key with its JSON type into preferences.json; fallbacks shown without a rewrite; rows following
// the switch and the shape; renders of the card in both themes at scale 1 and 2. No camera exists
// here: the camera lists are the real manager's empty one or a stand-in list.

#include "ui/settings/CameraCard.h"
#include "capture/DeviceManager.h"
#include "core/UserDefaults.h"
#include "services/AppSettingsStore.h"
#include "support/StoredPreferences.h"
#include "support/TempDir.h"
#include "ui/kit/DropdownSelector.h"
#include "ui/kit/NumpadPositionPicker.h"
#include "ui/kit/SelectionChip.h"
#include "ui/kit/Style.h"
#include "ui/kit/Switch.h"
#include "ui/kit/ThemeManager.h"
#include "ui/kit/ValueSlider.h"
#include "ui/settings/CameraOverlayPreview.h"
#include "ui/settings/CameraShapePicker.h"
#include "ui/settings/DevicePicker.h"

#include <QAction>
#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace zavoro;
using namespace zavoro::ui::settings;

namespace {

// The stored preferences as a Qt object, enough for presence, booleans and strings. For numbers
// use storedText(), since Qt's JSON values do not keep 2 and 2.0 apart.
QJsonObject preferences() {
    return test::storedPreferences();
}

// One key's value in preferences.json as JSON text, its type shown: 20000000 (an integer),
// 1.5 or 2.0 (a real number), "mobile", false; empty when the key is absent.
QString storedText(const char* key) {
    QFile f(zavoro::core::UserDefaults::defaultFilePath());
    if (!f.open(QIODevice::ReadOnly)) return {};
    // With exceptions switched off, text that does not parse gives a discarded value, which is no
    // object and ends in the empty string. nlohmann keeps integers and real numbers apart, so
    // dump() writes 2.0 for a real two and 2 for an integer.
    const nlohmann::json j = nlohmann::json::parse(f.readAll().toStdString(), nullptr, false);
    if (!j.is_object() || !j.contains(key)) return {};
    return QString::fromStdString(j.at(key).dump());
}

// The order of the members is part of the setup: the temporary home, the reset of the shared
// defaults, then what reads them. The card comes last and so is destroyed before the theme,
// settings and devices it refers to. A test may change `settings` and `standInCameras` before
// open() to choose what the card starts with.
struct Camera {
    test::ScopedXdgHome home;
    bool reset =
        (zavoro::core::UserDefaults::resetStandard(zavoro::core::UserDefaults::defaultFilePath()), true);
    zavoro::ui::kit::ThemeManager theme{zavoro::core::UserDefaults::standard(),
                                        QDBusConnection(QStringLiteral("none"))};
    zavoro::services::AppSettingsStore settings{zavoro::core::UserDefaults::standard()};
    QTemporaryDir devDir;
    // Stands in for the V4L2 list (no camera device exists here); empty: the real scan.
    std::optional<std::vector<capture::MediaDevice>> standInCameras;
    std::unique_ptr<zavoro::capture::DeviceManager> devices;
    std::unique_ptr<CameraCard> card;

    // Points the device manager at an empty folder in place of the system's, so that the real scan
    // finds no camera on any machine. Microphones are an empty list and the camera permission
    // counts as given.
    void makeDevices() {
        zavoro::capture::DeviceManager::Environment env;
        QDir().mkpath(devDir.filePath("dev"));
        env.deviceFolder = devDir.filePath("dev");
        env.usbRoot = devDir.filePath("usb");
        if (standInCameras) env.listCameras = [this] { return *standInCameras; };
        env.listMicrophones = [] { return std::vector<zavoro::capture::MediaDevice>{}; };
        env.videoAuthorized = [] { return true; };
        devices =
            std::make_unique<zavoro::capture::DeviceManager>(zavoro::core::UserDefaults::standard(), env);
        refresh();
    }
    // Returns when the scan is over, so a caller can look at the new list straight away.
    void refresh() {
        QFuture<void> scan = devices->refreshDevices();
        test::waitUntil([&] { return scan.isFinished(); });
    }
    // Makes the devices if the test has not done so and shows a card at its preferred height.
    // Settings made before this call are the card's first values; later ones must reach it through
    // its connections.
    void open(int width = 480) {
        if (!devices) makeDevices();
        card = std::make_unique<CameraCard>(theme, settings, *devices);
        card->resize(width, card->sizeHint().height());
        card->show();
        QCoreApplication::processEvents();
    }
    // Clicks the switch, so it flips the state: the first call on a default card turns the camera
    // on, a second one turns it off.
    void enable() { QTest::mouseClick(card->enableToggle()->toggle(), Qt::LeftButton); }
};

// `index` counts the chips from 0 in the order they are shown.
void click(ui::kit::SelectionChipGroup* group, int index) {
    QTest::mouseClick(group->chips().at(size_t(index)), Qt::LeftButton);
}

// The texts in menu order, with a subtitle joined to its title where the entry has one.
QStringList menuTexts(ui::kit::SimpleDropdownSelector* dropdown) {
    QStringList out;
    for (QAction* a : dropdown->menu()->actions())
        out << a->text();
    return out;
}

} // namespace

// The last argument, 28, is the picture's height at scale 1, and the width follows from the shape.
// Mobile at scale 3 is 28 × 3 = 84 high and 84 × 9 / 16 = 47.25 wide. Positions are laid out like
// a keypad, 7 at the top left and 3 at the bottom right, 10 points from the panel's edges.
TEST(CameraCardRules, PreviewPictureSizeShapeAndPlace) {
    const QSizeF panel(280, 157.5);
    struct Case {
        const char* shape;
        double scale, radius;
        int position;
        QRectF rect;
        double corner;
        bool circle;
    };
    // 84 points high gives about 149.33 wide, so in the middle of the 280-point panel the left
    // edge is at about 65.33.
    const double fw = 16.0 * 84 / 9; // fullscreen at scale 3
    // The corner is 0.15 of the radius setting whatever the scale: 30 gives 4.5 at scale 1 and at
    // scale 3, 50 gives 7.5. For a circle it is half the side, 14 at scale 1 and 28 at scale 2.
    const Case cases[] = {
        // The defaults: a 28-point square in the bottom-right corner, 10 points in.
        {"square", 1, 30, 3, {280 - 10 - 28, 157.5 - 10 - 28, 28, 28}, 4.5, false},
        {"mobile", 3, 30, 7, {10, 10, 47.25, 84}, 4.5, false},
        {"fullscreen", 3, 30, 5, {(280 - fw) / 2, (157.5 - 84) / 2, fw, 84}, 4.5, false},
        {"4x3", 2, 0, 1, {10, 157.5 - 10 - 56, 56.0 * 4 / 3, 56}, 0, false},
        {"4x3", 1, 50, 8, {(280 - 28.0 * 4 / 3) / 2, 10, 28.0 * 4 / 3, 28}, 7.5, false},
        // A circle takes no radius; a text naming no shape is a circle too.
        {"circle", 1, 30, 6, {280 - 10 - 28, (157.5 - 28) / 2, 28, 28}, 14, true},
        {"Circle", 2, 30, 4, {10, (157.5 - 56) / 2, 56, 56}, 28, true},
        {"", 1, 30, 9, {280 - 10 - 28, 10, 28, 28}, 14, true},
        // Positions off the keypad sit where 3 does.
        {"square", 1, 30, 0, {242, 119.5, 28, 28}, 4.5, false},
        {"square", 1, 30, 10, {242, 119.5, 28, 28}, 4.5, false},
    };
    for (const Case& c : cases) {
        // The sizes go through divisions by 9 and 3, so the checks below allow for rounding in the
        // last digits.
        const CameraPreviewPicture p =
            cameraPreviewPicture(QString::fromLatin1(c.shape), c.scale, c.radius, c.position, panel, 28);
        const std::string what = std::string(c.shape) + " at " + std::to_string(c.position);
        EXPECT_NEAR(p.rect.x(), c.rect.x(), 1e-9) << what;
        EXPECT_NEAR(p.rect.y(), c.rect.y(), 1e-9) << what;
        EXPECT_NEAR(p.rect.width(), c.rect.width(), 1e-9) << what;
        EXPECT_NEAR(p.rect.height(), c.rect.height(), 1e-9) << what;
        EXPECT_NEAR(p.cornerRadius, c.corner, 1e-9) << what;
        EXPECT_EQ(p.circle, c.circle) << what;
    }
    // Fullscreen at scale 3 still fits inside the panel with its margin.
    EXPECT_LE(cameraPreviewPicture("fullscreen", 3, 30, 3, panel, 28).rect.left(), 280 - 10 - 149.33);
}

TEST(CameraCardRules, GridShapeIconsAndTexts) {
    // Lines stand 28 points apart from 0 on, the vertical ones first. In a 60 × 30 area that makes
    // three vertical and two horizontal lines, so index 2 is the last vertical and index 4 the
    // last horizontal.
    const std::vector<QLineF> lines = gridPatternLines({60, 30});
    // x = 0, 28, 56 and y = 0, 28, each across the whole size.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[2], QLineF(56, 0, 56, 30));
    EXPECT_EQ(lines[4], QLineF(0, 28, 60, 28));
    EXPECT_TRUE(gridPatternLines({0, 0}).empty());
    EXPECT_EQ(gridPatternLines({0, 29}).size(), 2u); // no width: only the two horizontal lines

    const QRectF frame(0, 0, 36, 28);
    QStringList names;
    std::vector<QSizeF> icons;
    for (const CameraShapeLook& look : cameraShapeLooks()) {
        names << QString::fromLatin1(look.name) + QLatin1Char(' ') + QString::fromLatin1(look.aspectLabel);
        icons.push_back(cameraShapeIconRect(look, frame).size());
    }
    EXPECT_EQ(names, QStringList({"Circle 1:1", "Fullscreen 16:9", "Square 1:1", "Mobile 9:16", "Post 4:3"}));
    // Each icon keeps its shape's proportions: 28 wide at 16:9 is 15.75 high, 14 wide at 9:16 is
    // about 24.89 high, and 18 wide at 4:3 is 13.5 high.
    const QSizeF expected[] = {{18, 18}, {28, 15.75}, {18, 18}, {14, 14 * 16.0 / 9}, {18, 13.5}};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_NEAR(icons[i].width(), expected[i].width(), 1e-9) << i;
        EXPECT_NEAR(icons[i].height(), expected[i].height(), 1e-9) << i;
    }
    EXPECT_EQ(cameraShapeIconRect(cameraShapeLooks()[1], frame).center(), frame.center());

    // The scale is rounded to one decimal, so 2.96 shows as 3.0x.
    for (const auto& [value, text] : {std::pair{1.0, "1.0x"}, {1.5, "1.5x"}, {2.96, "3.0x"}, {3.0, "3.0x"}})
        EXPECT_EQ(cameraScaleText(value), QLatin1String(text)) << value;
    // Unlike the scale, the radius drops its fraction towards zero: 49.99 gives 49 and -3.7 gives
    // -3. Converting NaN, infinity or 1e300 to an int is undefined in C++, so such values have to
    // be caught before the cast; they show as 0px.
    for (const auto& [value, text] : {std::pair{30.0, "30px"},
                                      {0.0, "0px"},
                                      {49.99, "49px"},
                                      {-0.5, "0px"},
                                      {-3.7, "-3px"},
                                      {1e300, "0px"},
                                      {std::numeric_limits<double>::quiet_NaN(), "0px"},
                                      {std::numeric_limits<double>::infinity(), "0px"}})
        EXPECT_EQ(cameraRadiusText(value), QLatin1String(text)) << value;

    // The three offered rates map to themselves, and a rate that is not offered, such as 3 Mbps,
    // shows as the high one.
    EXPECT_EQ(zavoro::core::shownCameraBitrate(6'000'000), zavoro::core::CameraBitrate::low);
    EXPECT_EQ(zavoro::core::shownCameraBitrate(12'000'000), zavoro::core::CameraBitrate::normal);
    EXPECT_EQ(zavoro::core::shownCameraBitrate(20'000'000), zavoro::core::CameraBitrate::high);
    EXPECT_EQ(zavoro::core::shownCameraBitrate(3'000'000), zavoro::core::CameraBitrate::high);
    // Resolutions are compared by their exact text. "4K" is not offered and "1080P" differs in
    // case, so both fall back to hd.
    EXPECT_EQ(zavoro::core::shownCameraResolution("480p"), zavoro::core::CameraResolution::sd);
    EXPECT_EQ(zavoro::core::shownCameraResolution("1080p"), zavoro::core::CameraResolution::fullHD);
    EXPECT_EQ(zavoro::core::shownCameraResolution("4K"), zavoro::core::CameraResolution::hd);
    EXPECT_EQ(zavoro::core::shownCameraResolution("1080P"), zavoro::core::CameraResolution::hd);
}

// A selected button looks the same with and without the pointer over it. The hover changes the
// fill of an unselected one, while the border function does not even take the hover as an
// argument.
TEST(CameraCardRules, ShapeButtonsShowTheChoiceOverTheHover) {
    for (const zavoro::ui::kit::ThemeColors* palette :
         {&zavoro::ui::kit::ThemeColors::light(), &zavoro::ui::kit::ThemeColors::dark()}) {
        // The fill of a chosen button is the accent colour at 15 percent opacity, its border the
        // full accent.
        const QColor tint = ui::kit::withOpacity(palette->accentPrimary, 0.15);
        struct Case {
            bool selected, hovered;
            QColor fill, border;
        };
        for (const Case& c :
             {Case{true, false, tint, palette->accentPrimary}, Case{true, true, tint, palette->accentPrimary},
              Case{false, true, palette->backgroundTertiary, palette->buttonOutline},
              Case{false, false, palette->backgroundPrimary, palette->buttonOutline}}) {
            EXPECT_EQ(cameraShapeOptionFill(c.selected, c.hovered, *palette), c.fill)
                << c.selected << c.hovered;
            EXPECT_EQ(cameraShapeOptionBorder(c.selected, *palette), c.border) << c.selected;
        }
    }
}

TEST(DevicePickerRules, EntriesAndTheShownChoice) {
    // Named variables, since the cases further down hold references to these lists and would
    // dangle on temporaries.
    const std::vector<zavoro::capture::MediaDevice> none;
    const std::vector<zavoro::capture::MediaDevice> two{{"cam-a", "Desk Camera"}, {"cam-b", "Desk Camera"}};
    const QString ph = QStringLiteral("Select Camera");
    const DeviceOption placeholder{std::nullopt, ph};

    // The placeholder is an entry of the list just when there are no devices. With devices it is
    // not offered, yet it is still what shows while nothing listed is chosen.
    EXPECT_EQ(deviceOptions(none, ph), std::vector<DeviceOption>{placeholder});
    EXPECT_EQ(deviceOptionSubtitle(placeholder), QStringLiteral("No devices available"));
    EXPECT_EQ(deviceOptionSubtitle({QString("cam-a"), "Desk Camera"}), QString());
    // Listed devices alone, in list order; same names stay apart by id.
    EXPECT_EQ(deviceOptions(two, ph), (std::vector<DeviceOption>{{QString("cam-a"), "Desk Camera"},
                                                                 {QString("cam-b"), "Desk Camera"}}));

    struct Case {
        const char* what;
        const std::vector<zavoro::capture::MediaDevice>& devices;
        std::optional<QString> selected;
        DeviceOption shown;
    };
    // A stored id that matches no listed device shows the placeholder, not the first device. The
    // two cameras share a name, so the id alone decides between them.
    const Case cases[] = {
        {"empty list", none, std::nullopt, placeholder},
        {"empty list, an old id", none, QString("cam-a"), placeholder},
        {"nothing chosen", two, std::nullopt, placeholder},
        {"unplugged", two, QString("cam-z"), placeholder},
        {"the second of two alike", two, QString("cam-b"), {QString("cam-b"), "Desk Camera"}},
        {"ids compared exactly", two, QString("CAM-A"), placeholder},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shownDeviceOption(c.devices, c.selected, ph), c.shown) << c.what;

    // Equal values hash alike; an absent id differs from an empty one.
    EXPECT_EQ(qHash(DeviceOption{QString("a"), "x"}), qHash(DeviceOption{QString("a"), "x"}));
    // An optional that holds a null QString still holds a value, so it must not equal an empty
    // optional.
    EXPECT_NE((DeviceOption{QString(), "x"}), (DeviceOption{std::nullopt, "x"}));
}

TEST(CameraCard, DefaultsShowTheSwitchAloneAndTurningItOnRevealsTheStoredChoices) {
    Camera c;
    c.open();
    CameraCard& card = *c.card;
    // isHidden() tells the widget's own state, whatever its parents do, so it fits rows that the
    // card itself hides.
    EXPECT_TRUE(card.details()->isHidden());
    EXPECT_FALSE(card.enableToggle()->toggle()->isChecked());

    c.enable();
    // The stored key is the reverse of the switch: switched on means isCameraDisabled is false.
    EXPECT_EQ(preferences().value("isCameraDisabled"), QJsonValue(false));
    EXPECT_FALSE(card.details()->isHidden());
    EXPECT_EQ(card.qualityChips()->selectedIndex(), 1);    // 12 Mbps
    EXPECT_EQ(card.resolutionChips()->selectedIndex(), 2); // 1080p
    std::vector<bool> chosen;
    for (CameraShapeOption* o : card.shapePicker()->options())
        chosen.push_back(o->isSelected());
    EXPECT_EQ(chosen, (std::vector<bool>{false, false, true, false, false})); // Square
    EXPECT_EQ(card.scaleText(), "1.0x");
    EXPECT_EQ(card.radiusText(), "30px");
    EXPECT_FALSE(card.radiusRow()->isHidden());
    EXPECT_EQ(card.positionPicker()->selectedPosition(), 3);
    EXPECT_TRUE(card.mirrorToggle()->toggle()->isChecked());

    // Off and on again keeps every camera setting; only the rows go.
    c.settings.setCameraPosition(7);
    // This call turns the camera off, as enable() flips the switch.
    c.enable();
    EXPECT_TRUE(card.details()->isHidden());
    EXPECT_EQ(preferences().value("isCameraDisabled"), QJsonValue(true));
    c.enable();
    EXPECT_EQ(card.positionPicker()->selectedPosition(), 7);
}

TEST(CameraCard, EachControlWritesItsKeyWithItsType) {
    Camera c;
    // The camera is on before the card opens, so the rows with the controls are there to be
    // clicked.
    c.settings.setIsCameraDisabled(false);
    c.open();
    CameraCard& card = *c.card;

    QTest::mouseClick(card.mirrorToggle()->toggle(), Qt::LeftButton);
    click(card.qualityChips(), 2);
    click(card.resolutionChips(), 0);
    QTest::mouseClick(card.shapePicker()->options()[3], Qt::LeftButton);  // Mobile
    // The slider's own signal stands in for a drag, so the value is exact and does not depend on
    // pixels.
    emit card.scaleSlider()->valueEdited(card.scaleSlider()->valueAt(5)); // 1.5
    emit card.radiusSlider()->valueEdited(12.5);
    // The dot in the first row and first column is the top left one, which is 7 on a keypad.
    card.positionPicker()->dot(0, 0)->click(); // 7
    QCoreApplication::processEvents();

    struct Case {
        const char* key;
        const char* text; // as written in preferences.json
    };
    // The text shows the type as well: a bitrate has no decimal point, a scale is a real number,
    // names are in quotes and the mirror is a boolean, not 0 or 1.
    const Case cases[] = {
        {"cameraMirror", "false"},        {"cameraBitrate", "20000000"},
        {"cameraResolution", "\"480p\""}, {"cameraAspectRatio", "\"mobile\""},
        {"cameraScale", "1.5"},           {"cameraRadius", "12.5"},
        {"cameraPosition", "7"},          {"isCameraDisabled", "false"},
    };
    for (const Case& k : cases)
        EXPECT_EQ(storedText(k.key), QLatin1String(k.text)) << k.key;
    // The shape lives under "cameraAspectRatio", although the setting is called the camera shape;
    // no second key may appear.
    EXPECT_FALSE(preferences().contains("cameraShape"));
    // The card shows what it wrote.
    EXPECT_EQ(card.qualityChips()->selectedIndex(), 2);
    EXPECT_EQ(card.resolutionChips()->selectedIndex(), 0);
    EXPECT_TRUE(card.shapePicker()->options()[3]->isSelected());
    EXPECT_EQ(card.scaleText(), "1.5x");
    // 12.5 is stored whole and cut to 12 for the label alone.
    EXPECT_EQ(card.radiusText(), "12px");
    // The picture moves to its place along a spring, so the shown rectangle would still be on its
    // way without this.
    card.preview()->finishAnimations();
    // At scale 1.5 the picture is 28 × 1.5 = 42 high, and mobile makes it 42 × 9 / 16 = 23.625
    // wide.
    EXPECT_NEAR(card.preview()->shownPicture().rect.height(), 42, 1e-9);
    EXPECT_NEAR(card.preview()->shownPicture().rect.width(), 42 * 9 / 16.0, 1e-9);
    EXPECT_NEAR(card.preview()->shownPicture().rect.top() - card.preview()->panelRect().top(), 10, 1e-9);

    // Clicking the chosen shape writes it again.
    zavoro::core::UserDefaults::standard().remove("cameraAspectRatio");
    QTest::mouseClick(card.shapePicker()->options()[3], Qt::LeftButton);
    EXPECT_EQ(storedText("cameraAspectRatio"), "\"mobile\"");
}

TEST(CameraCard, UnofferedStoredValuesShowTheirFallbackAndStayUntilAPick) {
    Camera c;
    c.settings.setIsCameraDisabled(false);
    // None of these three values is among the card's choices; they are stored before the card
    // opens so that it starts from them.
    c.settings.setCameraBitrate(3'000'000);
    c.settings.setCameraResolution("4K");
    c.settings.setCameraShape("hexagon");
    c.open();
    EXPECT_EQ(c.card->qualityChips()->selectedIndex(), 2);    // 20 Mbps
    EXPECT_EQ(c.card->resolutionChips()->selectedIndex(), 1); // 720p
    // An unknown shape is drawn as a circle, but no button is marked, not even Circle.
    for (CameraShapeOption* o : c.card->shapePicker()->options())
        EXPECT_FALSE(o->isSelected()) << o->look().name;
    EXPECT_TRUE(c.card->preview()->shownPicture().circle);
    EXPECT_FALSE(c.card->radiusRow()->isHidden()) << "only \"circle\" itself hides the radius";
    // Showing a fallback must not store it: opening the card would otherwise overwrite a value
    // that the user never touched here.
    EXPECT_EQ(storedText("cameraBitrate"), "3000000");
    EXPECT_EQ(storedText("cameraResolution"), "\"4K\"");
    EXPECT_EQ(storedText("cameraAspectRatio"), "\"hexagon\"");
}

TEST(CameraCard, CircleHidesTheCornerRadiusAndChangesElsewhereShowAtOnce) {
    Camera c;
    c.settings.setIsCameraDisabled(false);
    c.open();
    QTest::mouseClick(c.card->shapePicker()->options()[0], Qt::LeftButton); // Circle
    EXPECT_TRUE(c.card->radiusRow()->isHidden());
    // Written elsewhere (the bubble): the card and its preview follow, the picture along its spring.
    c.settings.setCameraShape("fullscreen");
    c.settings.setCameraScale(2);
    // No events are processed between the two setters and these checks, so the card has to follow
    // within the setter calls themselves.
    EXPECT_FALSE(c.card->radiusRow()->isHidden());
    EXPECT_TRUE(c.card->shapePicker()->options()[1]->isSelected());
    EXPECT_EQ(c.card->scaleText(), "2.0x");
    EXPECT_DOUBLE_EQ(c.card->scaleSlider()->realValue(), 2.0);
    CameraOverlayPreview* preview = c.card->preview();
    // Right after the change the picture has a new target but has not arrived; equal values here
    // would mean that it jumped.
    EXPECT_NE(preview->shownPicture(), preview->targetPicture()) << "moves along the spring";
    EXPECT_TRUE(test::waitUntil([&] { return preview->shownPicture() == preview->targetPicture(); }, 3000));
    // Scale 2 gives a height of 56, and 16:9 makes that about 99.56 wide.
    EXPECT_NEAR(preview->targetPicture().rect.width(), 56 * 16 / 9.0, 1e-9);
}

TEST(CameraCard, DevicePickerOffersThePlaceholderAloneWithoutCamerasAndWritesAPickedOne) {
    {
        // Each block has a fixture of its own, and the first is gone before the second sets up its
        // home and defaults, so nothing stored here reaches the other.
        Camera c; // the real scan: no camera device on this machine
        c.settings.setIsCameraDisabled(false);
        c.open();
        ASSERT_TRUE(c.devices->availableCameras().empty());
        ui::kit::SimpleDropdownSelector* d = c.card->devicePicker()->dropdown();
        EXPECT_EQ(d->title(), "Select Camera");
        EXPECT_EQ(menuTexts(d), QStringList{"Select Camera  ·  No devices available"});
        // The placeholder has no id, so choosing it must leave the stored camera alone.
        d->menu()->actions().at(0)->trigger();
        EXPECT_FALSE(preferences().contains("selectedCameraId"));
        EXPECT_EQ(d->width(), 180);
    }
    {
        Camera c;
        c.standInCameras =
            std::vector<zavoro::capture::MediaDevice>{{"cam-a", "Desk Camera"}, {"cam-b", "Desk Camera"}};
        c.settings.setIsCameraDisabled(false);
        c.open();
        ui::kit::SimpleDropdownSelector* d = c.card->devicePicker()->dropdown();
        EXPECT_EQ(menuTexts(d), QStringList({"Desk Camera", "Desk Camera"}));
        // Both entries read the same, so the pick goes by place in the menu, and the stored id
        // shows that the second one was meant.
        d->menu()->actions().at(1)->trigger();
        EXPECT_EQ(c.devices->selectedCameraId(), QString("cam-b"));
        EXPECT_EQ(preferences().value("selectedCameraId"), QJsonValue("cam-b"));
        EXPECT_EQ(c.card->devicePicker()->shown(), (DeviceOption{QString("cam-b"), "Desk Camera"}));
        // A new list shows at once.
        c.standInCameras =
            std::vector<zavoro::capture::MediaDevice>{{"cam-b", "Desk Camera"}, {"cam-c", "Document Camera"}};
        c.refresh();
        EXPECT_EQ(menuTexts(d), QStringList({"Desk Camera", "Document Camera"}));
        // The choice is kept by id: "cam-b" was the second entry and is now the first, and its
        // name stays in the title.
        EXPECT_EQ(d->title(), "Desk Camera");
    }
}

// Four rounds, two themes by two scales. Most checks read single pixels, so each picks a spot
// where the expected colour is clear of edges and symbols, or allows a wide tolerance.
TEST(CameraCard, RendersInBothThemesAtScaleOneAndTwo) {
    // Set ZAVORO_RENDER_DIR to keep the pictures for a look.
    const QString out = qEnvironmentVariable("ZAVORO_RENDER_DIR");
    for (const bool dark : {false, true})
        for (const double dpr : {1.0, 2.0}) {
            // A fresh fixture per round, so a theme or setting of one round does not carry over to
            // the next.
            Camera c;
            c.theme.setThemeMode(dark ? zavoro::ui::kit::ThemeMode::dark : zavoro::ui::kit::ThemeMode::light);
            c.settings.setIsCameraDisabled(false);
            c.settings.setCameraShape("4x3");
            c.settings.setCameraScale(2);
            c.settings.setCameraPosition(7);
            c.open(480);
            // The preferred height is asked again now that the card has been shown and its events
            // handled, so a height that changed with the layout is taken up.
            c.card->resize(480, c.card->sizeHint().height());
            QCoreApplication::processEvents();
            const zavoro::ui::kit::ThemeColors& colors = c.theme.colors();
            // The image has real pixels, twice as many each way at scale 2; the device pixel ratio
            // then lets the card paint in its usual points.
            QImage image(c.card->size() * dpr, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(dpr);
            // A new QImage holds undefined pixels, and DrawChildren leaves out the card's window
            // background, so the ground is filled here.
            image.fill(colors.backgroundPrimary);
            c.card->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
            const std::string what = std::string(dark ? "dark" : "light") + " @" + std::to_string(dpr);
            if (!out.isEmpty())
                image.save(
                    QStringLiteral("%1/camera-card-%2@%3x.png").arg(out, dark ? "dark" : "light").arg(dpr));

            // Takes a place in points and reads the pixel there: (10.5, 4) is pixel (10, 4) at
            // scale 1 and (21, 8) at scale 2.
            const auto at = [&](QPointF p) { return image.pixelColor(int(p.x() * dpr), int(p.y() * dpr)); };
            // Compares channel by channel with a tolerance, since gradients and smoothed edges do
            // not give exact colours.
            const auto near = [](QColor a, QColor b, int tol) {
                return std::abs(a.red() - b.red()) <= tol && std::abs(a.green() - b.green()) <= tol &&
                       std::abs(a.blue() - b.blue()) <= tol;
            };
            // The camera picture's corner of the gradient, away from the symbol, in the top-left spot.
            CameraOverlayPreview* preview = c.card->preview();
            // The picture's rectangle is in the preview's coordinates, while the image shows the
            // whole card, so it is moved by the preview's place in the card.
            const QPointF origin = preview->mapTo(c.card.get(), QPoint(0, 0));
            const QRectF picture = preview->shownPicture().rect.translated(origin);
            EXPECT_NEAR(picture.left() - (origin.x() + preview->panelRect().left()), 10, 1e-9) << what;
            EXPECT_TRUE(
                near(at(picture.topLeft() + QPointF(4, 4)), QColor::fromHsvF(0.55f, 0.35f, 0.45f), 12))
                << what << " " << at(picture.topLeft() + QPointF(4, 4)).name().toStdString();
            // The dark screen beside it, the same in both themes.
            const QPointF screen = picture.topRight() + QPointF(40, 30);
            EXPECT_LT(at(screen).valueF(), 0.2) << what;
            // The chosen shape button wears the accent outline, at its left edge's middle.
            CameraShapeOption* post = c.card->shapePicker()->options()[4];
            // Half the height keeps clear of the rounded corners. The 0.6 lands inside the outline
            // at both scales: from an edge at 100 it reads pixel 100 at scale 1 and pixel 201, the
            // second of the edge, at scale 2.
            const QPointF edge = post->mapTo(c.card.get(), QPoint(0, post->height() / 2)) + QPointF(0.6, 0);
            EXPECT_TRUE(near(at(edge), colors.accentPrimary, 40))
                << what << " " << at(edge).name().toStdString();
        }
}
