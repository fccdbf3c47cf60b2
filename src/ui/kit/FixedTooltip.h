#pragma once
// Tooltips drawn inside the window beside the hovered control, at most one at a time.
//
// The screen owns one `FixedTooltipHost`: the tooltip on show (none when hidden) and the
// frames its controls report. Each control with a tooltip gets a `FixedTooltipTarget`, which
// watches the pointer: after it rests on the control for `delay` seconds (waited through the
// scheduler, so tests drive time) the target shows its tooltip, unless the control is disabled
// or its text is empty; leaving the control hides it, and so does a click on it (the bubble
// stays away until the pointer leaves and comes back). The container shows the bubble through
// one `FixedTooltipOverlay`, which lets every click through.

#include "core/Scheduler.h"
#include "ui/kit/FixedTooltipPlacement.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QVariantAnimation;

namespace zavoro::ui::kit {
class ThemeManager;
} // namespace zavoro::ui::kit

namespace zavoro::ui::kit {

class FixedTooltipHost : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    const std::optional<FixedTooltipState>& state() const { return state_; }
    // The screen may clear it at any time.
    void setState(std::optional<FixedTooltipState> state);

    // The frames the targets report, by identifier (a later report replaces an earlier one).
    const QHash<QString, QRectF>& anchorFrames() const { return anchors_; }
    void reportAnchor(const QString& id, const QRectF& frame) { anchors_.insert(id, frame); }

signals:
    void stateChanged();

private:
    std::optional<FixedTooltipState> state_;
    QHash<QString, QRectF> anchors_;
};

class FixedTooltipTarget : public QObject {
    Q_OBJECT
public:
    FixedTooltipTarget(QWidget* control, QString id, QString text, double delay,
                       FixedTooltipEdge preferredEdge, FixedTooltipHost& host, core::Scheduler& scheduler);
    ~FixedTooltipTarget() override;

    // A disabled target never shows its tooltip.
    void setDisabled(bool disabled) { disabled_ = disabled; }
    void setText(QString text) { text_ = std::move(text); }
    bool isHovering() const { return hovering_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Task;
    void hover(bool entered);
    void pressed();
    void check();
    void report();

    QPointer<QWidget> control_;
    QString id_;
    QString text_;
    double delay_;
    FixedTooltipEdge edge_;
    bool disabled_ = false;
    FixedTooltipHost& host_;
    core::Scheduler& scheduler_;
    bool hovering_ = false;
    bool clicked_ = false; // pressed since the pointer came: no tooltip until it leaves
    std::shared_ptr<Task> task_;
};

class FixedTooltipOverlay : public QWidget {
    Q_OBJECT
public:
    // Covers `container` and follows its size.
    FixedTooltipOverlay(FixedTooltipHost& host, ThemeManager& theme, QWidget* container);

    // The bubble where it is drawn now, in the container's coordinates (empty when none).
    QRectF bubbleRect() const;
    double opacity() const { return opacity_; }
    void finishAnimations();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();

    FixedTooltipHost& host_;
    ThemeManager& theme_;
    std::optional<FixedTooltipState> drawn_;
    QSizeF measured_;
    double opacity_ = 0;
    QVariantAnimation* fade_;
};

} // namespace zavoro::ui::kit
