#pragma once
// The 12-high bar between the preview and the timeline. Dragging it moves the timeline's
// height between its limits (up makes the timeline taller); hovering it shows the vertical
// resize cursor. Its grip turns to the accent colour while it is dragged. The limits are the
// editor's, which follow the window's height.

#include <QWidget>

#include <functional>

namespace zavoro::ui::kit {
class ThemeManager;
} // namespace zavoro::ui::kit

namespace zavoro::ui::editor {

class ResizableDivider : public QWidget {
    Q_OBJECT
public:
    // `height` reads the timeline's height, `setHeight` writes it.
    ResizableDivider(kit::ThemeManager& theme, std::function<double()> height,
                     std::function<void(double)> setHeight, double minHeight, double maxHeight,
                     QWidget* parent = nullptr);
    ~ResizableDivider() override;

    bool isDragging() const { return dragging_; }
    // The limits follow the room the window gives (a drag under way keeps its own).
    void setLimits(double minHeight, double maxHeight);
    double minHeight() const { return min_; }
    double maxHeight() const { return max_; }
    // The grip's colour now.
    QColor gripColor() const;
    static QRectF gripRect(const QRectF& bounds);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void setCursorShown(bool shown);

    kit::ThemeManager& theme_;
    std::function<double()> height_;
    std::function<void(double)> setHeight_;
    double min_;
    double max_;
    bool dragging_ = false;
    bool pressed_ = false;
    bool cursorPushed_ = false;
    double pressY_ = 0;      // global y of the press
    double pressHeight_ = 0; // the timeline's height at the press
};

} // namespace zavoro::ui::editor
