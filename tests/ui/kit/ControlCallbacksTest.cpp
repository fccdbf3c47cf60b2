// When each control tells its owner: a change signal once per real change of its value
// (clicks and writes from elsewhere alike, after the value is stored), never on first show or
// for an equal write; a click signal on every click, on the current value too.

#include "KitFixture.h"

#include "ui/kit/AppButton.h"
#include "ui/kit/LabeledColorPicker.h"
#include "ui/kit/MagicZoomToggle.h"
#include "ui/kit/NumpadPositionPicker.h"
#include "ui/kit/PanelToggleRow.h"
#include "ui/kit/RatioGridPicker.h"
#include "ui/kit/SelectionChip.h"
#include "ui/kit/Style.h"
#include "ui/kit/Switch.h"

#include <QColorDialog>
#include <QTest>

#include <functional>
#include <memory>

using namespace zavoro;
using namespace zavoro::ui::kit;
using namespace zavoro::ui::kit::test;
using zavoro::timeline::VideoAspectRatio;

namespace {

// Totals that run through all the steps of a case and are not reset, so each expected pair
// includes what the earlier steps added.
struct Counts {
    int changes = 0;
    int clicks = 0;
    bool operator==(const Counts&) const = default;
};

// One control under test: how to make it, act on it and read its value.
struct Control {
    // The actions below hold raw pointers to this widget, and the signal handlers one to the
    // Control. The Control is therefore made on the heap and handed over by unique_ptr, which
    // keeps its address fixed.
    std::unique_ptr<QWidget> widget;
    Counts counts;
    std::function<void()> click;        // on another value
    std::function<void()> clickCurrent; // on the value it holds
    std::function<void()> writeOther;   // a write from elsewhere of another value
    std::function<void()> writeEqual;
    std::function<QString()> value; // as read right when a signal arrives
    // One entry for each change signal, noting whether the control's getter already returned the
    // value the signal carried.
    QStringList valuesAtSignal;
};

// The four expected counts stand in the order in which the test performs the steps. That order
// matters, since each step starts from the value the one before it left.
struct Case {
    const char* name;
    std::function<std::unique_ptr<Control>(ThemeManager&)> make;
    // after: click, clickCurrent, writeOther, writeEqual
    Counts afterClick, afterClickCurrent, afterWriteOther, afterWriteEqual;
};

std::unique_ptr<Control> toggleRow(ThemeManager& theme) {
    auto c = std::make_unique<Control>();
    auto* row = new PanelToggleRow(theme, QStringLiteral("Show cursor"), std::nullopt, false, Qt::green);
    c->widget.reset(row);
    QObject::connect(row, &PanelToggleRow::isOnChanged, [c = c.get(), row](bool on) {
        ++c->counts.changes;
        // Asked from inside the handler, because once the call has returned a late store could no
        // longer be told from a timely one.
        c->valuesAtSignal << (row->isOn() == on ? QStringLiteral("stored") : QStringLiteral("stale"));
    });
    c->click = [row] { QTest::mouseClick(row->toggle(), Qt::LeftButton); };
    c->clickCurrent = c->click; // a switch has no "current" click: each click flips it
    c->writeOther = [row] { row->setOn(!row->isOn()); };
    c->writeEqual = [row] { row->setOn(row->isOn()); };
    return c;
}

std::unique_ptr<Control> numpad(ThemeManager& theme) {
    auto c = std::make_unique<Control>();
    auto* picker = new NumpadPositionPicker(theme, 5);
    c->widget.reset(picker);
    QObject::connect(picker, &NumpadPositionPicker::selectedPositionChanged, [c = c.get(), picker](int p) {
        ++c->counts.changes;
        c->valuesAtSignal << (picker->selectedPosition() == p ? QStringLiteral("stored")
                                                              : QStringLiteral("stale"));
    });
    QObject::connect(picker, &NumpadPositionPicker::positionClicked, [c = c.get()] { ++c->counts.clicks; });
    c->click = [picker] { QTest::mouseClick(picker->dot(0, 0), Qt::LeftButton); }; // 7
    c->clickCurrent = [picker] {
        // Dots are reached by row and column, so the one holding the current position is looked up
        // in the layout. Clicking it leaves the selection as it is, so the search can go on while
        // it clicks.
        for (int r = 0; r < 3; ++r)
            for (int col = 0; col < 3; ++col)
                if (kStandardNumpadLayout[size_t(r)][size_t(col)] == picker->selectedPosition())
                    QTest::mouseClick(picker->dot(r, col), Qt::LeftButton);
    };
    // Moves to 1, or to 2 if 1 is already selected, so this is a real change wherever the picker
    // stands.
    c->writeOther = [picker] { picker->setSelectedPosition(picker->selectedPosition() == 1 ? 2 : 1); };
    c->writeEqual = [picker] { picker->setSelectedPosition(picker->selectedPosition()); };
    return c;
}

std::unique_ptr<Control> colourPicker(ThemeManager& theme) {
    auto c = std::make_unique<Control>();
    auto* picker = new LabeledColorPicker(theme, QStringLiteral("Colour"), QColor(Qt::red), false);
    c->widget.reset(picker);
    QObject::connect(picker, &LabeledColorPicker::colorChanged, [c = c.get(), picker](const QColor& colour) {
        ++c->counts.changes;
        c->valuesAtSignal << (picker->color() == colour ? QStringLiteral("stored") : QStringLiteral("stale"));
    });
    // Goes the user's way: a click on the well opens the dialog, which is then given a colour and
    // accepted. The ASSERT leaves only this lambda, not the test that calls it.
    auto pick = [picker](QColor colour) {
        QTest::mouseClick(picker->well(), Qt::LeftButton);
        QColorDialog* dialog = picker->dialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_FALSE(dialog->testOption(QColorDialog::ShowAlphaChannel));
        dialog->setCurrentColor(colour);
        dialog->accept();
    };
    c->click = [pick] { pick(QColor(Qt::blue)); };
    // Accepts the dialog with the colour already held, which must not count as a change.
    c->clickCurrent = [pick, picker] { pick(picker->color()); };
    c->writeOther = [picker] { picker->setColor(QColor(10, 200, 30)); };
    c->writeEqual = [picker] { picker->setColor(picker->color()); };
    return c;
}

std::unique_ptr<Control> aspectGrid(ThemeManager& theme) {
    auto c = std::make_unique<Control>();
    auto* grid = new AspectRatioGridPicker(theme, VideoAspectRatio::landscape16x9);
    c->widget.reset(grid);
    // Only clicks are counted for the grid, so its change count stays 0 and the two writes show
    // that a selection set from code is not reported as a click.
    QObject::connect(grid, &AspectRatioGridPicker::ratioClicked, [c = c.get()] { ++c->counts.clicks; });
    c->click = [grid] { QTest::mouseClick(grid->chips()[2], Qt::LeftButton); };
    // Chip 0 is 16:9, the ratio the grid was made with.
    c->clickCurrent = [grid] { QTest::mouseClick(grid->chips()[0], Qt::LeftButton); };
    c->writeOther = [grid] { grid->setSelected(VideoAspectRatio::classic4x3); };
    c->writeEqual = [grid] { grid->setSelected(grid->selected()); };
    return c;
}

std::unique_ptr<Control> chipGroup(ThemeManager& theme) {
    auto c = std::make_unique<Control>();
    auto* group = new SelectionChipGroup(theme, SelectionChipGroup::LayoutStyle::fill, 60, 8);
    // The options come before the selection, so that index 0 refers to one of them.
    group->setOptions({{QStringLiteral("A"), {}, {}, false}, {QStringLiteral("B"), {}, {}, false}});
    group->setSelectedIndex(0);
    c->widget.reset(group);
    QObject::connect(group, &SelectionChipGroup::optionClicked, [c = c.get()] { ++c->counts.clicks; });
    c->click = [group] { QTest::mouseClick(group->chips()[1], Qt::LeftButton); };
    c->clickCurrent = [group] { QTest::mouseClick(group->chips()[0], Qt::LeftButton); };
    c->writeOther = [group] { group->setSelectedIndex(1); };
    c->writeEqual = [group] { group->setSelectedIndex(group->selectedIndex()); };
    return c;
}

} // namespace

TEST(ControlCallbacks, EachControlTellsOnRealChangesAndOnEveryClick) {
    KitFixture f;
    // For example, the numpad starts at 5. A click on 7 is one change and one click, a click on 7
    // again adds only a click, writing 1 adds only a change, and writing 1 once more adds nothing.
    // The toggle row flips on both clicks and on the write, hence 1, 2, 3.
    const Case cases[] = {
        {"panel toggle row", toggleRow, {1, 0}, {2, 0}, {3, 0}, {3, 0}},
        {"numpad position picker", numpad, {1, 1}, {1, 2}, {2, 2}, {2, 2}},
        {"labelled colour picker", colourPicker, {1, 0}, {1, 0}, {2, 0}, {2, 0}},
        {"aspect-ratio grid", aspectGrid, {0, 1}, {0, 2}, {0, 2}, {0, 2}},
        {"selection chip group", chipGroup, {0, 1}, {0, 2}, {0, 2}, {0, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto control = c.make(f.theme);
        // Widened to at least 240 by 40 so that the parts to be clicked have room.
        control->widget->resize(control->widget->sizeHint().expandedTo(QSize(240, 40)));
        control->widget->show();
        // The window has to be really on screen before the counts are compared with zero;
        // otherwise a signal sent on first show could arrive unnoticed and spoil the later totals.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(control->widget.get()));
        EXPECT_EQ(control->counts, Counts{}) << "first show";
        control->click();
        EXPECT_EQ(control->counts, c.afterClick) << "click";
        control->clickCurrent();
        EXPECT_EQ(control->counts, c.afterClickCurrent) << "click on the current value";
        control->writeOther();
        EXPECT_EQ(control->counts, c.afterWriteOther) << "write from elsewhere";
        control->writeEqual();
        EXPECT_EQ(control->counts, c.afterWriteEqual) << "equal write";
        for (const QString& v : control->valuesAtSignal)
            EXPECT_EQ(v, QStringLiteral("stored"));
    }
}

TEST(ControlCallbacks, ADisabledChipIgnoresClicksAndKeepsItsLookUnderThePointer) {
    KitFixture f;
    SelectionChip chip(f.theme, QStringLiteral("4K"));
    int clicks = 0;
    QObject::connect(&chip, &QAbstractButton::clicked, [&] { ++clicks; });
    chip.setDisabled(true);
    chip.resize(80, 54);
    QTest::mouseClick(&chip, Qt::LeftButton);
    EXPECT_EQ(clicks, 0);
    // The event is sent straight to the chip, so the test does not depend on where the real
    // pointer is.
    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
    QCoreApplication::sendEvent(&chip, &enter);
    EXPECT_EQ(chip.state(), ChipState::disabled);
    const QImage img = render(chip, f.theme.colors().backgroundPrimary);
    // The disabled look is the normal fill at half opacity over the background; a hover look would
    // change this sample.
    EXPECT_TRUE(near(pixelAt(img, {4, 27}), over(withOpacity(f.theme.colors().backgroundTertiary, 0.5),
                                                 f.theme.colors().backgroundPrimary)));
}

TEST(ControlCallbacks, TheAspectGridMarksExactlyTheSelectedRatio) {
    KitFixture f;
    AspectRatioGridPicker grid(f.theme, VideoAspectRatio::square1x1);
    // The loop below indexes four chips, so any other number must end the test before it.
    ASSERT_EQ(grid.chips().size(), 4u);
    const char* titles[] = {"16:9", "9:16", "1:1", "4:3"};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(grid.chips()[i]->text(), QString::fromLatin1(titles[i]));
        EXPECT_EQ(grid.chips()[i]->isSelected(), i == 2);
    }
    // a narrow grid shrinks both columns alike; the chips keep their height
    grid.resize(60, 200);
    grid.show();
    // The layout does its work while events are processed, so the chips have their final widths
    // only after this.
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.chips()[0]->width(), grid.chips()[1]->width());
    EXPECT_EQ(grid.chips()[0]->height(), 46 + 8);
}

TEST(ControlCallbacks, TheSelectedDotGrowsGlowsAndFillsAlongTheSpring) {
    KitFixture f;
    f.setDark(true);
    NumpadPositionPicker picker(f.theme, 5);
    // The position given at construction is fully marked at once, without an animation to wait
    // for.
    EXPECT_EQ(picker.dotPhase(1, 1), 1.0);
    EXPECT_EQ(picker.dotPhase(0, 0), 0.0);
    picker.setSelectedPosition(7);
    EXPECT_LT(picker.dotPhase(0, 0), 1.0); // on its way
    picker.finishAnimations();
    // Both ends are checked exactly: the new dot has arrived and the old one has let go
    // completely.
    EXPECT_EQ(picker.dotPhase(0, 0), 1.0);
    EXPECT_EQ(picker.dotPhase(1, 1), 0.0);
    const QImage img = render(picker, f.theme.colors().backgroundPrimary);
    const QRectF selected = picker.dotRect(0, 0), other = picker.dotRect(2, 2);
    // gradient fill at the centre of the chosen dot; the flat secondary background elsewhere
    const QColor centre = pixelAt(img, selected.center());
    // The fill is a gradient, so there is no single colour to compare with; the test asks only
    // that blue clearly outweighs red.
    EXPECT_GT(centre.blue(), centre.red() + 60);
    EXPECT_TRUE(near(pixelAt(img, other.center()), f.theme.colors().backgroundSecondary));
    // grown by 1.2: the chosen dot covers a point just outside its unscaled circle
    EXPECT_GT(pixelAt(img, {selected.center().x(), selected.top() - 0.6}).blue(), centre.blue() - 80);
    // a position the layout lacks marks no dot
    picker.setSelectedPosition(12);
    picker.finishAnimations();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(picker.dotPhase(r, c), 0.0);
}

TEST(ControlCallbacks, TheToggleRowPlacesTheSymbolBeforeTheCaptionAndTheSwitchAtTheEnd) {
    KitFixture f;
    PanelToggleRow plain(f.theme, QStringLiteral("Shadow"), std::nullopt, true, Qt::green);
    PanelToggleRow withSymbol(f.theme, QStringLiteral("Shadow"), QStringLiteral("sparkle"), true, Qt::green);
    for (PanelToggleRow* row : {&plain, &withSymbol}) {
        // The positions are read from a laid-out row, so each row gets its size and is shown
        // first.
        row->resize(240, 20);
        row->show();
    }
    EXPECT_EQ(plain.captionRect().left(), 0);
    EXPECT_TRUE(plain.symbolRect().isEmpty());
    EXPECT_EQ(withSymbol.symbolRect().left(), 0);
    EXPECT_EQ(withSymbol.captionRect().left(), withSymbol.symbolRect().right() + 6);
    // QRect::right() is left + width - 1, so 239 means the switch ends flush with the row's width
    // of 240.
    EXPECT_EQ(plain.toggle()->geometry().right(), 239);
    // on: the tint fills the track
    plain.toggle()->finishAnimations();
    const QImage img = render(plain, Qt::black);
    EXPECT_TRUE(near(pixelAt(img, {plain.toggle()->x() + 6.0, 3}), QColor(Qt::green), 20));
}

TEST(ControlCallbacks, TheOverlayCardTellsEachChangeOfItsValue) {
    KitFixture f;
    OverlayMagicZoomToggle card(f.theme, false, 280);
    QList<bool> told;
    QObject::connect(&card, &OverlayMagicZoomToggle::isOnChanged, [&](bool on) {
        EXPECT_EQ(card.isOn(), on); // stored first
        told << on;
    });
    card.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&card));
    EXPECT_TRUE(told.isEmpty()); // not on first show
    // The click turns the card on and is told as true, the first write as false, the equal one is
    // not told, and the last is told as true: three reports for four actions.
    QTest::mouseClick(card.toggle(), Qt::LeftButton);
    card.setOn(false);
    card.setOn(false);
    card.setOn(true);
    EXPECT_EQ(told, (QList<bool>{true, false, true}));
    EXPECT_EQ(card.toggle()->width(), 280 + 20); // the card, and room for its shadow
}
