// The settings tab and its read-only pages on the offscreen platform over a private theme and
// the real router: the section list and the sign-out move, the grid's breakpoint, the
// permission chip's looks, the shortcut caps from the command menu's keys, the FAQ entries.

#include "services/WorkspaceRouter.h"
#include "support/TempDir.h"
#include "ui/kit/AppButton.h"
#include "ui/settings/AboutSection.h"
#include "ui/settings/FAQSection.h"
#include "ui/settings/SettingsBlocks.h"
#include "ui/settings/SettingsContentView.h"
#include "ui/settings/ShortcutsSection.h"
#include "ui/workspace/SidebarIconButton.h"

#include "core/UserDefaults.h"
#include "ui/kit/ThemeManager.h"

#include <QApplication>
#include <QDBusConnection>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace zavoro;
using namespace zavoro::ui::settings;

namespace {

// Gives a plain TEST what a fixture would: a private home, a fresh defaults store in it and a
// theme manager on that store. The order of the members is the order of these steps and must stay
// so. The standard store is shared by the whole process, so creating one of these replaces it for
// everyone; a test makes it before the widgets that use the theme.
struct Theme {
    test::ScopedXdgHome home;
    bool reset =
        (zavoro::core::UserDefaults::resetStandard(zavoro::core::UserDefaults::defaultFilePath()), true);
    zavoro::ui::kit::ThemeManager theme{zavoro::core::UserDefaults::standard(),
                                        QDBusConnection(QStringLiteral("none"))};
};

// The image gets dpr times as many pixels but keeps the widget's logical size, so a view of 1000 ×
// 700 at 2 becomes 2000 × 1400 pixels. pixelColor() counts real pixels, which is why callers
// multiply their points by dpr.
QImage grab(QWidget& w, double dpr = 1) {
    QImage image(w.size() * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    w.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Runs the queue several times, as handling one event may post the next one.
void settle() {
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

} // namespace

TEST(SettingsRules, SectionsOfferedAndTheSignOutMove) {
    const std::vector<zavoro::services::SettingsSection> out = offeredSettingsSections(false);
    EXPECT_EQ(out,
              (std::vector<zavoro::services::SettingsSection>{
                  zavoro::services::SettingsSection::general, zavoro::services::SettingsSection::recording,
                  zavoro::services::SettingsSection::shortcuts, zavoro::services::SettingsSection::privacy,
                  zavoro::services::SettingsSection::about, zavoro::services::SettingsSection::faq}));
    const std::vector<zavoro::services::SettingsSection> in = offeredSettingsSections(true);
    // Must be an ASSERT, because front() on an empty vector is undefined.
    ASSERT_EQ(in.size(), 7u);
    EXPECT_EQ(in.front(), zavoro::services::SettingsSection::profile);
    struct Case {
        zavoro::services::SettingsSection shown;
        bool signedIn;
        zavoro::services::SettingsSection after;
    };
    // One combination moves the user: Profile shown while signed out leads to General. Being
    // signed in keeps Profile, and a section that needs no account stays where it is after a
    // sign-out.
    for (const Case c :
         {Case{zavoro::services::SettingsSection::profile, false, zavoro::services::SettingsSection::general},
          Case{zavoro::services::SettingsSection::profile, true, zavoro::services::SettingsSection::profile},
          Case{zavoro::services::SettingsSection::privacy, false,
               zavoro::services::SettingsSection::privacy}})
        EXPECT_EQ(sectionAfterAuthenticationChange(c.shown, c.signedIn), c.after);
}

TEST(SettingsRules, GridColumnsAndPermissionChips) {
    EXPECT_EQ(gridColumnCount(0, 760), 1);
    // The breakpoint itself already gives two columns, and a fractional width below it is not
    // rounded up: 759.5 would otherwise count as 760. A width of 0, as before the first layout,
    // still gives one column and not none.
    EXPECT_EQ(gridColumnCount(759.5, 760), 1);
    EXPECT_EQ(gridColumnCount(760, 760), 2);
    EXPECT_EQ(gridColumnCount(499, 500), 1);
    EXPECT_EQ(gridColumnCount(500, 500), 2);

    const zavoro::ui::kit::ThemeColors& palette = zavoro::ui::kit::ThemeColors::dark();
    const QColor green = ui::kit::systemColor(ui::kit::SystemColor::green),
                 red = ui::kit::systemColor(ui::kit::SystemColor::red);
    // The fill is written as its base colour, and the loop applies the opacity of 0.1 that all the
    // looks share.
    struct Case {
        zavoro::services::PermissionStatus status;
        bool hovered;
        const char* label;
        QColor labelColor, fillBase;
    };
    // Each status appears at rest and under the pointer, where label and fill both turn to the
    // accent. A permission not yet asked for has the accent fill in either case, so its label
    // alone changes.
    for (const Case& c : {Case{zavoro::services::PermissionStatus::granted, false, "Granted", green, green},
                          Case{zavoro::services::PermissionStatus::granted, true, "Granted",
                               palette.accentPrimary, palette.accentPrimary},
                          Case{zavoro::services::PermissionStatus::denied, false, "Open Settings", red, red},
                          Case{zavoro::services::PermissionStatus::denied, true, "Open Settings",
                               palette.accentPrimary, palette.accentPrimary},
                          Case{zavoro::services::PermissionStatus::notDetermined, false, "Allow",
                               palette.textPrimary, palette.accentPrimary},
                          Case{zavoro::services::PermissionStatus::notDetermined, true, "Allow",
                               palette.accentPrimary, palette.accentPrimary}}) {
        const PermissionChipLook look = permissionChipLook(c.status, c.hovered, palette);
        EXPECT_EQ(look.label, QString::fromLatin1(c.label));
        EXPECT_EQ(look.labelColor, c.labelColor) << c.label << c.hovered;
        EXPECT_EQ(look.fill, ui::kit::withOpacity(c.fillBase, 0.1)) << c.label << c.hovered;
    }
    // The symbol keeps its colour under the pointer.
    EXPECT_EQ(permissionChipLook(zavoro::services::PermissionStatus::granted, true, palette).symbolColor,
              green);
}

TEST(SettingsTab, ListFollowsTheRouterAndTheSignInState) {
    Theme t;
    zavoro::services::WorkspaceRouter router;
    std::vector<zavoro::services::SettingsSection> built;
    // The factory records every section it is asked for, so the length of the list tells whether
    // the view built a page again.
    SettingsContentView view(t.theme, router, [&](zavoro::services::SettingsSection s) {
        built.push_back(s);
        return new QLabel(rawValue(s));
    });
    view.resize(900, 600);
    EXPECT_EQ(view.shownSection(), zavoro::services::SettingsSection::general);
    EXPECT_EQ(view.listedSections(), offeredSettingsSections(false));
    EXPECT_TRUE(view.entryButton(zavoro::services::SettingsSection::general)->isSelected());
    EXPECT_EQ(view.entryButton(zavoro::services::SettingsSection::faq)->toolTip(), "Help & FAQ");

    // A click on an entry goes through the router; a click on the shown one changes nothing.
    QTest::mouseClick(view.entryButton(zavoro::services::SettingsSection::privacy), Qt::LeftButton);
    settle();
    EXPECT_EQ(router.selectedSettingsSection(), zavoro::services::SettingsSection::privacy);
    EXPECT_EQ(view.shownSection(), zavoro::services::SettingsSection::privacy);
    // The count is taken before the second click on the same entry; a view that rebuilt the page
    // it already shows would make it grow.
    const std::size_t pages = built.size();
    QTest::mouseClick(view.entryButton(zavoro::services::SettingsSection::privacy), Qt::LeftButton);
    settle();
    EXPECT_EQ(built.size(), pages);

    // Signing in adds Profile on top and keeps the page; another part opens Profile.
    view.setAuthenticated(true);
    // Read without settling first, so setAuthenticated() has to update the list before it returns.
    EXPECT_EQ(view.listedSections().front(), zavoro::services::SettingsSection::profile);
    EXPECT_EQ(view.shownSection(), zavoro::services::SettingsSection::privacy);
    router.setSelectedSettingsSection(zavoro::services::SettingsSection::profile);
    settle();
    EXPECT_EQ(view.shownSection(), zavoro::services::SettingsSection::profile);
    // Signing out there moves to General and drops the entry.
    view.setAuthenticated(false);
    settle();
    // The router itself must have moved, not just the view, or the two would disagree about the
    // section shown.
    EXPECT_EQ(router.selectedSettingsSection(), zavoro::services::SettingsSection::general);
    EXPECT_EQ(view.shownSection(), zavoro::services::SettingsSection::general);
    // A section that is not listed has no button and yields null, so callers have to check the
    // result when Profile may be missing.
    EXPECT_EQ(view.entryButton(zavoro::services::SettingsSection::profile), nullptr);
}

TEST(SettingsTab, ShortcutsShowTheMenusKeysAndWhetherTheGlobalGrabHolds) {
    EXPECT_EQ(keyCapTexts(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R)),
              (QStringList{"Ctrl", "Shift", "R"}));
    // The comma is a key here, although QKeySequence's text form also puts commas between the
    // steps of a sequence. It has to come out as a cap of its own.
    EXPECT_EQ(keyCapTexts(QKeySequence(Qt::CTRL | Qt::Key_Comma)), (QStringList{"Ctrl", ","}));
    // The map names one command only. Its keys replace the built-in ones for Undo, while the rest
    // keep theirs, as the Ctrl and comma of the third Windows row show below.
    const auto cards = shortcutCards({{"Undo", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_U)}});
    ASSERT_EQ(cards.size(), 3u);
    EXPECT_EQ(cards[0].title, "Editor");
    EXPECT_EQ(cards[1].title, "Recording");
    EXPECT_EQ(cards[2].title, "Windows");
    EXPECT_EQ(keyCapTexts(cards[0].rows[0].keys), (QStringList{"Ctrl", "Alt", "U"})) << "the menu's own keys";
    EXPECT_EQ(keyCapTexts(cards[2].rows[2].keys), (QStringList{"Ctrl", ","}));

    Theme t;
    ShortcutsSection held(t.theme, {}, QString());
    EXPECT_EQ(held.findChild<QLabel*>("globalShortcutNote")->text(), "Works from any program");
    // The reason handed in is appended to the note after the colon. It also changes the note on
    // Cancel, which then no longer promises to work from other programs.
    ShortcutsSection refused(t.theme, {}, "another program holds Ctrl+Shift+R");
    EXPECT_EQ(refused.findChild<QLabel*>("globalShortcutNote")->text(),
              "Only while Zavoro is active: another program holds Ctrl+Shift+R");
    // Every shortcut says where it works: Cancel from other programs only while a recording
    // starts or runs, the editor's and the windows' inside Zavoro.
    EXPECT_EQ(held.findChild<QLabel*>("cancelShortcutNote")->text(),
              "From any program during a countdown or a recording; Escape also ends the countdown");
    EXPECT_EQ(refused.findChild<QLabel*>("cancelShortcutNote")->text(),
              "Only while Zavoro is active, during a countdown or a recording");
    // Two labels share this object name, one for the editor's card and one for the windows'. The
    // recording card is described by the notes on its own shortcuts instead.
    QStringList places;
    for (const QLabel* where : held.findChildren<QLabel*>("shortcutsWhere"))
        places << where->text();
    EXPECT_EQ(places, (QStringList{"In the editor", "While a Zavoro window is active"}));
    const auto rows = refused.findChildren<ShortcutRow*>();
    ASSERT_EQ(rows.size(), 7u);
    int twoCaps = 0;
    // Each comparison adds 1 or 0, which counts the rows whose shortcut has exactly two caps.
    for (const ShortcutRow* r : rows)
        twoCaps += r->keys().size() == 2;
    EXPECT_EQ(twoCaps, 2) << "Undo and Open Settings";
    // A single-letter cap is 24 × 24; "Shift" is wider.
    for (const KeyCap* cap : refused.findChildren<KeyCap*>()) {
        // The page is never shown in this test, so its widgets have no laid-out geometry to rely
        // on, and the size hints are checked instead.
        EXPECT_EQ(cap->sizeHint().height(), 24);
        if (cap->key().size() == 1) {
            EXPECT_EQ(cap->sizeHint().width(), 24);
        }
        if (cap->key() == "Shift") {
            EXPECT_GT(cap->sizeHint().width(), 24);
        }
    }
}

TEST(SettingsTab, FaqEntriesOpenOnTheirOwnAndCardsGoToTwoColumns) {
    EXPECT_EQ(recordingFAQEntries().size(), 11u);
    EXPECT_EQ(editorFAQEntries().size(), 15u);
    Theme t;
    FAQSection page(t.theme);
    page.resize(1200, 1400);
    // Shown and settled, because the column count follows the width a grid gets from the layout.
    page.show();
    settle();
    const auto grids = page.findChildren<SettingsSectionGrid*>();
    ASSERT_EQ(grids.size(), 3u);
    for (const SettingsSectionGrid* g : grids)
        EXPECT_EQ(g->columnCount(), 2) << g->containerWidth();
    const auto items = page.findChildren<FAQItem*>();
    // The 11 recording entries and the 15 editor entries together, so each entry has one item on
    // the page. The check also guards the indexes used below.
    ASSERT_EQ(items.size(), 26u);
    // A click anywhere on the header row opens that entry alone.
    QWidget* header = items[0]->header();
    QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(header->width() / 2, header->height() / 2));
    EXPECT_TRUE(items[0]->isExpanded());
    EXPECT_FALSE(items[1]->isExpanded());
    // The second click lands 4 from the right edge and closes the entry again, so the whole width
    // of the row has to react and not just the text or the symbol.
    QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(header->width() - 4, header->height() / 2));
    EXPECT_FALSE(items[0]->isExpanded());
    // Between 1200 and 700 the page crosses the breakpoint, and a grid that already exists has to
    // go back to one column without being rebuilt.
    page.resize(700, 2000);
    settle();
    EXPECT_EQ(page.findChildren<SettingsSectionGrid*>()[0]->columnCount(), 1);
}

TEST(SettingsTab, PagesDrawInBothThemesAtBothScales) {
    Theme t;
    zavoro::services::WorkspaceRouter router;
    // The return type is spelled out because the branches return pointers to different classes.
    // The view starts on General, for which this factory gives null, so it has to cope with a
    // section that has no page.
    SettingsContentView view(t.theme, router, [&](zavoro::services::SettingsSection s) -> QWidget* {
        if (s == zavoro::services::SettingsSection::shortcuts)
            return new ShortcutsSection(t.theme, {}, QString());
        if (s == zavoro::services::SettingsSection::faq) return new FAQSection(t.theme);
        if (s == zavoro::services::SettingsSection::about) return new AboutSection(t.theme, nullptr, {}, {});
        return nullptr;
    });
    view.resize(1000, 700);
    view.show();
    const QString out = qEnvironmentVariable("ZAVORO_VIEW_SHOTS");
    for (const bool dark : {false, true}) {
        // The same view lives through both rounds, so its fills have to follow the theme while it
        // is on screen. The golden pictures do not cover this, as they build each page anew.
        t.theme.setThemeMode(dark ? zavoro::ui::kit::ThemeMode::dark : zavoro::ui::kit::ThemeMode::light);
        for (const zavoro::services::SettingsSection s :
             {zavoro::services::SettingsSection::shortcuts, zavoro::services::SettingsSection::faq,
              zavoro::services::SettingsSection::about}) {
            router.setSelectedSettingsSection(s);
            settle();
            for (const double dpr : {1.0, 2.0}) {
                const QImage image = grab(view, dpr);
                // The section list and the page area carry the palette's fills.
                const zavoro::ui::kit::ThemeColors& c = t.theme.colors();
                // The point (4, 650) lies at the far left and low in the 700-high view, in the
                // section list and clear of its entries. At a scale of 2 it is pixel (8, 1300).
                EXPECT_EQ(image.pixelColor(int(4 * dpr), int(650 * dpr)).rgb(), c.backgroundSecondary.rgb());
                // The long page's scroll bar is a thin thumb: no track or arrow at the foot.
                if (s == zavoro::services::SettingsSection::faq) {
                    const QColor foot = image.pixelColor(int(996 * dpr), int(696 * dpr));
                    // The sum of the red and blue differences from the page colour has to stay
                    // below 16: 7 in each passes with 14, 8 in each does not. A painted track or
                    // arrow in this spot, 4 from the right and bottom edges, would stand out by
                    // more.
                    EXPECT_LT(std::abs(foot.red() - c.backgroundPrimary.red()) +
                                  std::abs(foot.blue() - c.backgroundPrimary.blue()),
                              16)
                        << foot.name().toStdString();
                }
                // Pictures are written only when the variable is set. It has to name an existing
                // folder, as save() creates none. The file name ends in theme and scale, for
                // example "-dark-2.png".
                if (!out.isEmpty())
                    image.save(QStringLiteral("%1/settings-%2-%3-%4.png")
                                   .arg(out, rawValue(s), dark ? "dark" : "light", QString::number(dpr)));
            }
        }
    }
}
