/*
 * Places a widget as a popup beside an anchor and disposes of it once it hides. presentPopover
 * turns the anchor rectangle into global coordinates, has popoverGeometry choose the position, and
 * shows the content. An event filter on the content waits for its Hide event, then runs the
 * caller's callback and schedules the deletion.
 */
#include "app/Popover.h"

#include <QEvent>
#include <QScreen>

#include <utility>

namespace zavoro {

namespace {

class PopoverCloseWatcher : public QObject {
public:
    PopoverCloseWatcher(QWidget* popup, std::function<void()> dismissed)
        : QObject(popup), dismissed_(std::move(dismissed)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Hide) {
            auto* popup = static_cast<QWidget*>(watched);
            // Emptying the member before the call keeps a second Hide, even one caused by the
            // callback itself, from running it twice.
            if (dismissed_) std::exchange(dismissed_, {})();
            // Deferred, because the widget is still handling this very event; the filter is its
            // child and goes with it.
            popup->deleteLater();
        }
        return false;
    }

private:
    std::function<void()> dismissed_;
};

} // namespace

QRect popoverGeometry(const QRect& anchor, const QSize& size, std::optional<Qt::Edge> arrowEdge,
                      const QRect& screenArea) {
    Qt::Edge edge = arrowEdge.value_or(Qt::BottomEdge);
    // With a screen bottom of 1079, an anchor bottom of 1000 and a height of 100, 1100 exceeds
    // 1079 and the popover goes above.
    if (!arrowEdge && screenArea.isValid() && anchor.bottom() + size.height() > screenArea.bottom())
        edge = Qt::TopEdge;
    QRect r(QPoint(), size);
    const int cx = anchor.left() + anchor.width() / 2, cy = anchor.top() + anchor.height() / 2;
    switch (edge) {
    case Qt::BottomEdge:
        r.moveTopLeft({cx - size.width() / 2, anchor.bottom() + 1});
        break;
    case Qt::TopEdge:
        r.moveBottomLeft({cx - size.width() / 2, anchor.top() - 1});
        break;
    case Qt::RightEdge:
        r.moveTopLeft({anchor.right() + 1, cy - size.height() / 2});
        break;
    case Qt::LeftEdge:
        r.moveTopRight({anchor.left() - 1, cy - size.height() / 2});
        break;
    }
    if (screenArea.isValid()) {
        // Keep it on screen along the anchor's side.
        if (r.right() > screenArea.right()) r.moveRight(screenArea.right());
        // Tested after the right side, so a popover wider than the screen keeps its left edge
        // visible.
        if (r.left() < screenArea.left()) r.moveLeft(screenArea.left());
        if (r.bottom() > screenArea.bottom()) r.moveBottom(screenArea.bottom());
        if (r.top() < screenArea.top()) r.moveTop(screenArea.top());
    }
    return r;
}

void presentPopover(QWidget* anchor, QWidget* content, std::optional<Qt::Edge> arrowEdge, QRect anchorRect,
                    std::function<void()> dismissed) {
    if (!anchor || !content) return;
    if (anchorRect.isEmpty()) anchorRect = anchor->rect();
    content->setParent(anchor->window(), Qt::Popup);
    content->setAttribute(Qt::WA_DeleteOnClose, false);
    // Installed after setParent(), which hides a visible widget; that Hide would otherwise count
    // as closing.
    content->installEventFilter(new PopoverCloseWatcher(content, std::move(dismissed)));
    content->adjustSize();
    const QRect global(anchor->mapToGlobal(anchorRect.topLeft()), anchorRect.size());
    const QScreen* screen = anchor->screen();
    content->setGeometry(
        popoverGeometry(global, content->size(), arrowEdge, screen ? screen->availableGeometry() : QRect()));
    content->show();
}

} // namespace zavoro
