/*
 * Measures, sizes and paints the button from its stored properties. Setters that can change its
 * extent end in relayout(), which turns appButtonFrame's answer into a size policy and limits,
 * while those that change only colours just repaint. Progress takes a longer path: setProgress
 * starts the spring, the spring's valueChanged signal writes shownProgress_, and paintEvent draws
 * that value, not the requested one. A custom label bypasses the standard measuring and painting.
 */
#include "ui/kit/AppButton.h"

#include "ui/kit/Icons.h"
#include "ui/kit/Style.h"
#include "ui/kit/ThemeManager.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>

#include <cmath>

namespace zavoro::ui::kit {

namespace {
constexpr int kTitleFlags = Qt::AlignCenter | Qt::TextWordWrap;
}

AppButton::AppButton(ThemeManager& theme, QWidget* parent)
    : QAbstractButton(parent), theme_(theme), progressSpring_(new SpringAnimation(0.3, 0.7, this)) {
    setFocusPolicy(Qt::StrongFocus);
    connect(&theme_, &ThemeManager::isDarkModeChanged, this, qOverload<>(&QWidget::update));
    // action_ is looked up at click time, so a later setAction needs no new connection and an
    // unset action is skipped.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (action_) action_();
    });
    connect(progressSpring_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        shownProgress_ = v.toDouble();
        update();
    });
    relayout();
}

AppButton::~AppButton() = default;

void AppButton::setTitle(std::optional<QString> title) {
    title_ = std::move(title);
    // Keeps the base class's text in step, though paintEvent draws title_ itself.
    setText(title_.value_or(QString()));
    relayout();
}

void AppButton::setButtonStyle(AppButtonStyle style) {
    style_ = style;
    update();
}

void AppButton::setButtonSize(AppButtonSize size) {
    size_ = size;
    relayout();
}

void AppButton::setButtonLayout(AppButtonLayout layout) {
    layout_ = layout;
    relayout();
}

void AppButton::setSymbol(std::optional<QString> symbol) {
    symbol_ = std::move(symbol);
    relayout();
}

void AppButton::setProgress(std::optional<double> progress) {
    if (progress == progress_) return;
    // With no earlier progress the fill rises from the bottom. Otherwise it starts from what is on
    // screen: a move from 0.2 to 0.8 interrupted at 0.5 goes on from 0.5.
    const double from = progress_ ? shownProgress_ : 0.0;
    progress_ = progress;
    // Infinity and NaN count as 0 and the rest is clamped, so 1.4 heads for 1. Clearing the
    // progress also heads for 0, but the fill disappears at once because paintEvent tests
    // progress_ first.
    const double to = progress ? std::clamp(std::isfinite(*progress) ? *progress : 0.0, 0.0, 1.0) : 0.0;
    progressSpring_->animateTo(from, to);
    update();
}

void AppButton::setProgressFillColor(std::optional<QColor> color) {
    progressFillColor_ = std::move(color);
    update();
}

void AppButton::setCustomLabel(std::optional<CustomLabel> label) {
    customLabel_ = std::move(label);
    relayout();
}

void AppButton::setAction(std::function<void()> action) {
    action_ = std::move(action);
}

void AppButton::finishAnimations() {
    // Jumping to the end time delivers the final value through valueChanged; stop() would leave
    // the fill wherever it was.
    if (progressSpring_->state() == QAbstractAnimation::Running)
        progressSpring_->setCurrentTime(progressSpring_->duration());
}

QSizeF AppButton::titleSize() const {
    if (!title_) return {};
    // The button's own last result answers repeated paints and size hints without a hash lookup.
    // Both inputs of the measurement are compared, so no setter has to reset it.
    if (measuredFor_ && measuredFor_->first == *title_ && measuredFor_->second == size_) return measured_;
    // Every button with the same title and size measures alike: each is measured once.
    static QHash<std::pair<QString, int>, QSizeF> measures;
    const std::pair<QString, int> key(*title_, int(size_));
    auto it = measures.constFind(key);
    if (it == measures.constEnd()) {
        if (measures.size() > 1024) measures.clear(); // changing titles cannot pile up
        const QFontMetricsF fm(appButtonTitleFont(size_));
        // The 10000-wide box keeps ordinary titles from wrapping, so this is their natural size.
        // Rounding up keeps the rectangle drawn later from being a fraction narrower than the
        // text.
        const QRectF r = fm.boundingRect(QRectF(0, 0, 10000, 10000), kTitleFlags, *title_);
        it = measures.insert(key, QSizeF(std::ceil(r.width()), std::ceil(r.height())));
    }
    measured_ = *it;
    measuredFor_ = std::make_pair(*title_, size_);
    return measured_;
}

void AppButton::relayout() {
    // The title names the button unless its maker named it otherwise. A symbol's name is no
    // name for a person: a button without a title keeps the one it is given.
    if (accessibleName().isEmpty() || accessibleName() == titleName_) {
        // Remembered so that the next title can replace it: a name "Save" taken from the title
        // becomes "Saved" with it, while a name set from outside differs from titleName_ and
        // stays.
        titleName_ = title_.value_or(QString());
        setAccessibleName(titleName_);
    }
    if (customLabel_) {
        // Undoes the limits an earlier standard layout set; otherwise a former icon-only button
        // would stay a fixed square under its custom label.
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else {
        const AppButtonFrame f =
            appButtonFrame(size_, layout_, symbol_.has_value(), title_.has_value(), titleSize());
        const int h = int(std::ceil(f.size.height()));
        setSizePolicy(f.stretchesWidth ? QSizePolicy::Expanding : QSizePolicy::Preferred,
                      f.fixedHeight ? QSizePolicy::Fixed : QSizePolicy::Preferred);
        // A nonzero minimum set here takes precedence over minimumSizeHint in Qt's layouts, so a
        // vertical regular button may be squeezed to 66 even if its title asks for more.
        setMinimumSize(int(std::ceil(f.minimumWidth)), f.fixedHeight ? h : 0);
        setMaximumSize(f.fixedWidth ? h : QWIDGETSIZE_MAX, f.fixedHeight ? h : QWIDGETSIZE_MAX);
    }
    updateGeometry();
    update();
}

QSize AppButton::sizeHint() const {
    if (customLabel_) return customLabel_->size;
    const AppButtonFrame f =
        appButtonFrame(size_, layout_, symbol_.has_value(), title_.has_value(), titleSize());
    return {int(std::ceil(f.size.width())), int(std::ceil(f.size.height()))};
}

QSize AppButton::minimumSizeHint() const {
    return sizeHint();
}

void AppButton::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange) update();
    QAbstractButton::changeEvent(event);
}

void AppButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Set before save(), so it also covers the custom label and the border drawn after restore().
    painter.setOpacity(isEnabled() ? 1.0 : 0.5);
    const QRectF bounds = QRectF(rect());
    if (customLabel_) {
        if (customLabel_->paint) customLabel_->paint(painter, bounds);
        return;
    }
    const AppButtonMetrics m = appButtonMetrics(size_);
    const AppButtonColors c = appButtonColors(style_, theme_.colors());
    const QPainterPath shape = continuousRoundedRect(bounds, m.cornerRadius);

    painter.save();
    // The background and the progress fill are plain rectangles; the clip gives them the rounded
    // corners.
    painter.setClipPath(shape);
    painter.fillRect(bounds, c.background);
    if (progress_) {
        // At a height of 44 a shown progress of 0.25 fills 11, from y 33 down. The helper caps the
        // value, so a spring overshooting 1 fills no more than the button.
        const double fill = progressFillHeight(shownProgress_, bounds.height());
        if (fill > 0)
            painter.fillRect(QRectF(0, bounds.height() - fill, bounds.width(), fill),
                             progressFillColor_.value_or(QColor(255, 255, 255, 64)));
    }

    // The content, centred: icon beside or above the title.
    const QSizeF title = titleSize();
    const bool hasIcon = symbol_.has_value(), hasTitle = title_.has_value();
    const double gap = hasIcon && hasTitle ? m.spacing : 0;
    const double icon = hasIcon ? m.iconSize : 0;
    const QPointF centre = bounds.center();
    QRectF iconRect, titleRect;
    if (layout_ == AppButtonLayout::horizontal) {
        // The title gives way first when room is short. In a regular button 200 wide with a symbol
        // and a 60-wide title, 146 is available, the content takes 14 + 8 + 60 = 82, and so the
        // icon starts at 59 and the title at 81.
        const double maxTitle =
            std::max(0.0, bounds.width() - (hasTitle ? 2 * m.horizontalInset : 0) - icon - gap);
        const double tw = std::min(title.width(), maxTitle);
        const double total = icon + gap + tw;
        const double x = centre.x() - total / 2;
        iconRect = QRectF(x, centre.y() - icon / 2, icon, icon);
        titleRect = QRectF(x + icon + gap, bounds.top(), tw, bounds.height());
    } else {
        const double total = icon + gap + title.height();
        const double y = centre.y() - total / 2;
        iconRect = QRectF(centre.x() - icon / 2, y, icon, icon);
        const double tw = std::max(0.0, bounds.width() - 2 * m.verticalInset);
        titleRect = QRectF(centre.x() - tw / 2, y + icon + gap, tw, title.height());
    }
    if (hasIcon)
        icons::draw(painter, iconRect.adjusted(-icon, -icon, icon, icon), *symbol_, icon, c.foreground);
    if (hasTitle) {
        painter.setFont(appButtonTitleFont(size_));
        painter.setPen(c.foreground);
        painter.drawText(titleRect, kTitleFlags, *title_);
    }
    painter.restore();

    if (c.borderWidth > 0 || c.border.alpha() > 0) {
        // A zero width is Qt's cosmetic hairline; only the soft style's is visible.
        const double w = c.borderWidth;
        QPen pen(c.border, w);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // Half the pen's width keeps the whole stroke inside the widget; the hairline gets the
        // same 0.5 as a pen of width 1.
        const double inset = w > 0 ? w / 2 : 0.5;
        painter.drawPath(
            continuousRoundedRect(bounds.adjusted(inset, inset, -inset, -inset), m.cornerRadius));
    }
}

} // namespace zavoro::ui::kit
