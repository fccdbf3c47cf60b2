/*
 * A horizontal bar that changes a height by dragging, read and written through the two callbacks
 * it is given. A press records the pointer's screen position and the height at that time, and each
 * move computes a new height from those two, not from the previous move. The pressed, dragging and
 * cursor flags are separate because a press may never become a drag and the resize cursor can
 * outlast the pointer's stay over the bar.
 */
#include "ui/editor/ResizableDivider.h"

#include "ui/editor/EditorLayout.h"
#include "ui/kit/Style.h"
#include "ui/kit/ThemeManager.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace zavoro::ui::editor {

ResizableDivider::ResizableDivider(kit::ThemeManager& theme, std::function<double()> height,
                                   std::function<void(double)> setHeight, double minHeight, double maxHeight,
                                   QWidget* parent)
    : QWidget(parent), theme_(theme), height_(std::move(height)), setHeight_(std::move(setHeight)),
      min_(minHeight), max_(maxHeight) {
    setFixedHeight(editor_layout::dividerHeight);
    setMouseTracking(true);
    setAccessibleName(QStringLiteral("Timeline height"));
    connect(&theme_, &kit::ThemeManager::isDarkModeChanged, this, qOverload<>(&QWidget::update));
}

// The override cursor belongs to the whole application, so it would stay on after the bar is gone.
ResizableDivider::~ResizableDivider() {
    setCursorShown(false);
}

void ResizableDivider::setLimits(double minHeight, double maxHeight) {
    // The range stays fixed from press to release; limits passed in between are not stored.
    if (pressed_) return;
    min_ = minHeight;
    max_ = maxHeight;
}

QRectF ResizableDivider::gripRect(const QRectF& bounds) {
    return QRectF(bounds.center().x() - 20, bounds.center().y() - 6, 40, 12);
}

QColor ResizableDivider::gripColor() const {
    const kit::ThemeColors& c = theme_.colors();
    return dragging_ ? c.accentPrimary : ui::kit::withOpacity(c.textTertiary, 0.5);
}

void ResizableDivider::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), theme_.colors().buttonOutline);
    p.fillPath(ui::kit::continuousRoundedRect(gripRect(rect()), 6), gripColor());
}

// The application's override-cursor stack: one push while the pointer is over the bar or
// a drag runs, one pop when both have ended.
void ResizableDivider::setCursorShown(bool shown) {
    // Repeated calls with the same state do nothing, which keeps pushes and pops paired.
    if (shown == cursorPushed_) return;
    cursorPushed_ = shown;
    if (shown)
        QGuiApplication::setOverrideCursor(Qt::SizeVerCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

void ResizableDivider::enterEvent(QEnterEvent*) {
    setCursorShown(true);
}

void ResizableDivider::leaveEvent(QEvent*) {
    // During a press the cursor stays, and the release takes it off if the pointer is then
    // outside.
    if (!pressed_) setCursorShown(false);
}

void ResizableDivider::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    pressed_ = true;
    pressY_ = event->globalPosition().y();
    pressHeight_ = height_();
}

void ResizableDivider::mouseMoveEvent(QMouseEvent* event) {
    if (!pressed_) return;
    const double translation = event->globalPosition().y() - pressY_;
    // Less than 1 of vertical movement is still a click and sets no height. Once dragging, smaller
    // translations pass too, so the start height can be reached again.
    if (!dragging_ && std::abs(translation) < 1) return;
    if (!dragging_) {
        dragging_ = true;
        // Repaints the grip in its accent colour, which depends on dragging_.
        update();
    }
    // Measured from the press in screen coordinates, so the bar stays under the pointer as
    // the timeline below it grows or shrinks.
    setHeight_(editor_layout::draggedTimelineHeight(pressHeight_, translation, min_, max_));
}

void ResizableDivider::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressed_) return;
    pressed_ = false;
    if (dragging_) {
        dragging_ = false;
        update();
    }
    // leaveEvent skipped the pop while the button was down, so it is made up for here.
    if (!rect().contains(event->position().toPoint())) setCursorShown(false);
}

} // namespace zavoro::ui::editor
