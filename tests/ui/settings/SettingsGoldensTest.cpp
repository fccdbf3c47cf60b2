// Golden pictures of every settings page and of the update dialog in both themes, each page at
// the two-column width over a private XDG home with the stores' defaults (the camera switched
// on, so the camera card shows all of it). What the pages ask of the machine is fixed first: no
// microphone or camera is listed, the desktop offers both switches, the permission rows show set
// states once their probes have answered. ZAVORO_UPDATE_GOLDEN=1 rewrites the pictures after a
// deliberate change of look.

#include "capture/AudioLevelMonitor.h"
#include "capture/DeviceManager.h"
#include "core/UserDefaults.h"
#include "project/ProjectRepository.h"
#include "services/AppConfig.h"
#include "services/AppSettingsStore.h"
#include "services/AuthService.h"
#include "services/PermissionService.h"
#include "services/UpdateService.h"
#include "services/WorkspaceRouter.h"
#include "speech/WhisperModelManager.h"
#include "support/GoldenImages.h"
#include "support/TempDir.h"
#include "support/ViewProbes.h"
#include "ui/kit/AppButton.h"
#include "ui/kit/SelectionChip.h"
#include "ui/kit/ThemeManager.h"
#include "ui/settings/AboutSection.h"
#include "ui/settings/FAQSection.h"
#include "ui/settings/GeneralSection.h"
#include "ui/settings/PrivacySection.h"
#include "ui/settings/ProfileSection.h"
#include "ui/settings/RecordingSection.h"
#include "ui/settings/SettingsBlocks.h"
#include "ui/settings/ShortcutsSection.h"
#include "ui/settings/UpdateModalView.h"

#include <QDBusConnection>
#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace zavoro;
using namespace zavoro::ui::settings;
using test::boxIn;
using test::childWithText;
using test::colorAt;
using test::LookPalette;
using test::near;
using test::showsColor;
using test::showsTexts;
using test::textColor;

namespace {

// What a picture of a page is checked for besides the golden comparison.
struct Look {
    // The references own nothing, so a Look holds good for one round of a theme loop, while the
    // page and its picture are alive. A probe must finish with them before it returns. The picture
    // has one pixel per page point, so a box measured in the page can be used directly as a
    // position in the image.
    QWidget& page;
    const QImage& image;
    const LookPalette& c;
    bool dark;
};
using Probe = std::function<void(const Look&)>;

// The page header: the title in bold in the primary text colour, 4 above the subtitle in the
// tertiary colour, both at the page's leading edge.
void expectHeader(const Look& l, const char* title, const char* subtitle) {
    EXPECT_TRUE(showsTexts(l.page, {title, subtitle}));
    QLabel* t = childWithText<QLabel>(l.page, QString::fromUtf8(title));
    QLabel* s = childWithText<QLabel>(l.page, QString::fromUtf8(subtitle));
    // In a helper an ASSERT leaves the helper alone: the probe that called it goes on to its next
    // checks. Here it also keeps the lines below from reading through a null label.
    ASSERT_TRUE(t && s);
    EXPECT_EQ(t->font().weight(), QFont::Bold);
    EXPECT_TRUE(near(textColor(*t), l.c.textPrimary));
    EXPECT_TRUE(near(textColor(*s), l.c.textTertiary));
    const QRect tb = boxIn(*t, l.page), sb = boxIn(*s, l.page);
    EXPECT_EQ(tb.left(), 0);
    EXPECT_EQ(sb.left(), 0);
    // QRect::bottom() is the last row inside the box, top + height - 1, hence the extra 1 in each
    // gap of these tests. A title at top 0 and 30 high ends at row 29, so a subtitle starting at
    // 34 gives 34 - 29 - 1 = 4.
    EXPECT_EQ(sb.top() - tb.bottom() - 1, 4);
}

// The card that holds the title line `title`.
SettingsCard* cardTitled(const QWidget& page, const char* title) {
    // Climbs from the label through its parents to the nearest enclosing card. With no such label
    // the loop does not run and the result is null, as it is for a label outside every card, so
    // callers have to check it.
    QLabel* label = childWithText<QLabel>(page, QString::fromUtf8(title));
    for (QWidget* w = label; w; w = w->parentWidget())
        if (auto* card = qobject_cast<SettingsCard*>(w)) return card;
    return nullptr;
}

// The cards, in reading order, in two columns 20 apart at this width and rows 20 apart; each
// on the secondary background with an outline of half the outline colour, corners rounded by
// 16 and its title line 24 in, the title in the primary text colour beside an accent symbol.
void expectCards(const Look& l, std::initializer_list<const char*> titles) {
    // At the 1000 points that shoot() gives a page, a column is (1000 - 20) / 2 = 490 wide and the
    // second one starts at 510.
    const int column = (l.page.width() - 20) / 2;
    std::vector<QRect> boxes;
    int index = 0;
    for (const char* title : titles) {
        SCOPED_TRACE(title);
        SettingsCard* card = cardTitled(l.page, title);
        ASSERT_TRUE(card);
        const QRect box = boxIn(*card, l.page);
        boxes.push_back(box);
        // Even positions belong to the left column and odd ones to the right, so the titles have
        // to be passed in reading order. A card that stands alone, such as Account on the profile
        // page, must still keep to the width of one column.
        EXPECT_EQ(box.left(), index % 2 == 0 ? 0 : column + 20);
        EXPECT_NEAR(box.width(), column, 1);
        // Samples are taken at half height, away from the rounded corners, and at .5 so that they
        // fall on the centre of a pixel. The point 8.5 in lies within the 24 of padding, where no
        // text or symbol can cover the fill.
        const double middle = box.top() + box.height() / 2.0;
        EXPECT_TRUE(colorAt(l.image, QPointF(box.left() + 8.5, middle), l.c.backgroundSecondary));
        // The outline is one pixel wide and half transparent, so the colour to expect in the first
        // pixel column is its blend with the card's own fill, not the outline colour itself.
        EXPECT_TRUE(colorAt(l.image, QPointF(box.left() + 0.5, middle),
                            test::over(test::atOpacity(l.c.buttonOutline, 0.5), l.c.backgroundSecondary)));
        // Outside a corner of radius 16 (inside one of 10 or less).
        EXPECT_TRUE(colorAt(l.image, QPointF(box.left() + 3.5, box.top() + 3.5), l.c.backgroundPrimary));
        QWidget* line = nullptr;
        // A card may hold more than one title line, so the one wanted is picked by the label
        // inside it. Its box starts at the symbol, which is why the inset of 24 is measured on the
        // line and not on the label.
        for (CardTitle* t : card->findChildren<CardTitle*>())
            if (childWithText<QLabel>(*t, QString::fromUtf8(title))) line = t;
        ASSERT_TRUE(line);
        const QRect lb = boxIn(*line, l.page);
        EXPECT_EQ(lb.topLeft() - box.topLeft(), QPoint(24, 24));
        EXPECT_TRUE(
            near(textColor(*childWithText<QLabel>(*line, QString::fromUtf8(title))), l.c.textPrimary));
        // The leading 18 of the line, where the symbol stands, is searched as an area because no
        // single point is sure to lie on a stroke of the drawing.
        EXPECT_TRUE(showsColor(l.image, QRectF(lb.left(), lb.top(), 18, lb.height()), l.c.accentPrimary, 24));
        ++index;
    }
    // Row by row: a row starts 20 below the lowest card of the row above it.
    for (std::size_t i = 2; i < boxes.size(); ++i) {
        // Both cards of a row are measured against the same pair above: i = 2 and i = 3 give cards
        // 0 and 1, i = 4 and i = 5 give cards 2 and 3. This also makes the two cards of a lower
        // row start level. A page with one or two cards has a single row, and the loop does
        // nothing.
        const QRect& a = boxes[i - 2 - i % 2];
        const QRect& b = boxes[i - 1 - i % 2];
        // The taller card of the row above decides. If the two end at rows 259 and 219, the next
        // row has to start at 280, since 280 - 259 - 1 = 20.
        EXPECT_EQ(boxes[i].top() - std::max(a.bottom(), b.bottom()) - 1, 20) << "card " << i;
    }
}

// The switch rows titled `titles`: the title in the primary text colour over the subtitle.
void expectToggles(const Look& l, std::initializer_list<const char*> titles) {
    for (const char* title : titles) {
        QLabel* t = childWithText<QLabel>(l.page, QString::fromUtf8(title));
        // The first missing title ends the helper, so the titles after it in the list are not
        // checked in that run.
        ASSERT_TRUE(t) << title;
        EXPECT_TRUE(near(textColor(*t), l.c.textPrimary)) << title;
        bool inToggle = false;
        // Text alone would also match a plain label elsewhere on the page. The climb through the
        // parents proves that the label belongs to a switch row.
        for (QWidget* w = t; w; w = w->parentWidget())
            inToggle = inToggle || qobject_cast<SettingsToggle*>(w);
        EXPECT_TRUE(inToggle) << title;
    }
}

} // namespace

namespace {

// Members are built in the order they are declared, and this fixture depends on it: the private
// home comes first, then the defaults store is reset to a file found under it, and after that the
// theme and the settings take hold of that store. Moved above the reset, either of them would be
// built on the store that was there before. Destruction runs the other way, so the home goes after
// its users.
struct Goldens : ::testing::Test {
    test::ScopedXdgHome home;
    // The flag carries no information. The comma operator drops the result of the call and yields
    // true, which lets a plain function call run between two member initialisers.
    bool reset =
        (zavoro::core::UserDefaults::resetStandard(zavoro::core::UserDefaults::defaultFilePath()), true);
    // QDBusConnection attaches to a named connection without opening one, and nothing here opens
    // one called "none". The theme manager therefore gets an unconnected bus, and the mode is the
    // one each round sets.
    zavoro::ui::kit::ThemeManager theme{zavoro::core::UserDefaults::standard(),
                                        QDBusConnection(QStringLiteral("none"))};
    zavoro::services::AppSettingsStore settings{zavoro::core::UserDefaults::standard()};
    // Holds the paths a test hands to its services. The config.json that several tests name in it
    // is never written here, so those services start from a path with no file behind it. The
    // folder is removed with the fixture, after the locals of the test body.
    QTemporaryDir root;
    // A default-constructed QLocale is a copy of the current default. Members are initialised
    // before the constructor body runs, so this keeps the locale from before the change below, and
    // the destructor can put it back for later tests.
    QLocale previous;

    // Pins the default locale, so that numbers and dates formatted through it look the same in the
    // pictures on every machine.
    Goldens() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }
    ~Goldens() override { QLocale::setDefault(previous); }

    // Names both the golden picture and the trace of a failing probe: "general" with dark set
    // gives "general-dark".
    static QString named(const char* page, bool dark) {
        return QString::fromLatin1(page) + (dark ? QStringLiteral("-dark") : QStringLiteral("-light"));
    }

    // The page at 1000 points wide and its own height, on the page colour.
    QImage shoot(QWidget& page) {
        // The height depends on the width, so the page is first laid out at 1000 wide with a
        // provisional height of 800, then asked for its height and resized to it. Asking before
        // the events have run could measure a layout that has not settled.
        page.resize(1000, 800);
        page.show();
        // Handling one event can post another, such as a new layout request from a child that
        // changed size, so the queue is worked through more than once.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        // heightForWidth() answers -1 for a widget without that dependence, so such a page is
        // measured by its size hint. The lower bound of 200 on the next line keeps the picture
        // from being empty if either answer is too small.
        const int height = page.hasHeightForWidth() ? page.heightForWidth(1000) : page.sizeHint().height();
        page.resize(1000, std::max(height, 200));
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        QImage image(page.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(theme.colors().backgroundPrimary);
        // With DrawChildren as the one flag, render() leaves out the window background, and the
        // fill made just before stays visible behind the cards. That is the colour expectCards
        // looks for outside their corners.
        page.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    }

    // Builds the page for each theme, compares it with its golden picture and probes it.
    void check(const char* name, const std::function<std::unique_ptr<QWidget>()>& make, const Probe& probe) {
        for (const bool dark : {false, true}) {
            // The theme is switched before the page is built, so each picture shows a page born in
            // its theme and not one recoloured later. The page of the previous round is already
            // destroyed by then.
            theme.setThemeMode(dark ? zavoro::ui::kit::ThemeMode::dark : zavoro::ui::kit::ThemeMode::light);
            std::unique_ptr<QWidget> page = make();
            const QImage image = shoot(*page);
            // A match is reported as an empty text, and any other text is the message shown. As
            // this is an EXPECT, the probe still runs after a mismatch and can tell which property
            // moved.
            EXPECT_EQ(test::matchesGolden(image, named(name, dark), 8), "")
                << name << (dark ? " dark" : " light");
            SCOPED_TRACE(named(name, dark).toStdString());
            // An ASSERT that fails inside the probe returns from the probe only, so a failure in
            // the light round does not keep the dark one from running.
            probe(Look{*page, image, test::lookPalette(dark), dark});
        }
    }
};

TEST_F(Goldens, GeneralPage) {
    zavoro::project::ProjectRepository store;
    check(
        "general",
        [&] {
            auto page = std::make_unique<GeneralSection>(
                GeneralServices{theme, settings, store, {}, [](std::function<void(bool, bool)> answer) {
                                    // Answers within the call itself, so neither the desktop nor a
                                    // later event decides what the startup switches look like.
                                    answer(true, true);
                                }});
            // Shown here already, ahead of shoot(), because the storage text has to reach its
            // final value before the picture is taken. The private home holds no recordings, so
            // that value is "Zero KB".
            page->show();
            // An EXPECT is needed here: the ASSERT macros return without a value, which does not
            // compile in a lambda that returns the page.
            EXPECT_TRUE(test::waitUntil([&] { return page->storageText() == QStringLiteral("Zero KB"); }))
                << page->storageText().toStdString();
            // The temporary home has a new name each run: the folder line shows a fixed one.
            for (QLabel* label : page->findChildren<QLabel*>())
                if (label->text() == project::Project::projectsDirectory())
                    label->setText(QStringLiteral("/home/user/.local/share/Zavoro/Projects"));
            return page;
        },
        [](const Look& l) {
            expectHeader(l, "General", "Customize your Zavoro experience");
            expectCards(l, {"Appearance", "Startup", "Recording Countdown", "Cursor & Clean Recording",
                            "Performance", "Storage"});
            expectToggles(l,
                          {"Launch at login", "Show in menu bar", "Auto-update", "Show cursor", "Hide dock",
                           "Hide desktop icons", "Use graphics acceleration", "Show timeline thumbnails"});
            // Theme tiles 80 × 60, 12 apart; the current theme's outlined in the accent over an
            // accent tint, the others in the outline colour over the card.
            QRect previous;
            for (const char* mode : {"System", "Light", "Dark"}) {
                auto* tile = childWithText<ui::kit::AppButton>(l.page, QString::fromUtf8(mode));
                ASSERT_TRUE(tile) << mode;
                const QRect box = boxIn(*tile, l.page);
                EXPECT_EQ(box.size(), QSize(80, 60)) << mode;
                // A default-constructed QRect is null, so the first tile has no left neighbour to
                // be measured against.
                if (!previous.isNull()) {
                    EXPECT_EQ(box.left() - previous.right() - 1, 12) << mode;
                }
                previous = box;
                // Exactly one of the three tiles is selected in each round, Light or Dark, and
                // System never is. The std::string makes this a comparison of text; two const char
                // pointers would compare addresses.
                const bool selected = std::string(mode) == (l.dark ? "Dark" : "Light");
                const QPointF edge(box.left() + 0.5, box.center().y() + 0.5);
                const QPointF inside(box.left() + 4.5, box.center().y() + 0.5);
                EXPECT_TRUE(colorAt(l.image, edge, selected ? l.c.accentPrimary : l.c.buttonOutline, 8))
                    << mode;
                EXPECT_TRUE(colorAt(
                    l.image, inside,
                    selected ? test::over(test::atOpacity(l.c.accentPrimary, 0.15), l.c.backgroundSecondary)
                             : l.c.backgroundSecondary))
                    << mode;
            }
            EXPECT_TRUE(showsTexts(l.page, {"Theme", "Delay before recording starts", "Recordings Folder",
                                            "Zero KB", "Preview Resolution", "Preview Frame Rate"}));
        });
}

TEST_F(Goldens, RecordingPage) {
    zavoro::capture::DeviceManager::Environment env;
    // The device folder exists but is empty, while the usb folder is only named and not created.
    // The scan thus has nothing of the real machine to find.
    QDir().mkpath(root.filePath("dev"));
    env.deviceFolder = root.filePath("dev");
    env.usbRoot = root.filePath("usb");
    env.listMicrophones = [] { return std::vector<zavoro::capture::MediaDevice>{}; };
    zavoro::capture::DeviceManager devices(zavoro::core::UserDefaults::standard(), env);
    // The scan runs behind a future and is awaited before a page is built, so its result cannot
    // arrive between the light and the dark picture and change the cards.
    QFuture<void> scan = devices.refreshDevices();
    ASSERT_TRUE(test::waitUntil([&] { return scan.isFinished(); }));
    zavoro::capture::AudioLevelMonitor monitor([] { return false; });
    speech::WhisperModelManager models{speech::WhisperModelManager::standardModelsDirectory(), {}};
    // The settings object belongs to the fixture, so the value holds for both rounds. The next
    // test starts from a reset store and does not inherit it.
    settings.setIsCameraDisabled(false);
    check(
        "recording",
        [&] {
            return std::make_unique<RecordingSection>(
                RecordingServices{theme, settings, devices, monitor, [] { return false; }, &models});
        },
        [](const Look& l) {
            expectHeader(l, "Recording", "Configure your recording preferences");
            expectCards(l, {"Camera", "Video Recording", "Audio"});
        });
}

TEST_F(Goldens, ShortcutsPage) {
    check(
        "shortcuts",
        [&] {
            return std::make_unique<ShortcutsSection>(theme, std::map<QString, QKeySequence>{}, QString());
        },
        [](const Look& l) {
            expectHeader(l, "Shortcuts", "Keyboard shortcuts for quick actions");
            expectCards(l, {"Editor", "Recording", "Windows"});
            EXPECT_TRUE(showsTexts(l.page, {"Undo", "Redo", "Start/Stop Recording", "Cancel Recording"}));
            // Key caps: at least 24 × 24, 4 apart, on the tertiary background inside the outline.
            const auto caps = test::visibleChildren<KeyCap>(l.page);
            // Without this check a page that drew no key caps at all would pass, as the loops
            // below would have nothing to visit.
            ASSERT_FALSE(caps.empty());
            for (KeyCap* cap : caps) {
                const QRect box = boxIn(*cap, l.page);
                EXPECT_GE(box.width(), 24) << cap->key().toStdString();
                EXPECT_EQ(box.height(), 24) << cap->key().toStdString();
                EXPECT_TRUE(colorAt(l.image, QPointF(box.left() + 2.5, box.center().y() + 0.5),
                                    l.c.backgroundTertiary, 6))
                    << cap->key().toStdString();
                EXPECT_TRUE(
                    colorAt(l.image, QPointF(box.left() + 0.5, box.center().y() + 0.5), l.c.buttonOutline, 8))
                    << cap->key().toStdString();
                // A one-character key has to be a square of exactly 24. Longer names such as
                // "Ctrl" may grow in width and are held to the minimum alone.
                if (cap->key().size() == 1) {
                    EXPECT_EQ(box.width(), 24) << cap->key().toStdString();
                }
            }
            for (ShortcutRow* row : test::visibleChildren<ShortcutRow>(l.page)) {
                std::vector<QRect> keys;
                for (KeyCap* cap : row->findChildren<KeyCap*>())
                    keys.push_back(boxIn(*cap, l.page));
                // findChildren follows the object tree, not the places on screen, so the boxes are
                // sorted from left to right before neighbours are compared. A cap at 0 that is 24
                // wide ends at 23, and the next one has to start at 28: 28 - 23 - 1 = 4.
                std::sort(keys.begin(), keys.end(),
                          [](const QRect& a, const QRect& b) { return a.left() < b.left(); });
                for (std::size_t i = 1; i < keys.size(); ++i)
                    EXPECT_EQ(keys[i].left() - keys[i - 1].right() - 1, 4);
            }
        });
}

TEST_F(Goldens, PrivacyPage) {
    // Two empty folders stand in for the camera devices and the search path of the settings
    // programs. They are declared before the service that is given their paths, so they outlive
    // it.
    QTemporaryDir noCameras, noPrograms;
    zavoro::services::PermissionService::Environment env;
    env.cameraDeviceFolder = noCameras.path();
    env.settingsSearchPaths = {noPrograms.path()};
    zavoro::services::PermissionService permissions(env);
    // Covers the three looks of the chip at once, with granted used twice. The rows are looked up
    // by pane, so the order here need not match the one on the page.
    const std::pair<zavoro::services::PermissionPane, zavoro::services::PermissionStatus> shown[] = {
        {zavoro::services::PermissionPane::screenRecording, zavoro::services::PermissionStatus::granted},
        {zavoro::services::PermissionPane::accessibility, zavoro::services::PermissionStatus::notDetermined},
        {zavoro::services::PermissionPane::camera, zavoro::services::PermissionStatus::denied},
        {zavoro::services::PermissionPane::microphone, zavoro::services::PermissionStatus::granted},
    };
    check(
        "privacy",
        [&] {
            auto page = std::make_unique<PrivacySection>(theme, settings, permissions, [](const QString&) {});
            page->show();
            // The probes answer off the GUI thread; the rows then show set states.
            EXPECT_TRUE(test::waitUntil(
                [&] { return !page->row(zavoro::services::PermissionPane::camera)->toolTip().isEmpty(); }));
            // Has to follow the wait: a probe that answered afterwards could replace the state set
            // here, and the picture would then depend on the machine.
            for (const auto& [pane, status] : shown)
                page->row(pane)->setStatus(status);
            return page;
        },
        [](const Look& l) {
            expectHeader(l, "Privacy", "Manage your privacy settings");
            expectCards(l, {"Analytics", "Permissions"});
            expectToggles(l, {"Usage analytics", "Crash reports"});
            // Permission rows: 8 above and below, the symbol's 28-wide slot 12 in, the status chip
            // at the trailing end with its label.
            for (const char* title : {"Screen Recording", "Camera", "Microphone", "Accessibility"}) {
                QLabel* t = childWithText<QLabel>(l.page, QString::fromUtf8(title));
                ASSERT_TRUE(t) << title;
                PermissionRow* row = nullptr;
                for (QWidget* w = t; w && !row; w = w->parentWidget())
                    row = qobject_cast<PermissionRow*>(w);
                ASSERT_TRUE(row) << title;
                EXPECT_EQ(t->font().weight(), QFont::Medium) << title;
                EXPECT_TRUE(near(textColor(*t), l.c.textPrimary)) << title;
                const QRect box = boxIn(*row, l.page), chip = boxIn(*row->chip(), l.page);
                // Both values are last columns inside their boxes, so the distance needs no
                // correction by 1, unlike the gap between two neighbours.
                EXPECT_EQ(box.right() - chip.right(), 12) << title;
                // Adds up to 52: the inset of 12, the symbol's slot of 28 and a gap of 12 before
                // the title.
                EXPECT_EQ(boxIn(*t, l.page).left() - box.left(), 12 + 28 + 12) << title;
                // Equal space above and below means the chip is centred in the row, whatever
                // height the row has.
                EXPECT_EQ(chip.top() - box.top(), box.bottom() - chip.bottom()) << title;
                // The chip of a permission not yet asked for: the accent at 0.1 over the row.
                if (row->status() == zavoro::services::PermissionStatus::notDetermined) {
                    EXPECT_TRUE(
                        colorAt(l.image, QPointF(chip.left() + 3.5, chip.center().y() + 0.5),
                                test::over(test::atOpacity(l.c.accentPrimary, 0.1), l.c.backgroundSecondary)))
                        << title;
                }
            }
        });
}

TEST_F(Goldens, AboutPage) {
    zavoro::services::UpdateService updates{
        zavoro::services::AppConfig(QStringList{root.filePath("config.json")}),
        zavoro::services::UpdateService::Options{}};
    check(
        "about",
        [&] {
            // The version and build are fixed texts, so a new release of the program does not by
            // itself call for new pictures.
            return std::make_unique<AboutSection>(
                theme, &updates, AboutInfo{"Zavoro", "1.4.0", "12", "https://zavoro.example"}, [](bool) {});
        },
        [](const Look& l) {
            expectHeader(l, "About", "App info, updates, and links");
            expectCards(l, {"App", "Links"});
        });
}

TEST_F(Goldens, HelpPage) {
    check(
        "faq", [&] { return std::make_unique<FAQSection>(theme); },
        [](const Look& l) {
            expectHeader(l, "Help & FAQ", "Learn about Zavoro features and controls");
            expectCards(l, {"Recording Controls", "Editor Toolbar"});
        });
}

TEST_F(Goldens, ProfilePage) {
    // The router is handed to both the sign-in service and the page, so it is declared first and
    // destroyed last.
    zavoro::services::WorkspaceRouter router;
    zavoro::services::AuthService auth(zavoro::services::AppConfig(QStringList{root.filePath("config.json")}),
                                       zavoro::core::UserDefaults::standard(), router);
    check(
        "profile",
        [&] { return std::make_unique<ProfileSection>(theme, auth, router, nullptr, [](const QString&) {}); },
        [](const Look& l) {
            // This page is checked for its texts alone and does not go through expectHeader, so
            // the position and colours of its title rest on the golden picture.
            EXPECT_TRUE(showsTexts(l.page, {"Profile", "Sign Out"}));
            expectCards(l, {"Account"});
        });
}

TEST_F(Goldens, UpdateDialog) {
    zavoro::services::UpdateService updates{
        zavoro::services::AppConfig(QStringList{root.filePath("config.json")}),
        zavoro::services::UpdateService::Options{}};
    zavoro::services::UpdateInfo info;
    info.version = "9.9.9";
    info.releaseNotes = QStringLiteral("Faster exports\nA rounder camera bubble");
    // Equal-width buttons 12 apart, each filled with its colour (rounded by 8).
    const auto expectButtons = [](const Look& l, std::vector<std::pair<const char*, QColor>> buttons) {
        QRect previous;
        for (const auto& [title, fill] : buttons) {
            auto* b = childWithText<ui::kit::AppButton>(l.page, QString::fromUtf8(title));
            ASSERT_TRUE(b) << title;
            const QRect box = boxIn(*b, l.page);
            EXPECT_TRUE(colorAt(l.image, QPointF(box.left() + 4.5, box.center().y() + 0.5), fill)) << title;
            // The outermost corner pixel must not have the fill; a button with square corners
            // would fail here.
            EXPECT_FALSE(colorAt(l.image, QPointF(box.left() + 0.5, box.top() + 0.5), fill, 8)) << title;
            // Compares each button with the one before it. A list of one, as in the error state,
            // has no gap or width to check.
            if (!previous.isNull()) {
                EXPECT_EQ(box.left() - previous.right() - 1, 12) << title;
                EXPECT_NEAR(box.width(), previous.width(), 1) << title;
            }
            previous = box;
        }
    };
    // Each entry gives the picture's name, the state the service is put in and the checks for that
    // state alone. Three states in two themes make six pictures, from "update-available-light" to
    // "update-error-dark".
    const std::tuple<const char*, zavoro::services::UpdateState, Probe> states[] = {
        {"update-available", zavoro::services::UpdateState::available(info),
         [&](const Look& l) {
             EXPECT_TRUE(showsTexts(
                 l.page, {"Update Available", "Current Version", "New Version", "9.9.9", "What's New"}));
             EXPECT_TRUE(near(textColor(*childWithText<QLabel>(l.page, "9.9.9")), l.c.accentPrimary));
             EXPECT_TRUE(
                 near(textColor(*childWithText<QLabel>(l.page, "Current Version")), l.c.textTertiary));
             expectButtons(l, {{"Later", l.c.backgroundTertiary}, {"Update Now", l.c.accentPrimary}});
         }},
        {"update-downloading", zavoro::services::UpdateState::downloading(0.42),
         [](const Look& l) {
             EXPECT_TRUE(showsTexts(
                 l.page, {"Downloading Update", "Downloading update...", "Please don't close the app"}));
             // The bar: 8 high across the content, the accent over the first 42 % of the track.
             QWidget* bar = nullptr;
             // The bar is recognised by its shape, 8 high and more than 200 wide. Another visible
             // widget of that shape in the dialog could be taken for it, since the last match
             // wins.
             for (QWidget* w : test::visibleChildren<QWidget>(l.page))
                 if (w->height() == 8 && w->width() > 200) bar = w;
             ASSERT_TRUE(bar);
             const QRect box = boxIn(*bar, l.page);
             EXPECT_EQ(box.width(), 380 - 2 * 20);
             const double y = box.top() + 4;
             // The track is 340 wide, so 42 % ends at 142.8. The samples at 136 and 149.6 lie
             // close on either side of that edge and would catch a bar off by a few percent.
             EXPECT_TRUE(colorAt(l.image, QPointF(box.left() + box.width() * 0.40, y), l.c.accentPrimary));
             EXPECT_TRUE(
                 colorAt(l.image, QPointF(box.left() + box.width() * 0.44, y), l.c.backgroundTertiary));
         }},
        {"update-error", zavoro::services::UpdateState::error("The archive is not the one the feed names."),
         [&](const Look& l) {
             EXPECT_TRUE(showsTexts(l.page, {"Update Error", "Update Failed"}));
             EXPECT_TRUE(childWithText<QLabel>(l.page, "The archive is not the one the feed names."));
             expectButtons(l, {{"Close", l.c.backgroundTertiary}});
         }},
    };
    for (const auto& [name, state, probe] : states)
        for (const bool dark : {false, true}) {
            theme.setThemeMode(dark ? zavoro::ui::kit::ThemeMode::dark : zavoro::ui::kit::ThemeMode::light);
            // The service is shared by all rounds and keeps its last state, so the state is set
            // before each dialog is built, which then opens in it.
            updates.setState(state);
            UpdateModalView dialog(theme, updates, [] {});
            dialog.show();
            // Widgets dropped with deleteLater() remain children until this event reaches them,
            // and processEvents() does not deliver it at this loop level. Left alive, they could
            // be found by the text searches below or count towards the size that adjustSize()
            // works out next.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            dialog.adjustSize();
            QCoreApplication::processEvents();
            QImage image(dialog.size(), QImage::Format_ARGB32_Premultiplied);
            // Unlike a page, the dialog is drawn on nothing, so the alpha of a pixel tells whether
            // it lies inside the rounded outline.
            image.fill(Qt::transparent);
            dialog.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
            EXPECT_EQ(test::matchesGolden(image, named(name, dark), 8), "")
                << name << (dark ? " dark" : " light");
            SCOPED_TRACE(named(name, dark).toStdString());
            const Look look{dialog, image, test::lookPalette(dark), dark};
            // 380 wide on the secondary background, corners rounded by 12; the header's close
            // button a 24 × 24 circle on the tertiary background.
            EXPECT_EQ(dialog.width(), 380);
            EXPECT_TRUE(colorAt(image, QPointF(4.5, dialog.height() / 2.0), look.c.backgroundSecondary));
            // Outside a corner of radius 12 (inside one of 8 or less), then well inside it.
            EXPECT_LE(image.pixelColor(3, 3).alpha(), 40);
            // Column 376 mirrors column 3 in a width of 380. The centre of pixel (3, 3) is 8.5
            // from the corner's centre in both directions, about 12.02 away and so just outside a
            // radius of 12; the 40 leaves room for smoothing. With a radius of 8 the distance
            // would be about 6.4, inside, and the pixel opaque.
            EXPECT_LE(image.pixelColor(dialog.width() - 4, 3).alpha(), 40);
            EXPECT_EQ(image.pixelColor(8, 8).alpha(), 255);
            auto* close = childWithText<ui::kit::AppButton>(dialog, QStringLiteral("Dismiss"));
            ASSERT_TRUE(close);
            const QRect cb = boxIn(*close, dialog);
            EXPECT_EQ(cb.size(), QSize(24, 24));
            // The last column of the dialog is 379, so the button has to end at 359 and, being 24
            // wide, start at 336.
            EXPECT_EQ(dialog.width() - 1 - cb.right(), 20);
            EXPECT_EQ(cb.top(), 20);
            EXPECT_TRUE(
                colorAt(image, QPointF(cb.left() + 3.5, cb.center().y() + 0.5), look.c.backgroundTertiary));
            // The corner of the button's box shows the dialog's own colour, which proves the shape
            // is round and not a filled square.
            EXPECT_TRUE(colorAt(image, QPointF(cb.left() + 0.5, cb.top() + 0.5), look.c.backgroundSecondary));
            probe(look);
        }
}

} // namespace
