/*
 * Checks the colours of a sidebar icon button in its selected, hovered and plain states, first as
 * plain values and then on a real widget. The widget tests send enter and leave events directly,
 * so they do not depend on where the pointer is, and read the result from rendered pixels.
 */
#include "ui/workspace/SidebarIconButton.h"

#include "WorkspaceFixture.h"

#include <QTest>

using namespace zavoro;
using namespace zavoro::ui::workspace::test;

namespace {

struct LookCase {
    bool selected, hovered;
};

TEST(SidebarIconButtonLook, SelectedWinsOverHoverInEveryPart) {
    for (const zavoro::ui::kit::ThemeColors* p :
         {&zavoro::ui::kit::ThemeColors::light(), &zavoro::ui::kit::ThemeColors::dark()}) {
        const auto selected = zavoro::ui::workspace::sidebarIconButtonLook(true, false, *p);
        const auto selectedHovered = zavoro::ui::workspace::sidebarIconButtonLook(true, true, *p);
        EXPECT_EQ(selected.glyph, p->accentPrimary);
        // The tolerance covers alpha rounded to eight bits: 0.3 is 76.5 of 255, and either whole
        // neighbour is off by just under 0.002.
        EXPECT_NEAR(selected.fill.alphaF(), 0.15, 0.002);
        EXPECT_NEAR(selected.border.alphaF(), 0.3, 0.002);
        EXPECT_EQ(selectedHovered.glyph, selected.glyph);
        EXPECT_EQ(selectedHovered.fill, selected.fill);
        EXPECT_EQ(selectedHovered.border, selected.border);

        const auto hovered = zavoro::ui::workspace::sidebarIconButtonLook(false, true, *p);
        EXPECT_EQ(hovered.glyph, p->textPrimary);
        EXPECT_EQ(hovered.fill, p->backgroundTertiary);
        EXPECT_EQ(hovered.border.alpha(), 0);

        const auto plain = zavoro::ui::workspace::sidebarIconButtonLook(false, false, *p);
        EXPECT_EQ(plain.glyph, p->textSecondary);
        // Only the alpha matters here, as a fully transparent colour draws nothing whatever its
        // other channels hold.
        EXPECT_EQ(plain.fill.alpha(), 0);
        EXPECT_EQ(plain.border.alpha(), 0);
    }
}

struct SidebarIconButtonView : ::testing::Test, ThemeFixture {};

TEST_F(SidebarIconButtonView, HoverChangesTheUnselectedLookAtOnceAndClickRunsTheAction) {
    setDark(true);
    zavoro::ui::workspace::SidebarIconButton button(
        theme, {QStringLiteral("film.stack.fill"), true, 36, 16, 10, QStringLiteral("Library")});
    int clicks = 0;
    button.setAction([&] { ++clicks; });
    button.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
    EXPECT_EQ(button.size(), QSize(36, 36));
    EXPECT_EQ(button.toolTip(), QStringLiteral("Library"));
    QEvent leave(QEvent::Leave); // wherever the pointer starts
    QApplication::sendEvent(&button, &leave);

    // The sampled point is near the top edge, clear of the glyph. With no fill, the black that the
    // button is rendered onto shows through.
    const QColor corner = pixelAt(render(button, Qt::black), {18, 3});
    EXPECT_TRUE(near(corner, Qt::black));
    QEnterEvent enter(QPointF(18, 18), QPointF(18, 18), QPointF(18, 18));
    QApplication::sendEvent(&button, &enter);
    EXPECT_TRUE(button.isHovered());
    // There is no wait between the event and this render, so a fade into the hover colour would
    // fail.
    EXPECT_TRUE(near(pixelAt(render(button, Qt::black), {18, 3}),
                     zavoro::ui::kit::ThemeColors::dark().backgroundTertiary));

    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(18, 18));
    EXPECT_EQ(clicks, 1);

    QApplication::sendEvent(&button, &leave);
    EXPECT_FALSE(button.isHovered());
    EXPECT_TRUE(near(pixelAt(render(button, Qt::black), {18, 3}), Qt::black));
}

TEST_F(SidebarIconButtonView, WithoutATooltipThereIsNoHelpText) {
    zavoro::ui::workspace::SidebarIconButton button(
        theme, {QStringLiteral("gearshape.fill"), true, 36, 16, 10, std::nullopt});
    // The missing tooltip must become an empty string, which Qt does not show.
    EXPECT_TRUE(button.toolTip().isEmpty());
}

TEST_F(SidebarIconButtonView, SelectedLooksTheSameUnderThePointer) {
    setDark(false);
    zavoro::ui::workspace::SidebarIconButton button(
        theme, {QStringLiteral("gearshape.fill"), true, 36, 16, 10, QStringLiteral("Settings")});
    button.setSelected(true);
    button.resize(36, 36);
    // Taken before the enter event, as the reference for the hovered render. At a scale of 2 the
    // image is 72 pixels square, and the comparison below covers the whole of it, edges and glyph
    // included.
    const QImage before = render(button, Qt::white, 2.0);
    QEnterEvent enter(QPointF(18, 18), QPointF(18, 18), QPointF(18, 18));
    QApplication::sendEvent(&button, &enter);
    EXPECT_EQ(render(button, Qt::white, 2.0), before);
    saveShot(before, QStringLiteral("sidebar-button-selected-light@2x"));
}

} // namespace
