#pragma once
// The area picker's full-screen view over the primary display: everything outside the
// rectangle dimmed, the rectangle's gradient outline, its size above it, four round corner
// handles and four pill-shaped edge handles that resize it, the inner region that moves it,
// and the control panel below it (above it or inside it where below leaves the screen or covers
// another floating window of ours, such as the recording bar). Every drag step writes the new rectangle into
// the state; presses elsewhere change nothing. Over a handle or the inner region the pointer takes that
// region's cursor through the application's cursor stack, and whatever the view pushed there
// is popped again when the pointer leaves, reaches the panel, or the view goes.
//
// The state's area is in points of the primary display, origin top left; the view draws it
// scaled to its own units and its marks at their own sizes.
// Without a compositing manager the picture of the display taken as the overlay opened is
// drawn behind it, so what shows through is the screen and not black.

#include "ui/selection/AreaControlPanel.h"
#include "ui/selection/AreaGeometry.h"

#include <QPixmap>
#include <QWidget>

#include <optional>
#include <vector>

namespace zavoro::ui::kit {
class ThemeManager;
} // namespace zavoro::ui::kit

namespace zavoro::ui::selection {

class AreaSelectionState;

class AreaSelectionOverlayView : public QWidget {
    Q_OBJECT
public:
    AreaSelectionOverlayView(kit::ThemeManager& theme, AreaSelectionState& state,
                             AreaControlPanel::Parts panel, QPixmap background = {},
                             QWidget* parent = nullptr);
    ~AreaSelectionOverlayView() override;

    // The cursor this view has on the application's cursor stack, if any.
    std::optional<Qt::CursorShape> pushedCursor() const { return pushed_; }

    AreaControlPanel* controlPanel() const { return panel_; }
    // Qt's units per point of the area, where the two differ (a scale the toolkit adds on
    // top of the desktop's); 1 otherwise.
    void setUnitsPerPoint(double units);
    // The area in the view's units.
    QRectF viewArea() const;
    // The size label's capsule (view units).
    QRectF sizeLabelRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The other floating windows of ours on screen (the recording bar, the camera bubble), in
    // the view's units: the control panel keeps clear of them.
    std::vector<QRectF> floatingWindowsBeside() const;
    void placePanel();
    void updateHoverCursor(QPointF at);
    // Pops what this view pushed and pushes `shape` (none: pushes nothing).
    void showCursor(std::optional<Qt::CursorShape> shape);

    kit::ThemeManager& theme_;
    AreaSelectionState& state_;
    QPixmap background_;
    AreaControlPanel* panel_;
    // The drag under way: what it grabbed, where it began and the area then.
    std::optional<AreaHit> drag_;
    QPointF pressAt_;
    QRectF initialArea_;
    double units_ = 1.0;
    std::optional<Qt::CursorShape> pushed_;
};

} // namespace zavoro::ui::selection
