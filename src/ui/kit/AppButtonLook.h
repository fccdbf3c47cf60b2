#pragma once
// The standard button's look as plain values: the metrics of each size, the colours of each
// style over a palette, the frame its content asks for and the height of the progress fill.

#include "ui/kit/Theme.h"

#include <QColor>
#include <QFont>
#include <QSizeF>

#include <optional>

namespace zavoro::ui::kit {

enum class AppButtonStyle { primary, secondary, outline, success, soft, destructive };
enum class AppButtonSize { regular, small, compact, large, mini };
enum class AppButtonLayout { horizontal, vertical };

struct AppButtonMetrics {
    double height;
    double iconSize;
    double spacing;         // between the icon and the title
    double horizontalInset; // left and right, horizontal layout with a title
    double verticalInset;   // all four sides, vertical layout
    double minimumVerticalWidth;
    double cornerRadius;
};
AppButtonMetrics appButtonMetrics(AppButtonSize size);
QFont appButtonTitleFont(AppButtonSize size);

struct AppButtonColors {
    QColor background;
    QColor foreground;
    QColor border;
    double borderWidth;
};
AppButtonColors appButtonColors(AppButtonStyle style, const ThemeColors& palette);

// How the button sizes itself around its content.
struct AppButtonFrame {
    QSizeF size;         // the natural size
    bool stretchesWidth; // takes all the width offered
    bool fixedHeight;    // the size's height, whatever the content
    bool fixedWidth;     // a square of the size's height
    double minimumWidth;
};
// `titleSize` is the title's natural size (ignored without a title).
AppButtonFrame appButtonFrame(AppButtonSize size, AppButtonLayout layout, bool hasIcon, bool hasTitle,
                              QSizeF titleSize);

// The height of the fill rising from the bottom: none, negative or not a number fills nothing,
// anything above one fills the whole height.
double progressFillHeight(std::optional<double> progress, double height);

} // namespace zavoro::ui::kit
