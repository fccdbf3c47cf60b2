/*
 * Checks the badge's size without text and its colours in both themes.
 */
#include "KitFixture.h"

#include "ui/kit/InfoBadge.h"

using namespace zavoro;
using namespace zavoro::ui::kit;
using namespace zavoro::ui::kit::test;

TEST(InfoBadge, KeepsItsSymbolAndMarginsWithoutTextAndFollowsTheTheme) {
    KitFixture f;
    InfoBadge empty(f.theme, QStringLiteral("film"), QString());
    // Margins of 12 and 6 around a symbol of 12 give 36 × 24; an empty text adds no gap.
    EXPECT_EQ(empty.sizeHint(), QSize(12 + 12 + 12, 6 + 12 + 6));
    InfoBadge badge(f.theme, QStringLiteral("aspectratio"), QStringLiteral("1920 × 1080"));
    EXPECT_GT(badge.sizeHint().width(), empty.sizeHint().width() + 6);
    badge.resize(badge.sizeHint());
    for (bool dark : {true, false}) {
        f.setDark(dark);
        const QImage img = render(badge, Qt::black);
        // x = 4 is inside the left margin of 12, clear of the symbol.
        EXPECT_TRUE(near(pixelAt(img, {4, badge.height() / 2.0}), f.theme.colors().backgroundTertiary));
        EXPECT_TRUE(near(pixelAt(img, {0.5, 0.5}), Qt::black, 40)); // the rounded corner
    }
}
