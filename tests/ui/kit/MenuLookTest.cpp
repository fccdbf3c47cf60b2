/*
 * Checks that menus, dialogs and plain tool tips take their colours from the theme, both at the
 * start and after a switch. The tests write a theme mode into a preferences file in a temporary
 * home, build a ThemeManager on it, hand that to one of the follow functions, and then read
 * palettes or the pixels of grabbed widgets. The follow functions change the application's
 * palettes and style, which outlive a test, so the tests put back what they saved or clear the
 * class palette before they end. The pixel helpers compare colours with a tolerance, because edges
 * and text are drawn with soft blends.
 */
#include "ui/kit/MenuLook.h"
#include "ui/kit/Motion.h"
#include "ui/kit/Style.h"
#include "ui/kit/ThemeManager.h"

#include "core/UserDefaults.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QStyle>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

namespace zavoro {
namespace {

// How far apart two colours are, summed over the channels.
int distance(QColor a, QColor b) {
    // Alpha is left out, so the result runs from 0 to 765 (black against white). For example (10,
    // 20, 30) and (12, 17, 30) are 2 + 3 + 0 = 5 apart.
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

TEST(MenuLookTest, MenusDrawInTheThemesColoursAndFollowASwitchOfTheTheme) {
    test::ScopedXdgHome home;
    core::UserDefaults defaults(home.configHome() + "/Zavoro/preferences.json");
    // The mode has to be stored before the manager is built, since nothing later in the test asks
    // for dark.
    defaults.setString("themeMode", "dark");
    // No bus connection is open under the name "none", so this one is not connected and the
    // desktop's own colour scheme can't reach the test through it.
    ui::kit::ThemeManager theme(defaults, QDBusConnection(QStringLiteral("none")));
    ui::kit::followThemeInMenus(theme);

    QMenu menu;
    menu.addAction(QStringLiteral("Edit"));
    menu.addAction(QStringLiteral("Rename"));
    menu.ensurePolished(); // as before it first shows
    const ui::kit::ThemeColors& dark = ui::kit::ThemeColors::dark();
    EXPECT_EQ(menu.palette().color(QPalette::Window), dark.backgroundSecondary);
    EXPECT_EQ(menu.palette().color(QPalette::WindowText), dark.textPrimary);
    EXPECT_EQ(menu.palette().color(QPalette::Disabled, QPalette::Text), dark.textTertiary);
    EXPECT_EQ(menu.font().family(), ui::kit::systemFont(13).family());
    const QImage drawn = menu.grab().toImage();
    // Six pixels in from the right edge the menu shows only its ground, so text can't disturb the
    // sample.
    const QPoint inside(drawn.width() - 6, drawn.height() / 2); // right of the titles
    EXPECT_LT(distance(drawn.pixelColor(inside), dark.backgroundSecondary), 12);

    theme.setThemeMode(ui::kit::ThemeMode::light);
    // Lets events posted by the switch reach the older menu before its palette is read.
    QCoreApplication::processEvents();
    QMenu later;
    later.addAction(QStringLiteral("Edit"));
    later.ensurePolished();
    EXPECT_EQ(later.palette().color(QPalette::Window), ui::kit::ThemeColors::light().backgroundSecondary);
    EXPECT_EQ(menu.palette().color(QPalette::WindowText), ui::kit::ThemeColors::light().textPrimary)
        << "a menu made before the switch follows it too";
    QApplication::setPalette(QPalette(), "QMenu"); // the other tests of this program see Qt's own
}

// As the application starts them: the tool tips' share of the application's palette must not
// take the menus' and dialogs' own palettes away, at the start or after a switch.
TEST(MenuLookTest, MenusAndDialogsKeepTheThemeBesideTheToolTipsAtTheStartAndAfterEachSwitch) {
    test::ScopedXdgHome home;
    core::UserDefaults defaults(home.configHome() + "/Zavoro/preferences.json");
    defaults.setString("themeMode", "dark");
    ui::kit::ThemeManager theme(defaults, QDBusConnection(QStringLiteral("none")));
    // These three are shared by the whole program. They are read before the follow call changes
    // them and set again at the end.
    const QPalette appBefore = QApplication::palette(), tipsBefore = QToolTip::palette();
    const QString styleBefore = QApplication::style()->name();
    ui::kit::followThemeInPopups(theme);
    QMenu early; // made before the switches, as a view's menu is
    early.addAction(QStringLiteral("Delete Track"));
    // The first mode is the one already stored, so that pass checks the look at the start. The
    // next two are real switches, there and back, which would show a colour left over from the
    // theme before.
    for (const ui::kit::ThemeMode mode :
         {ui::kit::ThemeMode::dark, ui::kit::ThemeMode::light, ui::kit::ThemeMode::dark}) {
        theme.setThemeMode(mode);
        QCoreApplication::processEvents();
        const ui::kit::ThemeColors& c = theme.colors();
        SCOPED_TRACE(rawValue(mode).toStdString());
        QMenu menu;
        menu.addAction(QStringLiteral("Copy Track"));
        for (QMenu* m : {&menu, &early}) {
            m->ensurePolished();
            // A menu that was never shown has not been laid out to its entries, so it gets its
            // wanted size before it is grabbed.
            m->resize(m->sizeHint());
            const QImage drawn = m->grab().toImage();
            const QColor ground = drawn.pixelColor(drawn.width() - 6, drawn.height() / 2);
            EXPECT_LT(distance(ground, c.backgroundSecondary), 12) << ground.name().toStdString();
            EXPECT_EQ(m->palette().color(QPalette::Text), c.textPrimary);
        }
        QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Import Subtitles"), QStringLiteral("Replace?"));
        box.ensurePolished();
        // Dialogs stand on the primary background while menus use the secondary one, so a menu
        // palette leaking into dialogs would fail here.
        EXPECT_EQ(box.palette().color(QPalette::Window), c.backgroundPrimary);
    }
    QApplication::setPalette(appBefore);
    QToolTip::setPalette(tipsBefore);
    QApplication::setStyle(styleBefore);
}

// How many pixels of two same-size pictures differ clearly.
int differing(const QImage& a, const QImage& b) {
    // Pictures of unlike size can't be compared pixel by pixel. The answer -1 keeps them from
    // passing as equal in a check for 0.
    if (a.size() != b.size()) return -1;
    int count = 0;
    // The limit of 60 is summed over the channels: a pixel off by 20 in each still counts as the
    // same, one off by 21 in each (63) counts as different.
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (distance(a.pixelColor(x, y), b.pixelColor(x, y)) > 60) ++count;
    return count;
}

// How many pixels of `area` stand out from `fill`.
int marked(const QImage& image, const QRect& area, QColor fill) {
    int count = 0;
    // QRect's bottom and right name the last row and column inside it, so both loops include them.
    // The area has to lie within the picture.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (distance(image.pixelColor(x, y), fill) > 60) ++count;
    return count;
}

TEST(MenuLookTest, TheCurrentEntryCarriesATrailingCheckMarkAndNoEntryABoxInFront) {
    test::ScopedXdgHome home;
    core::UserDefaults defaults(home.configHome() + "/Zavoro/preferences.json");
    const QString before = QApplication::style()->name();
    for (const char* mode : {"dark", "light"}) {
        SCOPED_TRACE(mode);
        // A new manager is built in each pass, so the mode has to be in the preferences before
        // that happens.
        defaults.setString("themeMode", mode);
        ui::kit::ThemeManager theme(defaults, QDBusConnection(QStringLiteral("none")));
        ui::kit::followThemeInMenus(theme);
        const ui::kit::ThemeColors& c = theme.colors();

        // As the preview's quality menu: a title, then one checkable entry per choice; beside it
        // the same entries as plain ones.
        QMenu menu, plain;
        // The title must be added to both menus, as the comparison below pairs their entries by
        // index.
        QAction* title = menu.addAction(QStringLiteral("Preview Quality"));
        title->setEnabled(false);
        plain.addAction(QStringLiteral("Preview Quality"))->setEnabled(false);
        for (const char* text : {"360p", "480p", "540p", "720p", "1080p (Full)"}) {
            QAction* a = menu.addAction(QString::fromLatin1(text));
            a->setCheckable(true);
            // Just one of the five entries is checked, so the loop below meets both cases: a mark
            // on 480p and none on the other four.
            a->setChecked(QLatin1String(text) == QLatin1String("480p"));
            plain.addAction(QString::fromLatin1(text));
        }
        const auto draw = [](QMenu& m) {
            m.ensurePolished();
            m.resize(m.sizeHint());
            return m.grab().toImage();
        };
        const QImage drawn = draw(menu), plainly = draw(plain);
        // With this variable set, the picture is also saved to the folder it names, as
        // menu-look-dark.png for example. The checks don't depend on it.
        const QString shots = qEnvironmentVariable("ZAVORO_VIEW_SHOTS");
        if (!shots.isEmpty())
            drawn.save(shots + QStringLiteral("/menu-look-%1.png").arg(QLatin1String(mode)));
        const QList<QAction*> actions = menu.actions();
        // Index 0 is the disabled title, which is no choice and is skipped.
        for (int i = 1; i < actions.size(); ++i) {
            SCOPED_TRACE(actions[i]->text().toStdString());
            const QRect row = menu.actionGeometry(actions[i]);
            // Up to the trailing column the entry looks as a plain one: no box, the title where a
            // plain entry has it.
            const QRect lead(row.left(), row.top(), plain.width() - 2 * 4 - 2 - 8, row.height());
            // The two menus may place their rows differently, so the rectangle is moved by the
            // distance between the two rows' corners before the plain picture is cropped. Both
            // crops then have the same size, and equal drawing gives 0.
            EXPECT_EQ(differing(drawn.copy(lead),
                                plainly.copy(lead.translated(
                                    plain.actionGeometry(plain.actions()[i]).topLeft() - row.topLeft()))),
                      0)
                << "drawn unlike a plain entry before the title's end";
            // The strip is 12 wide and leaves 4 free above and below. For a row from x 0 to 99 it
            // covers x 79 to 90. Any clear mark in it belongs to the check mark, as titles end
            // before it.
            const QRect trailing(row.right() - 8 - 12, row.top() + 4, 12, row.height() - 8);
            if (actions[i]->isChecked())
                EXPECT_GT(marked(drawn, trailing, c.backgroundSecondary), 6)
                    << "no check mark after the title";
            else
                EXPECT_EQ(marked(drawn, trailing, c.backgroundSecondary), 0)
                    << "a mark on an entry not chosen";
        }
        // Clears the menus' palette between the modes, so the light pass can't lean on what the
        // dark one set.
        QApplication::setPalette(QPalette(), "QMenu");
    }
    QApplication::setStyle(before); // the other tests of this program see Qt's own
}

TEST(MenuLookTest, DialogsAndTheirInputsFollowTheTheme) {
    test::ScopedXdgHome home;
    core::UserDefaults defaults(home.configHome() + "/Zavoro/preferences.json");
    defaults.setString("themeMode", "dark");
    ui::kit::ThemeManager theme(defaults, QDBusConnection(QStringLiteral("none")));
    ui::kit::followThemeInDialogs(theme);

    QFileDialog dialog(nullptr, QStringLiteral("Import Video"));
    // Qt's own dialog is made of widgets, which the test needs: a native one would have no line
    // edit to find and would not take Qt's palette.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.ensurePolished();
    auto* name = dialog.findChild<QLineEdit*>();
    // The pointer is followed below, so the test has to stop here if there is no line edit.
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(dialog.palette().color(QPalette::Window), ui::kit::ThemeColors::dark().backgroundPrimary);
    EXPECT_EQ(name->palette().color(QPalette::Base), ui::kit::ThemeColors::dark().backgroundSecondary);
    EXPECT_EQ(name->palette().color(QPalette::Text), ui::kit::ThemeColors::dark().textPrimary);
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Select a Video Clip"),
                    QStringLiteral("Select one."));
    box.ensurePolished();
    EXPECT_EQ(box.palette().color(QPalette::WindowText), ui::kit::ThemeColors::dark().textPrimary);

    const QString shots = qEnvironmentVariable("ZAVORO_VIEW_SHOTS");
    if (!shots.isEmpty()) {
        dialog.resize(700, 450);
        dialog.grab().save(shots + QStringLiteral("/file-dialog-dark.png"));
    }
    // The dialog and its input were polished in dark, so this checks that widgets already made are
    // updated, and not just new ones.
    theme.setThemeMode(ui::kit::ThemeMode::light);
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog.palette().color(QPalette::Window), ui::kit::ThemeColors::light().backgroundPrimary)
        << "an open dialog follows a switch";
    EXPECT_EQ(name->palette().color(QPalette::Base), ui::kit::ThemeColors::light().backgroundSecondary);
    QApplication::setPalette(QPalette(), "QDialog");
}

TEST(MenuLookTest, PlainToolTipsTakeTheFixedTooltipsFillTextAndFontInEitherTheme) {
    test::ScopedXdgHome home;
    core::UserDefaults defaults(home.configHome() + "/Zavoro/preferences.json");
    defaults.setString("themeMode", "dark");
    ui::kit::ThemeManager theme(defaults, QDBusConnection(QStringLiteral("none")));
    const QPalette before = QToolTip::palette(), appBefore = QApplication::palette();
    const QFont beforeFont = QToolTip::font();
    const QString styleBefore = QApplication::style()->name();
    ui::kit::followThemeInToolTips(theme);
    EXPECT_EQ(QToolTip::palette().color(QPalette::ToolTipBase),
              ui::kit::ThemeColors::dark().backgroundTertiary);
    EXPECT_EQ(QToolTip::palette().color(QPalette::ToolTipText), ui::kit::ThemeColors::dark().textPrimary);
    EXPECT_EQ(QToolTip::font().family(), ui::kit::systemFont(11).family());
    // No events are processed after the switch: the tool tips' palette has to be changed by the
    // time setThemeMode returns.
    theme.setThemeMode(ui::kit::ThemeMode::light);
    EXPECT_EQ(QToolTip::palette().color(QPalette::ToolTipBase),
              ui::kit::ThemeColors::light().backgroundTertiary);
    EXPECT_EQ(QToolTip::palette().color(QPalette::ToolTipText), ui::kit::ThemeColors::light().textPrimary);
    QToolTip::setPalette(before);
    QToolTip::setFont(beforeFont);
    QApplication::setPalette(appBefore);
    QApplication::setStyle(styleBefore);
}

// A plain tool tip is drawn as the fixed tooltips are: their fill and text, with a faint edge
// instead of the toolkit's frame in the text colour (a bright frame in dark). One shown for a
// control inside a part with a style sheet of its own (the settings page's scroll area, the
// library's search field) starts from the application's palette: it looks the same.
TEST(MenuLookTest, PlainToolTipsHaveTheKitsEdgeAndFollowTheThemeUnderAStyleSheetToo) {
    test::ScopedXdgHome home;
    core::UserDefaults defaults(home.configHome() + "/Zavoro/preferences.json");
    defaults.setString("themeMode", "dark");
    ui::kit::ThemeManager theme(defaults, QDBusConnection(QStringLiteral("none")));
    const QPalette before = QToolTip::palette(), appBefore = QApplication::palette();
    const QString styleBefore = QApplication::style()->name();
    ui::kit::followThemeInToolTips(theme);
    QWidget page;
    page.setStyleSheet(QStringLiteral("QWidget#page { background: transparent; }"));
    // The sheet's selector names this object, so the rule matches the page alone. The line edit
    // inside still lives under a style sheet, which is the case to check.
    page.setObjectName(QStringLiteral("page"));
    page.resize(300, 200);
    auto* control = new QLineEdit(&page);
    control->setGeometry(20, 20, 200, 30);
    page.show();
    // The tip is placed through the control's global position, so the window has to be on screen
    // first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    for (const ui::kit::ThemeMode mode : {ui::kit::ThemeMode::dark, ui::kit::ThemeMode::light}) {
        theme.setThemeMode(mode);
        const ui::kit::ThemeColors& c = theme.colors();
        QToolTip::showText(control->mapToGlobal(QPoint(10, 10)), QStringLiteral("A tip"), control);
        // Starts from null in each pass, so a label found in the dark pass is not mistaken for the
        // light one.
        QWidget* tip = nullptr;
        ASSERT_TRUE(test::waitUntil([&] {
            // Qt's tip label is a private class with no public header, so it is looked up by class
            // name among the top-level widgets. It may appear a little after showText, hence the
            // wait.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->inherits("QTipLabel") && w->isVisible()) tip = w;
            return tip != nullptr;
        }));
        QImage picture(tip->size(), QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels. Clearing it first means that what the tip leaves
        // unpainted is transparent and not chance colour.
        picture.fill(Qt::transparent);
        tip->render(&picture);
        // Two rows from the top lies inside the edge and above the text, so this pixel is pure
        // fill.
        const QColor fill = picture.pixelColor(picture.width() / 2, 2);
        EXPECT_LE(distance(fill, c.backgroundTertiary), 6)
            << rawValue(mode).toStdString() << ": " << fill.name().toStdString();
        // The edge is faint, not a frame drawn in the text colour.
        const QColor edge = picture.pixelColor(0, picture.height() / 2);
        // The edge is sampled in the leftmost column at half height. It has to match a small share
        // of the text colour mixed into the fill, so a frame in the full text colour fails.
        EXPECT_LE(
            distance(edge, ui::kit::blendColors(c.backgroundTertiary, c.textPrimary, ui::kit::kToolTipEdge)),
            9)
            << rawValue(mode).toStdString() << ": the edge " << edge.name().toStdString();
        EXPECT_EQ(tip->palette().color(QPalette::ToolTipText), c.textPrimary) << rawValue(mode).toStdString();
        QToolTip::hideText();
        test::waitUntil([&] { return !tip->isVisible(); });
    }
    QToolTip::setPalette(before);
    QApplication::setPalette(appBefore);
    QApplication::setStyle(styleBefore);
}

} // namespace
} // namespace zavoro
