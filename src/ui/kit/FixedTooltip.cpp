/*
 * Turns pointer events on a control into a fading bubble over the container. A target's event
 * filter starts a hover wait in the scheduler, and the check at its end writes the tooltip to the
 * host; the host's change signal then makes the overlay measure the bubble and fade it. Frames are
 * kept in window coordinates, and a check reports the control's frame afresh before reading it
 * back.
 */
#include "ui/kit/FixedTooltip.h"

#include "ui/kit/Shadow.h"
#include "ui/kit/Style.h"
#include "ui/kit/ThemeManager.h"

#include <QEvent>
#include <QPainter>
#include <QVariantAnimation>

namespace zavoro::ui::kit {

void FixedTooltipHost::setState(std::optional<FixedTooltipState> state) {
    // Compares id, text, anchor and edge, so a changed text or frame counts as new, while clearing
    // an empty state stays silent and does not restart the overlay's fade.
    if (state == state_) return;
    state_ = std::move(state);
    emit stateChanged();
}

// One hover wait. Cancelling it ends the wait at once: its check still runs, on the next turn.
struct FixedTooltipTarget::Task {
    bool done = false;
};

FixedTooltipTarget::FixedTooltipTarget(QWidget* control, QString id, QString text, double delay,
                                       FixedTooltipEdge preferredEdge, FixedTooltipHost& host,
                                       core::Scheduler& scheduler)
    : QObject(control), control_(control), id_(std::move(id)), text_(std::move(text)), delay_(delay),
      edge_(preferredEdge), host_(host), scheduler_(scheduler) {
    control->installEventFilter(this);
    report();
}

FixedTooltipTarget::~FixedTooltipTarget() {
    if (task_) task_->done = true; // removed from the screen: the wait ends without a check
}

void FixedTooltipTarget::report() {
    if (!control_) return;
    QWidget* window = control_->window();
    host_.reportAnchor(id_, QRectF(QRect(control_->mapTo(window, QPoint(0, 0)), control_->size())));
}

bool FixedTooltipTarget::eventFilter(QObject* watched, QEvent* event) {
    if (watched == control_) {
        switch (event->type()) {
        case QEvent::Enter:
            hover(true);
            break;
        case QEvent::Leave:
            hover(false);
            break;
        // Qt sends the second press of a quick pair as a double click instead of a press, so both
        // types count.
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            pressed();
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
            report();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void FixedTooltipTarget::pressed() {
    clicked_ = true;
    if (task_) task_->done = true; // a wait under way ends without showing
    if (host_.state() && host_.state()->id == id_) host_.setState(std::nullopt);
}

void FixedTooltipTarget::hover(bool entered) {
    hovering_ = entered;
    if (!entered) clicked_ = false;
    if (task_ && !task_->done) {
        // hovering_ is already up to date here, so after a leave the check queued below does
        // nothing, unless the pointer is back by the time it runs.
        task_->done = true;
        QPointer<FixedTooltipTarget> self(this);
        scheduler_.schedule(0, [self] {
            if (self) self->check();
        });
    }
    if (entered && !disabled_ && !text_.isEmpty()) {
        // The callback holds the wait weakly: it expires when a newer wait replaces task_ or the
        // target goes, and `done` covers a wait cancelled while task_ still holds it.
        auto task = std::make_shared<Task>();
        task_ = task;
        QPointer<FixedTooltipTarget> self(this);
        std::weak_ptr<Task> weak = task;
        scheduler_.schedule(delay_, [self, weak] {
            auto t = weak.lock();
            if (!self || !t || t->done) return;
            t->done = true;
            self->check();
        });
        return;
    }
    // Reached on a leave, or on entering a disabled or textless control; clears the host whichever
    // target's tooltip it holds. Starting a wait returns above and leaves the host alone.
    host_.setState(std::nullopt);
}

void FixedTooltipTarget::check() {
    if (!hovering_ || clicked_) return;
    report(); // a move of an ancestor moves the control without telling it
    const auto it = host_.anchorFrames().constFind(id_);
    if (it == host_.anchorFrames().constEnd()) return;
    host_.setState(FixedTooltipState{id_, text_, *it, edge_});
}

FixedTooltipOverlay::FixedTooltipOverlay(FixedTooltipHost& host, ThemeManager& theme, QWidget* container)
    : QWidget(container), host_(host), theme_(theme), fade_(new QVariantAnimation(this)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    fade_->setDuration(200);
    fade_->setEasingCurve(QEasingCurve::InOutQuad);
    connect(fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        opacity_ = v.toDouble();
        update();
    });
    connect(fade_, &QAbstractAnimation::finished, this, [this] {
        // An empty state tells the end of a fade-out from that of a fade-in. drawn_ outlives the
        // host's state until here, so the bubble keeps its text and place while it fades.
        if (!host_.state()) {
            drawn_.reset();
            update();
        }
    });
    connect(&host_, &FixedTooltipHost::stateChanged, this, &FixedTooltipOverlay::refresh);
    connect(&theme_, &ThemeManager::isDarkModeChanged, this, qOverload<>(&QWidget::update));
    container->installEventFilter(this);
    setGeometry(container->rect());
    refresh();
}

QRectF FixedTooltipOverlay::bubbleRect() const {
    if (!drawn_) return {};
    QWidget* container = parentWidget();
    const QRectF frame(QRect(container->mapTo(container->window(), QPoint(0, 0)), container->size()));
    const QPointF centre = tooltipCentre(drawn_->anchor, drawn_->preferredEdge, measured_, frame);
    const QSizeF size = measured_.width() > 10 ? measured_ : QSizeF(200, 40);
    return {centre - QPointF(size.width() / 2, size.height() / 2), size};
}

void FixedTooltipOverlay::finishAnimations() {
    // Jumping to the last moment ends the animation the normal way, so the final opacity is set
    // and the finished handler runs.
    if (fade_->state() == QAbstractAnimation::Running) fade_->setCurrentTime(fade_->duration());
}

void FixedTooltipOverlay::refresh() {
    // An interrupted fade goes on from the opacity reached: hidden at 0.4, the bubble takes the
    // full 200 ms from 0.4 to 0. Stopping midway emits no finished signal, so drawn_ is kept.
    fade_->stop();
    fade_->setStartValue(opacity_);
    if (host_.state()) {
        drawn_ = host_.state();
        measured_ = tooltipBubbleSize(drawn_->text); // measured as soon as it is made
        raise();
        fade_->setEndValue(1.0);
    } else {
        fade_->setEndValue(0.0);
    }
    fade_->start();
    update();
}

bool FixedTooltipOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent() && (event->type() == QEvent::Resize || event->type() == QEvent::Move)) {
        setGeometry(parentWidget()->rect());
        raise();
    }
    return QWidget::eventFilter(watched, event);
}

void FixedTooltipOverlay::paintEvent(QPaintEvent*) {
    if (!drawn_ || opacity_ <= 0) return;
    const ThemeColors& p = theme_.colors();
    const QRectF bubble = bubbleRect();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setOpacity(opacity_);
    const QImage shadow =
        roundedRectShadow(bubble.size(), 8, 10, QColor(0, 0, 0, 77), paintingPixelRatio(painter));
    painter.drawImage(bubble.topLeft() + QPointF(-10, -10 + 5), shadow);
    const QPainterPath shape = continuousRoundedRect(bubble.adjusted(0.5, 0.5, -0.5, -0.5), 8);
    painter.fillPath(shape, p.backgroundTertiary);
    painter.setPen(QPen(withOpacity(p.buttonOutline, 0.8), 1));
    painter.drawPath(shape);
    painter.setFont(systemFont(11, QFont::Medium));
    painter.setPen(p.textPrimary);
    // tooltipBubbleSize measures with these margins and this font; changed in one place only, the
    // text could wrap differently from the measured size.
    painter.drawText(bubble.adjusted(12, 8, -12, -8), Qt::TextWordWrap | Qt::AlignCenter, drawn_->text);
}

} // namespace zavoro::ui::kit
