/*
 * Builds the small widgets panels are put together from and keeps them in step with the theme.
 * Text labels store their colour in the palette and so must recompute it when dark mode changes,
 * while the painted widgets read the theme as they paint and need only a repaint. Label measures
 * go through one table shared by all labels, keyed by everything that is taken to affect the size.
 * The theme is held by reference and must outlive the widgets.
 */
#include "ui/panels/PanelParts.h"

#include "ui/kit/Icons.h"
#include "ui/kit/OptionBlock.h"
#include "ui/kit/ThemeManager.h"
#include "ui/kit/ValueSlider.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QHash>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>
#include <functional>

namespace zavoro::ui::panels {

PanelText::PanelText(kit::ThemeManager& theme, QString text, ui::kit::TextStyle style, ColorRole role,
                     QFont::Weight weight, QWidget* parent)
    : QLabel(parent), theme_(theme), role_(role) {
    setTextFormat(Qt::PlainText);
    setText(std::move(text));
    setFont(ui::kit::font(style, weight));
    recolor();
    connect(&theme_, &kit::ThemeManager::isDarkModeChanged, this, [this] { recolor(); });
}

// An override set earlier still wins: the new role is stored, but shows only once the override is
// taken away.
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

// The role is a pointer to a member of the theme's colours, so the same role yields the light or
// the dark colour depending on what colors() returns at the moment.
QColor PanelText::shownColor() const {
    return override_.value_or(theme_.colors().*role_);
}

void PanelText::setWrapping(bool wrap) {
    setWordWrap(wrap);
    setSizePolicy(wrap ? QSizePolicy::Preferred : QSizePolicy::Preferred, QSizePolicy::Minimum);
}

namespace {
// What a panel text's measure depends on, and which measure (and at what width).
struct MeasureKey {
    QString text;
    QString font;
    // Kinds 0 and 1 are the width and height of the size hint, 2 and 3 those of the minimum size
    // hint, and 4 is the height for a given width. A new measure needs a number of its own, or it
    // would read another's values.
    int kind = 0;
    // Takes part only for kind 4; the size hints do not depend on a given width and pass 0.
    int width = 0;
    bool wrap = false;
    QMargins margins;
    int margin = 0;
    int indent = 0;
    int frame = 0;
    bool operator==(const MeasureKey& o) const {
        return kind == o.kind && width == o.width && wrap == o.wrap && margins == o.margins &&
               margin == o.margin && indent == o.indent && frame == o.frame && text == o.text &&
               font == o.font;
    }
};
// The contents margins are left out of the hash but not out of operator==, so keys differing only
// there share a hash and are still told apart. A field may be missing here, but one hashed here
// must also be compared.
size_t qHash(const MeasureKey& k, size_t seed = 0) {
    return qHashMulti(seed, k.text, k.font, k.kind, k.width, k.wrap, k.margin, k.indent, k.frame);
}
// The measures of the panels' texts.
QHash<MeasureKey, int>& textMeasures() {
    static QHash<MeasureKey, int> measures;
    // The table is emptied as a whole on the first access after it has passed 4096 entries; what
    // is still needed is simply measured again. This happens before the reference is handed out,
    // so a caller's iterators are not affected by its own access.
    if (measures.size() > 4096) measures.clear(); // changing texts (values) cannot pile up
    return measures;
}
MeasureKey keyOf(const PanelText& t, const QString& font, int kind, int width) {
    return {t.text(),   font,       kind,          width, t.wordWrap(), t.contentsMargins(),
            t.margin(), t.indent(), t.frameWidth()};
}
} // namespace

void PanelText::changeEvent(QEvent* event) {
    // Cleared before the base class reacts, so a measure asked for during its handling already
    // uses the new font's key.
    if (event->type() == QEvent::FontChange) fontKey_.clear();
    QLabel::changeEvent(event);
}

const QString& PanelText::fontKey() const {
    // An empty string means not built yet. The key is built on first use and kept, because each
    // size query needs it.
    if (fontKey_.isEmpty()) fontKey_ = font().key();
    return fontKey_;
}

namespace {
// A size kept under the measures `widthKind` and `widthKind + 1`, measured once.
QSize keptSize(const PanelText& t, const QString& font, int widthKind,
               const std::function<QSize()>& measure) {
    QHash<MeasureKey, int>& measures = textMeasures();
    const MeasureKey w = keyOf(t, font, widthKind, 0), h = keyOf(t, font, widthKind + 1, 0);
    const auto iw = measures.constFind(w), ih = measures.constFind(h);
    // Both halves must be present to count as a hit; otherwise the size is measured once and both
    // are stored. The iterators are not used after the inserts, which may rehash the table and
    // make them invalid.
    if (iw != measures.constEnd() && ih != measures.constEnd()) return {*iw, *ih};
    const QSize size = measure();
    measures.insert(w, size.width());
    measures.insert(h, size.height());
    return size;
}
} // namespace

QSize PanelText::sizeHint() const {
    return keptSize(*this, fontKey(), 0, [this] { return QLabel::sizeHint(); });
}

QSize PanelText::minimumSizeHint() const {
    return keptSize(*this, fontKey(), 2, [this] { return QLabel::minimumSizeHint(); });
}

int PanelText::heightForWidth(int width) const {
    QHash<MeasureKey, int>& measures = textMeasures();
    const MeasureKey key = keyOf(*this, fontKey(), 4, width);
    // Each width asked for gets an entry of its own, so a label resized through many widths adds
    // many entries; the size limit in textMeasures() keeps that in bounds.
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

SymbolTitle::SymbolTitle(kit::ThemeManager& theme, QString symbol, QString title, ui::kit::TextStyle style,
                         ColorRole role, QFont::Weight weight, QWidget* parent)
    : QWidget(parent), theme_(theme), symbol_(std::move(symbol)), title_(std::move(title)),
      font_(ui::kit::font(style, weight)), role_(role) {
    setAccessibleName(title_);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(&theme_, &kit::ThemeManager::isDarkModeChanged, this, qOverload<>(&QWidget::update));
}

void SymbolTitle::setSymbolRole(ColorRole role) {
    symbolRole_ = role;
    update();
}

QSize SymbolTitle::sizeHint() const {
    const QFontMetricsF m(font_);
    // The symbol's square is 2 larger than the font's pixel size, with 6 before the title: at 12
    // pixels the title starts at 14 + 6 = 20. paintEvent() repeats these numbers, so both must
    // change together or the title is cut off. The font must be sized in pixels, as pixelSize() is
    // -1 otherwise.
    const double symbol = font_.pixelSize() + 2;
    return {int(std::ceil(symbol + 6 + m.horizontalAdvance(title_))),
            int(std::ceil(std::max(m.height(), symbol)))};
}

void SymbolTitle::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const kit::ThemeColors& c = theme_.colors();
    const double symbol = font_.pixelSize() + 2;
    const QRectF symbolRect(0, (height() - symbol) / 2.0, symbol, symbol);
    // Without a symbol role of its own the symbol takes the title's colour.
    ui::kit::icons::draw(p, symbolRect, symbol_, symbol, c.*(symbolRole_.value_or(role_)));
    p.setFont(font_);
    p.setPen(c.*role_);
    p.drawText(QRectF(symbol + 6, 0, width() - symbol - 6, height()), Qt::AlignLeft | Qt::AlignVCenter,
               title_);
}

namespace {
class Divider : public QWidget {
public:
    Divider(kit::ThemeManager& theme, QWidget* parent) : QWidget(parent), theme_(theme) {
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        connect(&theme_, &kit::ThemeManager::isDarkModeChanged, this, qOverload<>(&QWidget::update));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), theme_.colors().buttonOutline);
    }

private:
    kit::ThemeManager& theme_;
};
} // namespace

QWidget* makeDivider(ui::kit::ThemeManager& theme, QWidget* parent) {
    return new Divider(theme, parent);
}

// Wraps the content in an option block and then reworks the block's layout; if that layout is not
// a box layout, the block is returned as it was built.
QWidget* makeBlock(ui::kit::ThemeManager& theme, QWidget* content) {
    auto* block = new kit::OptionBlock(content, theme);
    // The panels' blocks give their content the whole width inside the padding.
    if (auto* layout = qobject_cast<QBoxLayout*>(block->layout())) {
        // An empty alignment lets the content fill its cell instead of keeping its hinted size at
        // one edge.
        layout->setAlignment(content, Qt::Alignment());
        layout->setStretchFactor(content, 1);
        // Runs from the end because takeAt() moves later items down by one, which would make a
        // forward loop skip items. A taken item belongs to the caller, hence the delete.
        for (int i = layout->count() - 1; i >= 0; --i)
            if (layout->itemAt(i)->spacerItem()) delete layout->takeAt(i);
    }
    return block;
}

// The widget is returned without a parent, so the caller owns it until it is placed in a layout or
// given one. The layout pointer may be null when the caller does not need it.
QWidget* makeColumn(int spacing, QVBoxLayout** layout) {
    auto* w = new QWidget;
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(spacing);
    w->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    if (layout) *layout = l;
    return w;
}

// The three child widgets are created without a parent; they get this row as parent when their
// layouts are attached to it. The slider's signals are passed straight on, so owners connect to
// the row alone.
SliderRow::SliderRow(kit::ThemeManager& theme, QString label, double minimum, double maximum,
                     std::optional<double> step, QWidget* parent)
    : QWidget(parent),
      label_(new PanelText(theme, label, ui::kit::TextStyle::caption, &kit::ThemeColors::textSecondary)),
      value_(new PanelText(theme, QString(), ui::kit::TextStyle::caption, &kit::ThemeColors::textTertiary)),
      slider_(new ui::kit::ValueSlider(theme, minimum, maximum, step)) {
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
    connect(slider_, &ui::kit::ValueSlider::valueEdited, this, &SliderRow::valueEdited);
    connect(slider_, &ui::kit::ValueSlider::released, this, &SliderRow::released);
}

// The text is not derived from the value: the caller formats it and must pass both together, also
// after an edit, since nothing here updates the text when the slider moves.
void SliderRow::show(double value, const QString& text) {
    slider_->setRealValue(value);
    value_->setText(text);
}

} // namespace zavoro::ui::panels
