#pragma once
// Probes of a drawn view that name what a person looks at: the colour at a point, where the ink
// of a band lies, a child found by its text, a child's box in the view. Beside a golden picture
// they hold a view to its stated sizes and colours, so a picture rewritten after a wrong change
// of look still fails.

#include <QAbstractButton>
#include <QColor>
#include <QImage>
#include <QLabel>
#include <QRect>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

namespace zavoro::test {

// The two palettes and the shared colours as the look is meant to be, written out here rather
// than read from the theme, so that a changed token fails the probes that compare with them.
struct LookPalette {
    QColor backgroundPrimary, backgroundSecondary, backgroundTertiary;
    QColor textPrimary, textSecondary, textTertiary;
    QColor accentPrimary, accentSecondary, buttonOutline;
};

inline QColor rgbF(double r, double g, double b) {
    return QColor::fromRgbF(float(r), float(g), float(b));
}

inline const LookPalette& lookPalette(bool dark) {
    static const LookPalette darkPalette{
        rgbF(0.09, 0.09, 0.11), rgbF(0.13, 0.13, 0.15), rgbF(0.18, 0.18, 0.20),
        rgbF(0.95, 0.95, 0.97), rgbF(0.60, 0.60, 0.65), rgbF(0.40, 0.40, 0.45),
        rgbF(0.40, 0.52, 1.00), rgbF(0.30, 0.42, 0.90), rgbF(0.25, 0.25, 0.28),
    };
    static const LookPalette lightPalette{
        rgbF(0.98, 0.98, 0.99), rgbF(0.94, 0.94, 0.96), rgbF(0.88, 0.88, 0.90),
        rgbF(0.10, 0.10, 0.12), rgbF(0.40, 0.40, 0.45), rgbF(0.55, 0.55, 0.60),
        rgbF(0.25, 0.40, 0.95), rgbF(0.20, 0.35, 0.85), rgbF(0.82, 0.82, 0.85),
    };
    return dark ? darkPalette : lightPalette;
}

inline QColor lookSuccessGreen() {
    return rgbF(0.30, 0.78, 0.55);
}
inline QColor lookErrorRed() {
    return rgbF(0.92, 0.34, 0.34);
}

// `color` at `opacity`, and a colour composited over an opaque one.
inline QColor atOpacity(QColor color, double opacity) {
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}
inline QColor over(const QColor& top, const QColor& bottom) {
    const double a = top.alphaF();
    return QColor::fromRgbF(float(top.redF() * a + bottom.redF() * (1 - a)),
                            float(top.greenF() * a + bottom.greenF() * (1 - a)),
                            float(top.blueF() * a + bottom.blueF() * (1 - a)));
}

// The colour at a point in logical coordinates (the image's device pixel ratio applied).
inline QColor pixelAt(const QImage& image, QPointF logical) {
    const double dpr = image.devicePixelRatio();
    return image.pixelColor(int(logical.x() * dpr), int(logical.y() * dpr));
}

inline int colorDistance(const QColor& a, const QColor& b) {
    return std::max(
        {std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

inline ::testing::AssertionResult near(const QColor& actual, const QColor& expected, int tolerance = 4) {
    const int d = colorDistance(actual, expected);
    if (d <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual.name().toStdString() << " is not "
                                         << expected.name().toStdString() << " (off by " << d << ")";
}

// The image shows `expected` at `logical`, within `tolerance` per channel.
inline ::testing::AssertionResult colorAt(const QImage& image, QPointF logical, const QColor& expected,
                                          int tolerance = 4) {
    if (!QRectF(QPointF(0, 0), QSizeF(image.size()) / image.devicePixelRatio()).contains(logical))
        return ::testing::AssertionFailure()
               << "(" << logical.x() << ", " << logical.y() << ") is outside the picture";
    const QColor actual = pixelAt(image, logical);
    auto result = near(actual, expected, tolerance);
    if (!result) result << " at (" << logical.x() << ", " << logical.y() << ")";
    return result;
}

// Some pixel of `area` (logical) shows `expected` within `tolerance`.
inline ::testing::AssertionResult showsColor(const QImage& image, QRectF area, const QColor& expected,
                                             int tolerance = 6) {
    const double dpr = image.devicePixelRatio();
    const QRect px = QRectF(area.topLeft() * dpr, area.size() * dpr).toAlignedRect() & image.rect();
    int best = 256;
    for (int y = px.top(); y <= px.bottom(); ++y)
        for (int x = px.left(); x <= px.right(); ++x)
            best = std::min(best, colorDistance(image.pixelColor(x, y), expected));
    if (best <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "no pixel of (" << area.x() << ", " << area.y() << ", " << area.width() << " x "
           << area.height() << ") is " << expected.name().toStdString() << " (nearest off by " << best << ")";
}

// The logical box of the pixels of `area` that differ from `background` by more than
// `threshold`: where a text or a symbol is drawn. Empty when there is none.
inline QRectF inkBounds(const QImage& image, QRectF area, const QColor& background, int threshold = 40) {
    const double dpr = image.devicePixelRatio();
    const QRect px = QRectF(area.topLeft() * dpr, area.size() * dpr).toAlignedRect() & image.rect();
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    for (int y = px.top(); y <= px.bottom(); ++y)
        for (int x = px.left(); x <= px.right(); ++x)
            if (colorDistance(image.pixelColor(x, y), background) > threshold) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (left > right) return {};
    return QRectF(left / dpr, top / dpr, (right - left + 1) / dpr, (bottom - top + 1) / dpr);
}

// The colour of the pixel of `area` farthest from `background`: the full colour of a text or a
// symbol drawn there (its edges only blend towards the background).
inline QColor strongestInk(const QImage& image, QRectF area, const QColor& background) {
    const double dpr = image.devicePixelRatio();
    const QRect px = QRectF(area.topLeft() * dpr, area.size() * dpr).toAlignedRect() & image.rect();
    QColor best = background;
    int farthest = -1;
    for (int y = px.top(); y <= px.bottom(); ++y)
        for (int x = px.left(); x <= px.right(); ++x)
            if (const int d = colorDistance(image.pixelColor(x, y), background); d > farthest) {
                farthest = d;
                best = image.pixelColor(x, y);
            }
    return best;
}

// The length of the run of pixels near `color` that holds `start`, going down from it and up.
inline double runThrough(const QImage& image, QPointF start, const QColor& color, int tolerance = 4) {
    const double dpr = image.devicePixelRatio();
    const int x = int(start.x() * dpr);
    int top = int(start.y() * dpr), bottom = top;
    if (colorDistance(image.pixelColor(x, top), color) > tolerance) return 0;
    while (top > 0 && colorDistance(image.pixelColor(x, top - 1), color) <= tolerance)
        --top;
    while (bottom + 1 < image.height() && colorDistance(image.pixelColor(x, bottom + 1), color) <= tolerance)
        ++bottom;
    return (bottom - top + 1) / dpr;
}

// The text a widget shows: a label's or a button's text, else its accessible name.
inline QString shownText(const QWidget* w) {
    if (const auto* l = qobject_cast<const QLabel*>(w)) return l->text();
    if (const auto* b = qobject_cast<const QAbstractButton*>(w); b && !b->text().isEmpty()) return b->text();
    return w->accessibleName();
}

// The first visible descendant of `root` of type W that shows `text`; null when there is none.
template <class W = QWidget> W* childWithText(const QWidget& root, const QString& text) {
    for (W* w : root.findChildren<W*>())
        if (w->isVisibleTo(&root) && shownText(w) == text) return w;
    return nullptr;
}

// The visible descendants of `root` of type W, in creation order.
template <class W> std::vector<W*> visibleChildren(const QWidget& root) {
    std::vector<W*> out;
    for (W* w : root.findChildren<W*>())
        if (w->isVisibleTo(&root)) out.push_back(w);
    return out;
}

// The colour a widget draws its text in.
inline QColor textColor(const QWidget& w) {
    return w.palette().color(w.foregroundRole());
}

// `child`'s box in `root`'s coordinates.
inline QRect boxIn(const QWidget& child, const QWidget& root) {
    return QRect(child.mapTo(&root, QPoint(0, 0)), child.size());
}

// Every one of `texts` is shown by a visible descendant of `root`, each whole: a label on one
// line is at least as wide as its text.
inline ::testing::AssertionResult showsTexts(const QWidget& root, std::initializer_list<const char*> texts) {
    for (const char* t : texts) {
        const QString text = QString::fromUtf8(t);
        const QWidget* w = childWithText(root, text);
        if (!w) return ::testing::AssertionFailure() << "no \"" << t << "\" is shown";
        if (const auto* l = qobject_cast<const QLabel*>(w); l && !l->wordWrap()) {
            const int needed = l->fontMetrics().horizontalAdvance(text);
            if (l->width() < needed)
                return ::testing::AssertionFailure()
                       << "\"" << t << "\" is cut: " << l->width() << " wide for " << needed;
        }
    }
    return ::testing::AssertionSuccess();
}

} // namespace zavoro::test
