/*
 * Shows the countdown lengths as a row of circles and writes the one picked by mouse or keyboard.
 * The widget holds no current value: painting and key handling both ask the reader, and after a
 * write a repaint picks up the new state. optionRect() gives the geometry for both drawing and hit
 * testing, so the two agree.
 */
#include "ui/settings/CountdownPicker.h"

#include "ui/kit/Style.h"
#include "ui/kit/ThemeManager.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace zavoro::ui::settings {

namespace {
constexpr int kDiameter = 44;
constexpr int kGap = 10;
} // namespace

CountdownPicker::CountdownPicker(kit::ThemeManager& theme, std::vector<qint64> options,
                                 std::function<qint64()> read, std::function<void(qint64)> write,
                                 QWidget* parent)
    : QWidget(parent), theme_(theme), options_(std::move(options)), read_(std::move(read)),
      write_(std::move(write)) {
    const int n = int(options_.size());
    // Three options take 3 × 44 + 2 × 10 = 152 pixels. The max keeps an empty list from counting a
    // gap of -10.
    setFixedSize(n * kDiameter + std::max(0, n - 1) * kGap, kDiameter);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("Recording countdown"));
    connect(&theme_, &kit::ThemeManager::isDarkModeChanged, this, qOverload<>(&QWidget::update));
}

QRect CountdownPicker::optionRect(std::size_t index) const {
    return {int(index) * (kDiameter + kGap), 0, kDiameter, kDiameter};
}

void CountdownPicker::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const kit::ThemeColors& c = theme_.colors();
    // Without a reader the value is -1, which marks none of the circles as long as no option is
    // negative.
    const qint64 value = read_ ? read_() : -1;
    p.setFont(ui::kit::font(ui::kit::TextStyle::subheadline, QFont::DemiBold));
    for (std::size_t i = 0; i < options_.size(); ++i) {
        const bool chosen = options_[i] == value;
        const QRectF r = optionRect(i);
        p.setPen(Qt::NoPen);
        p.setBrush(chosen ? ui::kit::withOpacity(c.accentPrimary, 0.2) : c.backgroundTertiary);
        p.drawEllipse(r);
        p.setPen(chosen ? c.textPrimary : c.textSecondary);
        p.drawText(r, Qt::AlignCenter, QString::number(options_[i]) + QLatin1Char('s'));
    }
}

void CountdownPicker::mouseReleaseEvent(QMouseEvent* event) {
    for (std::size_t i = 0; i < options_.size(); ++i) {
        const QRectF r = optionRect(i);
        // Measured from the centre, so a click in a gap or in the corner of an option's square
        // writes nothing.
        if (QLineF(r.center(), event->position()).length() <= kDiameter / 2.0) {
            if (write_) write_(options_[i]);
            update();
            return;
        }
    }
}

void CountdownPicker::keyPressEvent(QKeyEvent* event) {
    // Left and right step through the options from the chosen one.
    if (event->key() != Qt::Key_Left && event->key() != Qt::Key_Right) return QWidget::keyPressEvent(event);
    const qint64 value = read_ ? read_() : -1;
    auto it = std::find(options_.begin(), options_.end(), value);
    // If the value read is not among the options, either key picks the first one. Otherwise the
    // ends do not wrap: with 0, 3 and 5 offered, Right at 5 writes 5 again.
    std::size_t i = it == options_.end() ? 0 : std::size_t(it - options_.begin());
    if (event->key() == Qt::Key_Right && it != options_.end() && i + 1 < options_.size()) ++i;
    if (event->key() == Qt::Key_Left && i > 0) --i;
    if (write_ && !options_.empty()) write_(options_[i]);
    update();
}

} // namespace zavoro::ui::settings
