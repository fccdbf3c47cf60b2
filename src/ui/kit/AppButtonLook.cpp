/*
 * Maps size, style and layout to plain values without touching a widget. appButtonFrame builds on
 * appButtonMetrics, and the button reads the same metrics again when it paints, so the room asked
 * for and the room used follow from one table.
 */
#include "ui/kit/AppButtonLook.h"

#include "ui/kit/Style.h"

#include <algorithm>
#include <cmath>

namespace zavoro::ui::kit {

// The values are positional, in the field order of AppButtonMetrics, so the two must change
// together. In each row the minimum vertical width is one and a half times the height, and mini's
// radius of 12 is half its height, which rounds its ends fully.
AppButtonMetrics appButtonMetrics(AppButtonSize size) {
    switch (size) {
    case AppButtonSize::regular:
        return {44, 14, 8, 16, 8, 66, 10};
    case AppButtonSize::small:
        return {32, 12, 4, 12, 6, 48, 10};
    case AppButtonSize::compact:
        return {28, 10, 2, 8, 4, 42, 10};
    case AppButtonSize::large:
        return {56, 20, 12, 24, 12, 84, 10};
    case AppButtonSize::mini:
        return {24, 10, 2, 4, 2, 36, 12};
    }
    // Reached only by a value outside the enumerators, which gets the regular metrics.
    return {44, 14, 8, 16, 8, 66, 10};
}

QFont appButtonTitleFont(AppButtonSize size) {
    switch (size) {
    case AppButtonSize::regular:
        return design::roundedSemibold14();
    case AppButtonSize::small:
        return design::medium12();
    case AppButtonSize::compact:
        return systemFont(11, QFont::Medium);
    case AppButtonSize::large:
        return systemFont(18, QFont::DemiBold);
    case AppButtonSize::mini:
        return systemFont(10, QFont::Bold);
    }
    return design::roundedSemibold14();
}

AppButtonColors appButtonColors(AppButtonStyle style, const ThemeColors& p) {
    const QColor clear(0, 0, 0, 0);
    const QColor white(Qt::white);
    switch (style) {
    case AppButtonStyle::primary:
        return {p.accentPrimary, white, clear, 0};
    case AppButtonStyle::secondary:
        return {p.backgroundTertiary, p.textPrimary, clear, 0};
    case AppButtonStyle::outline:
        return {clear, p.accentPrimary, p.buttonOutline, 1};
    case AppButtonStyle::success:
        return {withOpacity(design::successGreen(), 0.15), design::successGreen(), clear, 0};
    case AppButtonStyle::soft:
        // Zero width with a visible border colour is deliberate input for paintEvent, which draws
        // a hairline for it; a clear border of zero width draws none.
        return {withOpacity(p.accentPrimary, 0.10), p.accentPrimary, withOpacity(p.accentPrimary, 0.30), 0};
    case AppButtonStyle::destructive:
        return {withOpacity(design::errorRed(), 0.80), white, clear, 0};
    }
    return {p.accentPrimary, white, clear, 0};
}

AppButtonFrame appButtonFrame(AppButtonSize size, AppButtonLayout layout, bool hasIcon, bool hasTitle,
                              QSizeF titleSize) {
    const AppButtonMetrics m = appButtonMetrics(size);
    const QSizeF title = hasTitle ? titleSize : QSizeF(0, 0);
    const double icon = hasIcon ? m.iconSize : 0;
    const double gap = hasIcon && hasTitle ? m.spacing : 0;
    AppButtonFrame f{};
    if (layout == AppButtonLayout::horizontal) {
        const double inset = hasTitle ? m.horizontalInset : 0;
        // A regular button with an icon and a 60-wide title asks for 32 + 14 + 8 + 60 = 114 by 44.
        // Without a title the width is the height, with or without an icon.
        const double width = inset * 2 + icon + gap + title.width();
        f.stretchesWidth = hasTitle;
        f.fixedHeight = true;
        f.fixedWidth = !hasTitle;
        f.size = QSizeF(hasTitle ? width : m.height, m.height);
        f.minimumWidth = f.size.width();
        return f;
    }
    const double inset = m.verticalInset;
    const double contentWidth = std::max(icon, title.width());
    const double contentHeight = icon + gap + title.height();
    f.stretchesWidth = false;
    f.fixedHeight = !hasTitle;
    f.fixedWidth = false;
    f.minimumWidth = m.minimumVerticalWidth;
    // With an icon and a 40 by 17 title at regular size, the width is max(66, 40 + 16) = 66 and
    // the height 14 + 8 + 17 + 16 = 55.
    f.size = QSizeF(std::max(m.minimumVerticalWidth, contentWidth + inset * 2),
                    hasTitle ? contentHeight + inset * 2 : m.height);
    return f;
}

double progressFillHeight(std::optional<double> progress, double height) {
    // The negated test also catches NaN, for which a plain "<= 0" would be false.
    if (!progress || !(*progress > 0)) return 0;
    return std::min(*progress, 1.0) * height;
}

} // namespace zavoro::ui::kit
