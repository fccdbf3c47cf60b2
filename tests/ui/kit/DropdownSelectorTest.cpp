/*
 * Checks the drop-down fields by building them over a KitFixture theme and reading back their
 * rectangles, rendered pixels, menu actions and accessibility texts. Where only the choice matters
 * the tests trigger menu actions directly; where the shown width matters they open the menu with a
 * simulated click. The fixture is declared first in each test, so its theme outlives the widgets
 * built on it.
 */
#include "KitFixture.h"

#include "ui/kit/DropdownSelector.h"

#include <QMenu>
#include <QTest>
#include <QTimer>

using namespace zavoro;
using namespace zavoro::ui::kit;
using namespace zavoro::ui::kit::test;

namespace {
// Upper-case titles tell the label apart from the value: the item reads "TINY" while the value
// stays "tiny". The last function gives a subtitle to "base" alone and an empty string to other
// values; the middle one is left empty.
SimpleDropdownSelector::Labels sizeLabels() {
    return {[](const QVariant& v) { return v.toString().toUpper(); },
            {},
            [](const QVariant& v) {
                return v.toString() == QStringLiteral("base") ? QStringLiteral("142 MB") : QString();
            }};
}
} // namespace

TEST(DropdownSelector, LeavesNoRoomForAMissingSymbolAndKeepsTheChevronAtTheEnd) {
    KitFixture f;
    DropdownSelector plain(f.theme, std::nullopt, QStringLiteral("English"));
    DropdownSelector withSymbol(f.theme, QStringLiteral("waveform"), QStringLiteral("English"));
    for (DropdownSelector* d : {&plain, &withSymbol})
        d->resize(200, d->sizeHint().height());
    EXPECT_EQ(plain.titleRect().left(), 10);
    EXPECT_TRUE(plain.symbolRect().isEmpty());
    EXPECT_GT(withSymbol.titleRect().left(), withSymbol.symbolRect().right());
    // The field is 200 wide, so the chevron ends 10 before its edge, matching the 10 before the
    // title on the left.
    EXPECT_EQ(plain.chevronRect().right(), 190);
    EXPECT_EQ(plain.popupMode(), QToolButton::InstantPopup);
    for (bool dark : {true, false}) {
        f.setDark(dark);
        const QImage img = render(plain, Qt::black);
        // x = 4 lies before the title's left edge at 10, so no letter covers the sampled spot, and
        // the black behind the widget would show if it painted no background.
        EXPECT_TRUE(near(pixelAt(img, {4, plain.height() / 2.0}), f.theme.colors().backgroundPrimary));
    }
}

TEST(DropdownSelector, ChoosingAnItemWritesItEvenWhenAlreadySelected) {
    KitFixture f;
    SimpleDropdownSelector picker(f.theme, {QStringLiteral("tiny"), QStringLiteral("base")},
                                  QStringLiteral("large"), sizeLabels());
    // a selected value outside the options shows as usual
    EXPECT_EQ(picker.title(), QStringLiteral("LARGE"));
    const QList<QAction*> items = picker.menu()->actions();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0]->text(), QStringLiteral("TINY"));
    EXPECT_TRUE(items[1]->text().startsWith(QStringLiteral("BASE")));
    EXPECT_TRUE(items[1]->text().endsWith(QStringLiteral("142 MB"))); // the subtitle after the title
    EXPECT_FALSE(items[0]->isCheckable());

    QVariantList written;
    QObject::connect(&picker, &SimpleDropdownSelector::selectedWritten,
                     [&](const QVariant& v) { written << v; });
    // The first trigger changes "large" to "base", the second finds "base" already selected; both
    // must emit, which gives two equal entries.
    items[1]->trigger();
    items[1]->trigger();
    EXPECT_EQ(written, (QVariantList{QStringLiteral("base"), QStringLiteral("base")}));
    EXPECT_EQ(picker.title(), QStringLiteral("BASE"));
    picker.setSelected(QStringLiteral("tiny")); // a write from elsewhere is shown, not reported
    EXPECT_EQ(picker.title(), QStringLiteral("TINY"));
    EXPECT_EQ(written.size(), 2);

    SimpleDropdownSelector empty(f.theme, {}, QStringLiteral("small"), sizeLabels());
    EXPECT_TRUE(empty.menu()->actions().isEmpty());
    EXPECT_EQ(empty.title(), QStringLiteral("SMALL"));
}

TEST(DropdownSelector, NamedAfterWhatItChoosesItTellsTheChosenValueAsItsDescription) {
    KitFixture f;
    DropdownSelector plain(f.theme, std::nullopt, QStringLiteral("Performance"));
    EXPECT_EQ(plain.accessibleName(), QStringLiteral("Performance")) << "unnamed: the value names it";
    plain.setTitle(QStringLiteral("Quality"));
    EXPECT_EQ(plain.accessibleName(), QStringLiteral("Quality"));

    DropdownSelector rate(f.theme, std::nullopt, QStringLiteral("Same as source"));
    // Once a name is set, a new title leaves it alone and goes to the description; without one, as
    // with plain, the name follows the title.
    rate.setAccessibleName(QStringLiteral("Frame Rate"));
    rate.setTitle(QStringLiteral("60 fps"));
    EXPECT_EQ(rate.accessibleName(), QStringLiteral("Frame Rate"));
    EXPECT_EQ(rate.accessibleDescription(), QStringLiteral("60 fps"));
}

// The list under a field is at least as wide as the field, for the menu the selector made and
// for one its caller set in its place, however short the entries.
TEST(DropdownSelector, TheListIsAtLeastAsWideAsItsField) {
    KitFixture f;
    QWidget window;
    auto* simple = new SimpleDropdownSelector(f.theme, {QStringLiteral("24"), QStringLiteral("30")},
                                              QStringLiteral("30"), {}, &window);
    auto* replaced =
        new DropdownSelector(f.theme, QStringLiteral("sparkles"), QStringLiteral("Fade"), &window);
    auto* own = new QMenu(replaced);
    own->addAction(QStringLiteral("Zoom"));
    own->addAction(QStringLiteral("Fade"));
    replaced->setMenu(own);
    simple->setGeometry(10, 10, 224, simple->sizeHint().height());
    replaced->setGeometry(10, 80, 260, replaced->sizeHint().height());
    window.resize(400, 200);
    window.show();
    // The cast gives both list elements one type, which a braced list in a range-for needs.
    for (DropdownSelector* field : {static_cast<DropdownSelector*>(simple), replaced}) {
        QMenu* list = field->menu();
        QMenu entries; // the same entries in a list of their own width
        for (QAction* a : list->actions())
            entries.addAction(a->text());
        // Were the entries wider than the field by themselves, the check on the shown width would
        // pass without any widening.
        ASSERT_LT(entries.sizeHint().width(), field->width()) << "the entries alone are narrower";
        // Queued before the click, because the click returns only once the menu has closed: the
        // timer fires inside the menu's own event loop and closes it from there.
        QTimer::singleShot(0, list, [list] {
            (void)QTest::qWaitForWindowExposed(list);
            list->close();
        });
        int shownWidth = 0;
        // Read while the list is about to hide, when it still has the width it was shown with. A
        // list that never opens leaves 0 and fails the check.
        QObject::connect(list, &QMenu::aboutToHide, list, [&] { shownWidth = list->width(); });
        QTest::mouseClick(field, Qt::LeftButton); // opens the list (and returns when it closes)
        EXPECT_GE(shownWidth, field->width()) << field->title().toStdString();
    }
}
