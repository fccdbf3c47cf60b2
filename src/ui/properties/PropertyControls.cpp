/*
 * Keeps a property panel in step with the editor state and the theme, and builds the widgets it is
 * made of. A change of a watched property leads to refresh(); a theme change runs recolor() first.
 * The factory methods record widgets with their tone in lists that recolor() walks, so those
 * widgets must live as long as the panel. User input leaves a slider as edited, then gestureEnded,
 * which closes the undo run; writes from refresh() go through setDoubleValue() and the
 * compare-first helpers at the end, so they do not come back as edits.
 */
#include "ui/properties/PropertyControls.h"

#include "editor/EditorClipSettings.h"
#include "editor/EditorViewModel.h"
#include "ui/kit/AppButton.h"
#include "ui/kit/DropdownSelector.h"
#include "ui/kit/Icons.h"
#include "ui/kit/OptionBlock.h"
#include "ui/kit/SelectionChip.h"
#include "ui/kit/Style.h"
#include "ui/kit/Theme.h"
#include "ui/kit/ThemeManager.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zavoro::ui::properties {
namespace {

constexpr int kContinuousPoints = 1000;

} // namespace

QColor toneColor(const kit::ThemeColors& colors, Tone tone) {
    switch (tone) {
    case Tone::primary:
        return colors.textPrimary;
    case Tone::secondary:
        return colors.textSecondary;
    case Tone::tertiary:
        return colors.textTertiary;
    case Tone::accent:
        return colors.accentPrimary;
    case Tone::outline:
        return colors.buttonOutline;
    }
    // Reached just for a value outside the enumerators.
    return colors.textPrimary;
}

QColor toQColor(const zavoro::timeline::Color& c) {
    // The finite check comes first because std::clamp passes NaN through. An infinite channel
    // therefore becomes 0, not 1, while 1.4 becomes 1.
    auto unit = [](double v) { return float(std::clamp(std::isfinite(v) ? v : 0.0, 0.0, 1.0)); };
    return QColor::fromRgbF(unit(c.red), unit(c.green), unit(c.blue), unit(c.alpha));
}

// QColor stores integer channels, so a colour taken through toQColor() and back is close to the
// original but not always equal to it.
zavoro::timeline::Color fromQColor(const QColor& color) {
    const QColor rgb = color.toRgb();
    return {rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF()};
}

QFont bodyFont() {
    return ui::kit::systemFont(13);
}

// --- ValueSlider --------------------------------------------------------------------------

ValueSlider::ValueSlider(double lo, double hi, std::optional<double> step, QWidget* parent)
    : QSlider(Qt::Horizontal, parent), lo_(lo), hi_(hi), step_(step) {
    setFocusPolicy(Qt::StrongFocus);
    rebuildGrid();
    // filling_ separates the panel's writes from the user's. During a drag the handle is down, so
    // gestureEnded waits for the release; a key or wheel step emits both signals here, edited
    // first. Calling QSlider::setValue() directly without setting filling_ would count as a user
    // edit.
    connect(this, &QSlider::valueChanged, this, [this](int index) {
        if (filling_) return;
        emit edited(valueAt(index));
        if (!isSliderDown()) emit gestureEnded();
    });
    // Qt clears the down state before it emits sliderReleased, so setDoubleValue() now applies the
    // value instead of holding it again. The held value is cleared first, otherwise the next
    // release would replay it.
    connect(this, &QSlider::sliderReleased, this, [this] {
        emit gestureEnded();
        if (heldWrite_) {
            const double held = *heldWrite_;
            heldWrite_.reset();
            setDoubleValue(held);
        }
    });
}

void ValueSlider::rebuildGrid() {
    // setRange() may clamp the current index and emit valueChanged, which would look like an edit.
    const QSignalBlocker block(this);
    int points = kContinuousPoints;
    // A range of 0.5 to 2 with step 0.05 gives 30 intervals, so indices 0 to 30. The range should
    // be a whole number of steps: 0 to 1 by 0.3 rounds to 3 intervals, and the last one runs from
    // 0.6 to 1.
    if (step_ && *step_ > 0 && hi_ > lo_) points = std::max(0, int(std::llround((hi_ - lo_) / *step_)));
    // Written as a negation so that a NaN bound also lands here. With zero intervals the slider
    // has one position, and valueAt() gives lo_.
    if (!(hi_ > lo_)) points = 0;
    QSlider::setRange(0, points);
    setSingleStep(1);
    setPageStep(std::max(1, points / 10));
}

void ValueSlider::setDoubleRange(double lo, double hi) {
    if (lo == lo_ && hi == hi_) return;
    // Read before the bounds change, because the index means something only under the old mapping.
    // With step 1, value 4 is index 4 on 0 to 10 and becomes index 2 on 2 to 10; a value outside
    // the new range moves to the nearer end.
    const double current = doubleValue();
    lo_ = lo;
    hi_ = hi;
    filling_ = true;
    rebuildGrid();
    QSlider::setValue(indexOf(current));
    filling_ = false;
}

double ValueSlider::valueAt(int index) const {
    const int points = maximum();
    // The ends bypass the arithmetic, so they carry no rounding error, and an index outside the
    // grid gives the nearer end.
    if (points <= 0 || index <= 0) return lo_;
    if (index >= points) return hi_;
    if (step_) {
        // Whole steps counted from zero: k / (1 / step) is the double nearest the decimal.
        const double perUnit = std::round(1.0 / *step_);
        // Taken when a whole number of steps makes 1. For step 0.05 perUnit is 20, so from 0.5
        // index 3 gives (10 + 3) / 20 = 0.65. The lower bound is rounded to a multiple of the
        // step, so it should already be one.
        if (perUnit > 0 && std::fabs(perUnit * *step_ - 1.0) < 1e-9)
            return (std::round(lo_ * perUnit) + index) / perUnit;
        // Other steps, such as 5 or 0.3, are added up directly: from 10 by 5, index 3 gives 25.
        return lo_ + index * *step_;
    }
    return lo_ + (hi_ - lo_) * index / points;
}

int ValueSlider::indexOf(double value) const {
    const int points = maximum();
    // A positive point count implies hi_ > lo_, so this also guards the division below. NaN and
    // infinities go to index 0, since lround() has no defined result for them.
    if (points <= 0 || !std::isfinite(value)) return 0;
    const double t = (value - lo_) / (hi_ - lo_);
    return std::clamp(int(std::lround(t * points)), 0, points);
}

// A value between grid points moves the handle to the nearest one without emitting edited, so
// showing 0.66 on a 0.05 grid leaves the editor's value alone, though doubleValue() then reads
// 0.65. Of several writes during a drag, the last one is kept.
void ValueSlider::setDoubleValue(double value) {
    if (isSliderDown()) {
        heldWrite_ = value;
        return;
    }
    filling_ = true;
    QSlider::setValue(indexOf(value));
    filling_ = false;
}

void ValueSlider::setTint(const QColor& tint) {
    QPalette p = palette();
    if (p.color(QPalette::Highlight) == tint) return;
    p.setColor(QPalette::Highlight, tint);
    setPalette(p);
}

// --- SymbolView ---------------------------------------------------------------------------

SymbolView::SymbolView(QString symbol, double pixelSize, QWidget* parent)
    : QWidget(parent), symbol_(std::move(symbol)), pixelSize_(pixelSize) {
    ui::kit::icons::ensureFontLoaded();
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SymbolView::setSymbol(const QString& symbol) {
    if (symbol == symbol_) return;
    symbol_ = symbol;
    update();
}

void SymbolView::setColor(const QColor& color) {
    if (color == color_) return;
    color_ = color;
    update();
}

QSize SymbolView::sizeHint() const {
    // The side depends on the pixel size alone (32 gives 40), which is why setSymbol() needs a
    // repaint but no new layout.
    const int side = int(std::ceil(pixelSize_ * 1.25));
    return {side, side};
}

void SymbolView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    ui::kit::icons::draw(painter, QRectF(rect()), symbol_, pixelSize_, color_);
}

// --- PropertyPanelView ------------------------------------------------------------------------

PanelBinding::PanelBinding(zavoro::editor::EditorViewModel& editor)
    : document(editor), clips(editor.clipSettings()), subtitles(editor.subtitleEditing()) {}

// Does not draw: refresh() is pure virtual, and the derived part does not exist yet. start() does
// the first draw.
PropertyPanelView::PropertyPanelView(const PanelBinding& binding, kit::ThemeManager& theme, QWidget* parent)
    : QWidget(parent), theme_(theme), vm_(binding.document), clips_(binding.clips) {}

// Call it once, since a second call would connect the signals again and double every refresh. The
// name pointers are stored without copying the text, so pass string literals or other strings that
// outlive the panel.
void PropertyPanelView::start(std::vector<const char*> properties) {
    watched_ = std::move(properties);
    connect(&vm_, &zavoro::editor::PropertyOwner::propertyChanged, this,
            &PropertyPanelView::onPropertyChanged);
    connect(&theme_, &kit::ThemeManager::isDarkModeChanged, this, [this] {
        // Runs before refresh(), so colours that refresh() chooses itself are applied last.
        recolor();
        ++refreshes_;
        refresh();
    });
    recolor();
    ++refreshes_;
    refresh();
}

void PropertyPanelView::onPropertyChanged(const char* name) {
    for (const char* watched : watched_) {
        // Equal pointers settle it quickly; strcmp() covers the same name stored at another
        // address. Neither pointer may be null. The return keeps a name listed twice from
        // refreshing twice.
        if (watched == name || std::strcmp(watched, name) == 0) {
            ++refreshes_;
            refresh();
            return;
        }
    }
}

// Both slider() overloads connect gestureEnded here, so a drag through many values closes its undo
// run once, at the release.
void PropertyPanelView::endGesture() {
    clips_.endUndoRun();
}

void PropertyPanelView::recolor() {
    const kit::ThemeColors& colors = theme_.colors();
    for (auto& [l, tone] : labels_) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, toneColor(colors, tone));
        l->setPalette(p);
    }
    for (auto& [s, tone] : symbols_)
        s->setColor(toneColor(colors, tone));
    for (auto& [s, tone] : sliders_)
        s->setTint(toneColor(colors, tone));
    for (QWidget* d : dividers_) {
        QPalette p = d->palette();
        p.setColor(QPalette::Window, colors.buttonOutline);
        d->setPalette(p);
    }
}

QLabel* PropertyPanelView::label(const QString& text, const QFont& font, Tone tone, QWidget* parent) {
    auto* l = new QLabel(parent);
    // Set before the text, so that markup characters in a title are shown literally and not
    // guessed to be rich text.
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    l->setFont(font);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, toneColor(theme_.colors(), tone));
    l->setPalette(p);
    labels_.emplace_back(l, tone);
    return l;
}

void PropertyPanelView::setTone(QLabel* l, Tone tone) {
    // The stored tone has to change as well, or the next recolor() would bring the old one back. A
    // label not made by label() is coloured once but does not follow the theme.
    for (auto& [known, t] : labels_)
        if (known == l) t = tone;
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, toneColor(theme_.colors(), tone));
    l->setPalette(p);
}

SymbolView* PropertyPanelView::symbol(const QString& name, double pixelSize, Tone tone, QWidget* parent) {
    auto* s = new SymbolView(name, pixelSize, parent);
    s->setColor(toneColor(theme_.colors(), tone));
    symbols_.emplace_back(s, tone);
    return s;
}

ValueSlider* PropertyPanelView::slider(double lo, double hi, std::optional<double> step, Tone tint,
                                       QWidget* parent) {
    auto* s = new ValueSlider(lo, hi, step, parent);
    s->setTint(toneColor(theme_.colors(), tint));
    sliders_.emplace_back(s, tint);
    connect(s, &ValueSlider::gestureEnded, this, &PropertyPanelView::endGesture);
    return s;
}

ValueSlider* PropertyPanelView::slider(double lo, double hi, std::optional<double> step, const QColor& tint,
                                       QWidget* parent) {
    // Left out of sliders_ on purpose of the fixed tint: recolor() would replace it with a tone.
    auto* s = new ValueSlider(lo, hi, step, parent);
    s->setTint(tint);
    connect(s, &ValueSlider::gestureEnded, this, &PropertyPanelView::endGesture);
    return s;
}

QWidget* PropertyPanelView::block(QWidget* content) {
    content->setMinimumWidth(kBlockContentWidth);
    // No parent is given here, so the caller has to put the block into a layout or parent it.
    return new kit::OptionBlock(content, theme_);
}

QWidget* PropertyPanelView::divider(QWidget* parent) {
    auto* d = new QWidget(parent);
    d->setFixedHeight(1);
    // Without this the widget would not paint its Window colour and the line would not show.
    d->setAutoFillBackground(true);
    d->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QPalette p = d->palette();
    p.setColor(QPalette::Window, theme_.colors().buttonOutline);
    d->setPalette(p);
    dividers_.push_back(d);
    return d;
}

PropertyPanelView::ValueRow PropertyPanelView::valueRow(const QString& title, const QFont& titleFont,
                                                        Tone titleTone, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    QLabel* t = label(title, titleFont, titleTone, row);
    // Starts empty; the panel fills it through the returned value pointer. Both labels are
    // children of the row, so hiding the row hides them.
    QLabel* v = label(QString(), ui::kit::font(ui::kit::TextStyle::caption), Tone::tertiary, row);
    layout->addWidget(t);
    layout->addStretch(1);
    layout->addWidget(v);
    return {row, t, v};
}

QWidget* PropertyPanelView::emptyState(const QString& symbolName, const QString& title,
                                       const QString& message, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 40, 0, 40);
    layout->setSpacing(12);
    layout->addWidget(symbol(symbolName, 32, Tone::tertiary, box), 0, Qt::AlignHCenter);
    QLabel* t = label(title, ui::kit::font(ui::kit::TextStyle::subheadline), Tone::secondary, box);
    t->setAlignment(Qt::AlignHCenter);
    layout->addWidget(t);
    QLabel* m = label(message, ui::kit::font(ui::kit::TextStyle::caption), Tone::tertiary, box);
    m->setAlignment(Qt::AlignHCenter);
    m->setWordWrap(true);
    layout->addWidget(m);
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return box;
}

QVBoxLayout* column(QWidget* owner, int spacing, int margins) {
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(margins, margins, margins, margins);
    layout->setSpacing(spacing);
    return layout;
}

void setShown(QWidget* widget, bool visible) {
    // isHidden() reports the widget's own state. isVisible() is also false while a parent is not
    // shown, so testing it would repeat the write for a panel that is not on screen yet.
    if (widget->isHidden() == visible) widget->setVisible(visible);
}

void setText(QLabel* label, const QString& text) {
    if (label->text() != text) label->setText(text);
}

void select(ui::kit::SelectionChipGroup* group, std::optional<int> index) {
    // An empty index differs from index 0, so going from the first chip to no selection is
    // written.
    if (group->selectedIndex() != index) group->setSelectedIndex(index);
}

void select(ui::kit::SelectionChip* chip, bool selected) {
    if (chip->isSelected() != selected) chip->setSelected(selected);
}

void select(ui::kit::SimpleDropdownSelector* selector, const QVariant& value) {
    if (selector->selected() != value) selector->setSelected(value);
}

void select(ui::kit::DropdownSelector* selector, const QString& title) {
    if (selector->title() != title) selector->setTitle(title);
}

void setButtonStyle(ui::kit::AppButton* button, ui::kit::AppButtonStyle style) {
    if (button->buttonStyle() != style) button->setButtonStyle(style);
}

void styleTextField(QWidget* field, const char* styleClass, const kit::ThemeColors& colors) {
    // The Base colour serves as the mark of a field that is already styled, which spares it a new
    // style sheet on each refresh.
    if (field->palette().color(QPalette::Base) == colors.backgroundPrimary) return;
    QPalette p = field->palette();
    p.setColor(QPalette::Base, colors.backgroundPrimary);
    p.setColor(QPalette::Text, colors.textPrimary);
    p.setColor(QPalette::PlaceholderText, colors.textTertiary);
    field->setPalette(p);
    // The sheet holds a literal colour and does not follow the palette, so both are set together.
    // name() gives the #rrggbb form, without alpha.
    field->setStyleSheet(QStringLiteral("%1 { background: %2; border: none; border-radius: 8px; }")
                             .arg(QLatin1String(styleClass), colors.backgroundPrimary.name()));
}

} // namespace zavoro::ui::properties
