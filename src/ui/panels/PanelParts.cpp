#include "ui/panels/PanelParts.h"

#include "ui/kit/Icons.h"
#include "ui/kit/OptionBlock.h"
#include "ui/kit/ThemeManager.h"
#include "ui/kit/ValueSlider.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QHash>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace zavoro::panels {

PanelText::PanelText(ThemeManager& theme, QString text, kit::TextStyle style, ColorRole role,
                     QFont::Weight weight, QWidget* parent)
    : QLabel(parent), theme_(theme), role_(role) {
    setTextFormat(Qt::PlainText);
    setText(std::move(text));
    setFont(kit::font(style, weight));
    recolor();
    connect(&theme_, &ThemeManager::isDarkModeChanged, this, [this] { recolor(); });
}

void PanelText::setColorRole(ColorRole role) {
    if (role == role_) return;
    role_ = role;
    recolor();
}

void PanelText::setColorOverride(std::optional<QColor> color) {
    if (color == override_) return;
    override_ = color;
    recolor();
}

QColor PanelText::shownColor() const {
    return override_.value_or(theme_.colors().*role_);
}

void PanelText::setWrapping(bool wrap) {
    setWordWrap(wrap);
    setSizePolicy(wrap ? QSizePolicy::Preferred : QSizePolicy::Preferred, QSizePolicy::Minimum);
}

namespace {
// The measures of the panels' texts, by text, font, wrapping, margins, measure and width.
QHash<QString, int>& textMeasures() {
    static QHash<QString, int> measures;
    if (measures.size() > 4096) measures.clear(); // changing texts (values) cannot pile up
    return measures;
}
} // namespace

QString PanelText::measureKey(int kind, int width) const {
    const QMargins m = contentsMargins();
    return QStringLiteral("%1|%2|%3|%4|%5,%6,%7,%8|%9|%10|%11|%12")
        .arg(kind)
        .arg(width)
        .arg(wordWrap())
        .arg(font().key())
        .arg(m.left())
        .arg(m.top())
        .arg(m.right())
        .arg(m.bottom())
        .arg(margin())
        .arg(indent())
        .arg(frameWidth())
        .arg(text());
}

QSize PanelText::sizeHint() const {
    QHash<QString, int>& measures = textMeasures();
    const QString w = measureKey(0, 0), h = measureKey(1, 0);
    if (!measures.contains(w) || !measures.contains(h)) {
        const QSize size = QLabel::sizeHint();
        measures.insert(w, size.width());
        measures.insert(h, size.height());
        return size;
    }
    return {measures.value(w), measures.value(h)};
}

QSize PanelText::minimumSizeHint() const {
    QHash<QString, int>& measures = textMeasures();
    const QString w = measureKey(2, 0), h = measureKey(3, 0);
    if (!measures.contains(w) || !measures.contains(h)) {
        const QSize size = QLabel::minimumSizeHint();
        measures.insert(w, size.width());
        measures.insert(h, size.height());
        return size;
    }
    return {measures.value(w), measures.value(h)};
}

int PanelText::heightForWidth(int width) const {
    QHash<QString, int>& measures = textMeasures();
    const QString key = measureKey(4, width);
    if (const auto it = measures.constFind(key); it != measures.constEnd()) return *it;
    const int height = QLabel::heightForWidth(width);
    measures.insert(key, height);
    return height;
}

void PanelText::recolor() {
    QPalette p = palette();
    p.setColor(QPalette::WindowText, shownColor());
    setPalette(p);
}

SymbolTitle::SymbolTitle(ThemeManager& theme, QString symbol, QString title, kit::TextStyle style,
                         ColorRole role, QFont::Weight weight, QWidget* parent)
    : QWidget(parent), theme_(theme), symbol_(std::move(symbol)), title_(std::move(title)),
      font_(kit::font(style, weight)), role_(role) {
    setAccessibleName(title_);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(&theme_, &ThemeManager::isDarkModeChanged, this, qOverload<>(&QWidget::update));
}

void SymbolTitle::setSymbolRole(ColorRole role) {
    symbolRole_ = role;
    update();
}

QSize SymbolTitle::sizeHint() const {
    const QFontMetricsF m(font_);
    const double symbol = font_.pixelSize() + 2;
    return {int(std::ceil(symbol + 6 + m.horizontalAdvance(title_))),
            int(std::ceil(std::max(m.height(), symbol)))};
}

void SymbolTitle::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const ThemeColors& c = theme_.colors();
    const double symbol = font_.pixelSize() + 2;
    const QRectF symbolRect(0, (height() - symbol) / 2.0, symbol, symbol);
    kit::icons::draw(p, symbolRect, symbol_, symbol, c.*(symbolRole_.value_or(role_)));
    p.setFont(font_);
    p.setPen(c.*role_);
    p.drawText(QRectF(symbol + 6, 0, width() - symbol - 6, height()), Qt::AlignLeft | Qt::AlignVCenter,
               title_);
}

namespace {
class Divider : public QWidget {
public:
    Divider(ThemeManager& theme, QWidget* parent) : QWidget(parent), theme_(theme) {
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        connect(&theme_, &ThemeManager::isDarkModeChanged, this, qOverload<>(&QWidget::update));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), theme_.colors().buttonOutline);
    }

private:
    ThemeManager& theme_;
};
} // namespace

QWidget* makeDivider(ThemeManager& theme, QWidget* parent) {
    return new Divider(theme, parent);
}

QWidget* makeBlock(ThemeManager& theme, QWidget* content) {
    auto* block = new OptionBlock(content, theme);
    // The panels' blocks give their content the whole width inside the padding.
    if (auto* layout = qobject_cast<QBoxLayout*>(block->layout())) {
        layout->setAlignment(content, Qt::Alignment());
        layout->setStretchFactor(content, 1);
        for (int i = layout->count() - 1; i >= 0; --i)
            if (layout->itemAt(i)->spacerItem()) delete layout->takeAt(i);
    }
    return block;
}

QWidget* makeColumn(int spacing, QVBoxLayout** layout) {
    auto* w = new QWidget;
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(spacing);
    w->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    if (layout) *layout = l;
    return w;
}

SliderRow::SliderRow(ThemeManager& theme, QString label, double minimum, double maximum,
                     std::optional<double> step, QWidget* parent)
    : QWidget(parent),
      label_(new PanelText(theme, label, kit::TextStyle::caption, &ThemeColors::textSecondary)),
      value_(new PanelText(theme, QString(), kit::TextStyle::caption, &ThemeColors::textTertiary)),
      slider_(new kit::ValueSlider(theme, minimum, maximum, step)) {
    slider_->setAccessibleName(label);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(label_);
    row->addStretch(1);
    row->addWidget(value_);
    column->addLayout(row);
    column->addWidget(slider_);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(slider_, &kit::ValueSlider::valueEdited, this, &SliderRow::valueEdited);
    connect(slider_, &kit::ValueSlider::released, this, &SliderRow::released);
}

void SliderRow::show(double value, const QString& text) {
    slider_->setRealValue(value);
    value_->setText(text);
}

} // namespace zavoro::panels
