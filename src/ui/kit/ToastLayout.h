#pragma once
// Where the toast bubble and its parts sit in a window, as a plain function of the sizes.

#include "services/ToastManager.h"

#include <QColor>
#include <QFontMetricsF>
#include <QRect>
#include <QRectF>
#include <QString>

namespace zavoro::ui::kit {

inline constexpr double kToastTopMargin = 40;
inline constexpr double kToastSymbolSize = 16;
inline constexpr double kToastCloseSize = 10;
inline constexpr double kToastSpacing = 12;
inline constexpr double kToastPaddingX = 16;
inline constexpr double kToastPaddingY = 10;
inline constexpr double kToastShadowBlur = 10;
inline constexpr double kToastShadowOffsetY = 4;

struct ToastStyleLook {
    const char* symbol;
    QColor color;
};
ToastStyleLook toastStyleLook(services::ToastManager::ToastStyle style);

struct ToastBubbleGeometry {
    QRectF bubble; // at rest, in the window's coordinates
    QRectF symbol;
    QRectF message;
    QRectF close; // the close button's whole clickable square
};

// The bubble of `message` at rest in a window `windowWidth` wide: its natural width, wrapping
// only where it would leave less than the padding free at the window's sides.
ToastBubbleGeometry toastBubbleGeometry(double windowWidth, const QFontMetricsF& messageMetrics,
                                        const QString& message);

// The bubble's vertical offset and opacity at `phase` (0 out of sight above the window, 1 at
// rest): it slides in from the top edge while it fades in.
struct ToastMotion {
    double offsetY;
    double opacity;
};
ToastMotion toastMotion(double phase, const QRectF& bubbleAtRest);

// A window too small for the bubble (the recording bar) shows toasts in a window of their own
// beside it, this far from its edge.
inline constexpr int kToastAnchorGap = 8;

// Where a toast window of `size` goes beside `anchor` (both in screen coordinates) on a
// screen's free `area`: centred above the anchor; below it where the area leaves no room
// above; else to its right or left, centred on it; each place pushed inside the area along the
// anchor's edge. It covers the anchor only where none of the four fits, and then sits at the
// area's top. Returns the window's frame.
QRect toastWindowFrame(const QRect& anchor, QSize size, const QRect& area);

} // namespace zavoro::ui::kit
