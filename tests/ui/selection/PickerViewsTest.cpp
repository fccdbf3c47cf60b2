/*
 * Renders the display and window overlays over a plain background and compares single pixels with
 * the expected dimming, accent frame and card. The display overlay depends on hovering: setHovered
 * starts an animation, and a test either jumps to its end with finishAnimations or steps through
 * it with a clock of its own. The window overlay is checked without any hover call. The size texts
 * of both kinds of picker are covered as well.
 */
#include "SelectionViewFixture.h"

#include "ui/kit/AppButton.h"
#include "ui/kit/Style.h"
#include "ui/selection/DisplaySelection.h"
#include "ui/selection/SelectionCard.h"
#include "ui/selection/WindowSelection.h"

namespace zavoro::ui::selection {
namespace {

using namespace zavoro::ui::selection::test;

// Lays black over the colour with the opacity as an alpha byte. For 0.4 that is 102, which turns
// (220, 180, 140) into about (132, 108, 84).
QColor dimmed(QColor under, double opacity) {
    return ui::kit::test::over(QColor(0, 0, 0, int(std::round(opacity * 255))), under);
}

TEST(PickerTexts, SizesAndResolutionsShowTheirWholeNumbers) {
    recording::WindowInfo w;
    w.frame = QRectF(0, 0, 1279.6, 900.5);
    // Fractions are cut off, not rounded: 1279.6 gives 1279, where rounding would give 1280.
    EXPECT_EQ(sizeDescription(w), QStringLiteral("1279 × 900"));
    recording::DisplayInfo d;
    d.resolution = QSizeF(1512, 982);
    EXPECT_EQ(resolutionText(d), QStringLiteral("1512 × 982"));
}

TEST(DisplayOverlay, OnlyTheHoveredDisplayDarkensFurtherTakesTheFrameAndShowsTheCard) {
    ui::kit::test::KitFixture fx;
    int starts = 0;
    DisplayOverlayView::Parts parts;
    parts.display = zavoro::recording::DisplayInfo{7, QStringLiteral("Display 2"), {1512, 982}, {}, false};
    parts.fps = 30;
    parts.start = [&] { ++starts; };
    DisplayOverlayView view(fx.theme, parts);
    view.resize(1000, 800);
    const QColor screen(220, 180, 140);
    for (bool dark : {false, true})
        for (double dpr : {1.0, 2.0}) {
            fx.setDark(dark);
            const kit::ThemeColors& c = dark ? kit::ThemeColors::dark() : kit::ThemeColors::light();
            // The view is reused and the pass before ended hovered, so each pass first goes back
            // to rest and skips the fade; otherwise the pixels would show a shade in between.
            view.setHovered(false);
            view.finishAnimations();
            QImage image = renderView(view, screen, dpr);
            EXPECT_TRUE(near(pixelAt(image, {500, 100}), dimmed(screen, 0.4)));
            EXPECT_TRUE(near(pixelAt(image, {1, 400}), dimmed(screen, 0.4))) << "no frame";
            // The view itself is not shown in this test, so isVisible would be false either way.
            // isVisibleTo asks whether the card would appear if the view did.
            EXPECT_FALSE(view.card()->isVisibleTo(&view));
            view.setHovered(true);
            EXPECT_LT(view.hoverProgress(), 1.0) << "eases in";
            view.finishAnimations();
            image = renderView(view, screen, dpr,
                               QStringLiteral("display-%1-%2x").arg(dark ? "dark" : "light").arg(dpr));
            EXPECT_TRUE(near(pixelAt(image, {500, 20}), dimmed(screen, 0.6)));
            EXPECT_TRUE(near(pixelAt(image, {1, 1}), c.accentPrimary, 40)) << "the frame's top-left";
            EXPECT_TRUE(view.card()->isVisibleTo(&view));
        }
    // A pointer that only passes through: the card does not stay behind.
    view.setHovered(false);
    view.finishAnimations();
    // The second call arrives while the card is still coming in, so the fade has to turn round and
    // hide the card at its end.
    view.setHovered(true);
    view.setHovered(false);
    view.finishAnimations();
    EXPECT_FALSE(view.card()->isVisibleTo(&view));
    EXPECT_EQ(view.hoverProgress(), 0.0);

    view.setHovered(true);
    view.finishAnimations();
    EXPECT_NEAR(view.card()->geometry().center().x(), 500, 1);
    EXPECT_NEAR(view.card()->geometry().center().y(), 400, 1);
    view.card()->startButton()->click();
    EXPECT_EQ(starts, 1);
}

TEST(DisplayOverlay, TheCardGrowsFromNinetyFivePercentAsItFadesInAndShrinksBackAsItFadesOut) {
    ui::kit::test::KitFixture fx;
    double now = 0;
    DisplayOverlayView::Parts parts;
    parts.display = zavoro::recording::DisplayInfo{7, QStringLiteral("Display 1"), {1920, 1080}, {}, true};
    // The animation reads its time from here, so each look below is exact and needs no waiting.
    // The variable is declared before the view and outlives it.
    parts.clock = [&] { return now; };
    DisplayOverlayView view(fx.theme, parts);
    view.resize(1000, 800);
    const auto expectLook = [&](double opacity, double scale, const char* when) {
        EXPECT_NEAR(view.cardLook().opacity, opacity, 1e-9) << when;
        EXPECT_NEAR(view.cardLook().scale, scale, 1e-9) << when;
        EXPECT_EQ(view.cardLook().blurRadius, 0) << when;
    };
    expectLook(0, 0.95, "at rest");
    view.setHovered(true);
    EXPECT_TRUE(view.card()->isVisibleTo(&view));
    expectLook(0, 0.95, "as the pointer arrives");
    now = 0.1;
    // 0.1 of 0.2 s is half: the opacity is 0.5 and the scale 0.95 + 0.05 * 0.5 = 0.975.
    expectLook(0.5, 0.975, "halfway through the 0.2 s");
    renderView(view, QColor(220, 180, 140), 2, QStringLiteral("display-card-midway"));
    now = 0.2;
    expectLook(1, 1, "in place");
    view.setHovered(false);
    now = 0.3;
    expectLook(0.5, 0.975, "halfway out");
    EXPECT_TRUE(view.card()->isVisibleTo(&view)) << "still fading";
    now = 0.4;
    expectLook(0, 0.95, "gone");
    // The look follows the clock at once, but hiding the card may take a turn of the event loop,
    // so it is waited for.
    ASSERT_TRUE(zavoro::test::waitUntil([&] { return !view.card()->isVisibleTo(&view); }));
}

TEST(WindowOverlay, ThePanelDimsTheWindowFramesItAndShowsItsCard) {
    ui::kit::test::KitFixture fx;
    WindowOverlayView::Parts parts;
    parts.window.id = 42;
    parts.window.title = QStringLiteral("Quarterly report.ods - Spreadsheet");
    parts.window.appName = QStringLiteral("Spreadsheet");
    parts.window.frame = QRectF(0, 0, 900, 640);
    QImage icon(32, 32, QImage::Format_ARGB32);
    icon.fill(QColor(20, 160, 60));
    parts.window.appIcon = icon;
    WindowOverlayView view(fx.theme, parts);
    view.resize(900, 640);
    const QColor screen(240, 240, 240);
    for (bool dark : {false, true})
        for (double dpr : {1.0, 2.0}) {
            fx.setDark(dark);
            const kit::ThemeColors& c = dark ? kit::ThemeColors::dark() : kit::ThemeColors::light();
            const QImage image = renderView(
                view, screen, dpr, QStringLiteral("window-%1-%2x").arg(dark ? "dark" : "light").arg(dpr));
            EXPECT_TRUE(near(pixelAt(image, {450, 20}), dimmed(screen, 0.6)));
            EXPECT_TRUE(near(pixelAt(image, {1, 1}), c.accentPrimary, 40));
            // The inner card's geometry is relative to the card around it, so that card's position
            // is added to get a point in the view's render.
            const QRect card = view.card()->infoCard()->geometry().translated(view.card()->pos());
            EXPECT_TRUE(
                near(pixelAt(image, card.topLeft() + QPoint(card.width() / 2, 30)), QColor(20, 160, 60), 10))
                << "the program's icon at the card's top";
        }
}

} // namespace
} // namespace zavoro::ui::selection
