/*
 * Calculates how toasts look and where they go: the style's symbol and colour, the bubble's parts,
 * its movement and the frame of a separate toast window. toastBubbleGeometry gives the bubble at
 * rest, and toastMotion uses that rectangle to work out how far to shift it for a phase. Nothing
 * here keeps state.
 */
#include "ui/kit/ToastLayout.h"

#include "ui/kit/Style.h"

#include <algorithm>
#include <cmath>

namespace zavoro::ui::kit {

ToastStyleLook toastStyleLook(services::ToastManager::ToastStyle style) {
    switch (style) {
    case services::ToastManager::ToastStyle::info:
        return {"info.circle.fill", systemColor(SystemColor::blue)};
    case services::ToastManager::ToastStyle::success:
        return {"checkmark.circle.fill", systemColor(SystemColor::green)};
    case services::ToastManager::ToastStyle::warning:
        return {"exclamationmark.triangle.fill", systemColor(SystemColor::orange)};
    case services::ToastManager::ToastStyle::error:
        return {"xmark.circle.fill", systemColor(SystemColor::red)};
    }
    // Reached by a value outside the enum, which then looks like info.
    return {"info.circle.fill", systemColor(SystemColor::blue)};
}

ToastBubbleGeometry toastBubbleGeometry(double windowWidth, const QFontMetricsF& fm, const QString& message) {
    const double closeBox = kToastCloseSize + 8; // a little more than the glyph, to hit it easily
    // The width without the text: 32 padding, 16 symbol, 18 close box and 24 spacing make 90. A
    // window 400 wide leaves 400 - 32 - 90 = 278 for the text.
    const double chrome = 2 * kToastPaddingX + kToastSymbolSize + closeBox + 2 * kToastSpacing;
    const double room = std::max(40.0, windowWidth - 2 * kToastPaddingX - chrome);
    const QRectF natural =
        fm.boundingRect(QRectF(0, 0, room, 1e6), Qt::TextWordWrap | Qt::AlignLeft, message);
    const double textW = std::ceil(std::min(room, natural.width()));
    // An empty message still gets one line of height. Text of 100 by 17 gives a bubble of 190 by
    // 38, its height set by the close box, with its left edge at 105 in a window 400 wide.
    const double textH = std::ceil(std::max(natural.height(), fm.height()));
    const double contentH = std::max({kToastSymbolSize, textH, closeBox});
    const double w = chrome + textW;
    const double h = contentH + 2 * kToastPaddingY;
    const double left = std::round((windowWidth - w) / 2);
    ToastBubbleGeometry g;
    g.bubble = QRectF(left, kToastTopMargin, w, h);
    const double midY = g.bubble.center().y();
    double x = left + kToastPaddingX;
    g.symbol = QRectF(x, midY - kToastSymbolSize / 2, kToastSymbolSize, kToastSymbolSize);
    x += kToastSymbolSize + kToastSpacing;
    g.message = QRectF(x, midY - textH / 2, textW, textH);
    x += textW + kToastSpacing;
    g.close = QRectF(x, midY - closeBox / 2, closeBox, closeBox);
    return g;
}

ToastMotion toastMotion(double phase, const QRectF& bubble) {
    const double p = std::clamp(phase, 0.0, 1.5); // the spring may overshoot a little
    // Fully out: the bubble and its shadow sit just above the window's top edge.
    const double travel = bubble.bottom() + kToastShadowBlur + kToastShadowOffsetY;
    // With the bubble's bottom at 78, travel is 92: phase 0.5 gives offset -46 and opacity 0.5,
    // while 1.1 puts it 9.2 below rest at full opacity.
    return {-(1.0 - p) * travel, std::clamp(p, 0.0, 1.0)};
}

QRect toastWindowFrame(const QRect& anchor, QSize size, const QRect& area) {
    const int w = size.width(), h = size.height();
    const auto clampX = [&](int x) {
        // QRect::right() is the last pixel inside, hence the + 1. The max keeps the upper bound
        // from falling below the lower one when the window is wider than the area, which
        // std::clamp does not allow.
        return std::clamp(x, area.left(), std::max(area.left(), area.right() + 1 - w));
    };
    const auto clampY = [&](int y) {
        return std::clamp(y, area.top(), std::max(area.top(), area.bottom() + 1 - h));
    };
    const int centredX = clampX(anchor.x() + (anchor.width() - w) / 2);
    const int centredY = clampY(anchor.y() + (anchor.height() - h) / 2);
    // The order is the preference. For an anchor top of 100 and a height of 38, the first place
    // starts at 54 and ends 8 above the anchor.
    const QRect places[] = {
        QRect(centredX, anchor.top() - kToastAnchorGap - h, w, h),
        QRect(centredX, anchor.bottom() + 1 + kToastAnchorGap, w, h),
        QRect(anchor.right() + 1 + kToastAnchorGap, centredY, w, h),
        QRect(anchor.left() - kToastAnchorGap - w, centredY, w, h),
    };
    for (const QRect& r : places)
        if (area.contains(r)) return r;
    return QRect(centredX, area.top(), w, h);
}

} // namespace zavoro::ui::kit
