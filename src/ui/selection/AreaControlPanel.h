#pragma once
// The panel below the area picker's rectangle: the aspect preset menu, the Vuzev Adaz switch,
// the teleprompter's quick controls while a script is loaded, the start button, and the hint
// that Escape cancels.

#include "ui/selection/AreaGeometry.h"

#include <QToolButton>
#include <QWidget>

#include <functional>

namespace zavoro::ui::kit {
class ThemeManager;
} // namespace zavoro::ui::kit
namespace zavoro::ui::kit {
class AppButton;
class OverlayMagicZoomToggle;
} // namespace zavoro::ui::kit

namespace zavoro::ui::selection {

class AreaSelectionState;

// The preset menu's button: the current preset's symbol and name and a chevron.
class AspectRatioDropdown : public QToolButton {
    Q_OBJECT
public:
    AspectRatioDropdown(kit::ThemeManager& theme, AspectRatio selected, QWidget* parent = nullptr);
    AspectRatio selectedRatio() const { return selected_; }
    void setSelectedRatio(AspectRatio ratio);
    QSize sizeHint() const override;

signals:
    // Every choice, also of the preset already current.
    void chosen(zavoro::ui::selection::AspectRatio ratio);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuildMenu();
    kit::ThemeManager& theme_;
    AspectRatio selected_;
};

class AreaControlPanel : public QWidget {
    Q_OBJECT
public:
    struct Parts {
        bool magicZoomEnabled = false;
        std::function<void(bool)> onMagicZoomChanged;
        std::function<void()> start;
        // Made only while a teleprompter script is loaded; none leaves the block out.
        std::function<QWidget*(QWidget* parent)> makeQuickControls;
    };
    AreaControlPanel(kit::ThemeManager& theme, AreaSelectionState& state, Parts parts,
                     QWidget* parent = nullptr);

    AspectRatioDropdown* dropdown() const { return dropdown_; }
    ui::kit::OverlayMagicZoomToggle* magicZoomToggle() const { return toggle_; }
    ui::kit::AppButton* startButton() const { return start_; }
    // Where the bar's card lies (the hint sits below it, outside).
    QRectF barRect() const;
    // The bar's items, in order, by accessible name (dividers as "divider").
    QStringList barItems() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    kit::ThemeManager& theme_;
    QWidget* bar_;
    AspectRatioDropdown* dropdown_;
    ui::kit::OverlayMagicZoomToggle* toggle_;
    ui::kit::AppButton* start_;
};

} // namespace zavoro::ui::selection
