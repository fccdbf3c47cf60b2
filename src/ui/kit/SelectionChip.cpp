/*
 * Draws selectable tiles with a title and an optional symbol and subtitle, and arranges them in a
 * group. A chip picks its colours at paint time through chipState and chipColors. A click in a
 * group is passed on as optionClicked with the option's index, and the mark is set separately by
 * setSelectedIndex. For compact groups fitChips works out the chip widths, again after each change
 * of options, row mode or size, from the same text measurements that the size hints use.
 */
#include "ui/kit/SelectionChip.h"

#include "ui/kit/FlowLayout.h"
#include "ui/kit/Icons.h"
#include "ui/kit/Style.h"
#include "ui/kit/ThemeManager.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace zavoro::ui::kit {

namespace {
constexpr double kOuterMargin = 4; // above and below the tile
constexpr double kPadX = 8, kPadY = 6, kLineGap = 4;
constexpr double kSymbolSize = 14;

QFont titleFont() {
    return font(TextStyle::caption2, QFont::DemiBold);
}
QFont subtitleFont() {
    return systemFont(10, QFont::Medium);
}

// One line of `text` in `rect`: shrunk down to 0.8 of the font's size to fit, then cut.
void drawOneLine(QPainter& p, const QRectF& rect, QFont f, const QString& text) {
    // Needs a font sized in pixels, since pixelSize() answers -1 for one sized in points.
    const double base = f.pixelSize();
    // Tries 1.0, 0.95, 0.9, 0.85 and 0.8. The small tolerance keeps the last step, which repeated
    // subtraction could leave slightly below 0.8.
    for (double scale = 1.0; scale >= 0.8 - 1e-9; scale -= 0.05) {
        f.setPixelSize(std::max(1, int(std::lround(base * scale))));
        if (QFontMetricsF(f).horizontalAdvance(text) <= rect.width()) break;
    }
    p.setFont(f);
    // If even the smallest size is too wide, the loop ends with that size still set and the text
    // is cut with an ellipsis.
    p.drawText(rect, Qt::AlignCenter, QFontMetricsF(f).elidedText(text, Qt::ElideRight, rect.width()));
}
} // namespace

ChipState chipState(bool isDisabled, bool isSelected, bool isHovered) {
    // The order decides which state wins: a disabled chip looks disabled even when it is selected,
    // and a selected one does not change under the pointer.
    if (isDisabled) return ChipState::disabled;
    if (isSelected) return ChipState::selected;
    return isHovered ? ChipState::hovered : ChipState::normal;
}

ChipColors chipColors(ChipState state, const ThemeColors& p) {
    switch (state) {
    case ChipState::disabled:
        return {withOpacity(p.textTertiary, 0.5), withOpacity(p.textTertiary, 0.3),
                withOpacity(p.backgroundTertiary, 0.5), withOpacity(p.buttonOutline, 0.3)};
    case ChipState::selected:
        return {p.accentPrimary, withOpacity(p.accentPrimary, 0.75), withOpacity(p.accentPrimary, 0.16),
                p.accentPrimary};
    case ChipState::hovered:
        return {p.textSecondary, p.textTertiary, p.backgroundPrimary, withOpacity(p.buttonOutline, 0.5)};
    case ChipState::normal:
        break;
    }
    // Differs from the hovered look only in the fill.
    return {p.textSecondary, p.textTertiary, p.backgroundTertiary, withOpacity(p.buttonOutline, 0.5)};
}

SelectionChip::SelectionChip(ThemeManager& theme, QString title, QWidget* parent)
    : QAbstractButton(parent), theme_(theme), title_(std::move(title)) {
    setText(title_);
    setAccessibleName(title_);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(&theme_, &ThemeManager::isDarkModeChanged, this, qOverload<>(&QWidget::update));
}

void SelectionChip::setSymbol(std::optional<QString> symbol) {
    symbol_ = std::move(symbol);
    // A symbol can widen the chip, so the layout has to ask for its size again.
    updateGeometry();
    update();
}

void SelectionChip::setSubtitle(std::optional<QString> subtitle) {
    subtitle_ = std::move(subtitle);
    updateGeometry();
    update();
}

void SelectionChip::setSelected(bool selected) {
    selected_ = selected;
    update();
}

void SelectionChip::setDisabled(bool disabled) {
    setEnabled(!disabled);
    update();
}

void SelectionChip::setFixedTileHeight(double height) {
    tileHeight_ = height;
    updateGeometry();
}

QSize SelectionChip::sizeHint() const {
    // A tile of 46 px gives a height of 54, with the 4 px margins above and below.
    return {fittingWidth(1.0), int(std::ceil(tileHeight_ + 2 * kOuterMargin))};
}

// The width at which the title and subtitle fit with their fonts scaled by `scale`. The symbol
// keeps its size at any scale. fitChips asks for 0.8, the smallest scale drawOneLine goes down to,
// so a chip of that width can still show its text uncut.
int SelectionChip::fittingWidth(double scale) const {
    const auto advance = [scale](QFont f, const QString& text) {
        f.setPixelSize(std::max(1, int(std::lround(f.pixelSize() * scale))));
        return QFontMetricsF(f).horizontalAdvance(text);
    };
    double w = advance(titleFont(), title_);
    if (subtitle_) w = std::max(w, advance(subtitleFont(), *subtitle_));
    if (symbol_) w = std::max(w, kSymbolSize);
    return int(std::ceil(w + 2 * kPadX));
}

QSize SelectionChip::minimumSizeHint() const {
    // Only the side padding counts here, so a layout may make the chip narrower than its title,
    // which is then shrunk and cut.
    return {int(2 * kPadX), int(std::ceil(tileHeight_ + 2 * kOuterMargin))};
}

void SelectionChip::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void SelectionChip::leaveEvent(QEvent* event) {
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void SelectionChip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const ChipColors c = chipColors(state(), theme_.colors());
    const QRectF tile = QRectF(rect()).adjusted(0, kOuterMargin, 0, -kOuterMargin);
    // The half pixel inset keeps the 1 px border inside the tile instead of cutting it in half at
    // the widget's edge.
    const QPainterPath shape = continuousRoundedRect(tile.adjusted(0.5, 0.5, -0.5, -0.5), 8);
    p.fillPath(shape, c.fill);
    p.setPen(QPen(c.border, 1));
    p.drawPath(shape);

    // The column of symbol, title and subtitle, centred.
    const QFontMetricsF tm(titleFont()), sm(subtitleFont());
    const double symbolH = symbol_ ? kSymbolSize : 0;
    const double titleH = tm.height();
    const double subH = subtitle_ ? sm.height() : 0;
    const int lines = (symbol_ ? 1 : 0) + 1 + (subtitle_ ? 1 : 0);
    // One gap fewer than there are lines: a symbol and a title have one gap of 4 px, and a title
    // alone has none.
    const double total = symbolH + titleH + subH + kLineGap * (lines - 1);
    const QRectF content = tile.adjusted(kPadX, kPadY, -kPadX, -kPadY);
    double y = content.center().y() - total / 2;
    if (symbol_) {
        // The area reaches 4 px above and below the symbol, but y moves on by the symbol's own
        // size, so the centred column keeps its height.
        icons::draw(p, QRectF(content.left(), y - 4, content.width(), kSymbolSize + 8), *symbol_, kSymbolSize,
                    c.foreground);
        y += kSymbolSize + kLineGap;
    }
    p.setPen(c.foreground);
    drawOneLine(p, QRectF(content.left(), y, content.width(), titleH), titleFont(), title_);
    y += titleH + kLineGap;
    if (subtitle_) {
        p.setPen(c.subtitle);
        drawOneLine(p, QRectF(content.left(), y, content.width(), subH), subtitleFont(), *subtitle_);
    }
}

SelectionChipGroup::SelectionChipGroup(ThemeManager& theme, LayoutStyle style, double chipWidth,
                                       double spacing, QWidget* parent)
    : QWidget(parent), theme_(theme), style_(style), chipWidth_(chipWidth), spacing_(spacing) {
    new FlowLayout(FlowAlignment::trailing, spacing, spacing, this);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void SelectionChipGroup::setOptions(std::vector<Option> options) {
    for (SelectionChip* chip : chips_)
        delete chip;
    // The pointers are dropped together with the deleted chips, before new ones are added.
    chips_.clear();
    for (size_t i = 0; i < options.size(); ++i) {
        const Option& o = options[i];
        auto* chip = new SelectionChip(theme_, o.title, this);
        chip->setSymbol(o.symbol);
        chip->setSubtitle(o.subtitle);
        chip->setDisabled(o.disabled);
        chip->setFixedTileHeight(46);
        // Compact chips get their width from the group; fitChips may replace this first value
        // below.
        if (style_ == LayoutStyle::compact) {
            chip->setFixedWidth(int(std::lround(chipWidth_)));
            chip->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        }
        // Each chip keeps its place in the options, which is what optionClicked reports.
        const int index = int(i);
        connect(chip, &QAbstractButton::clicked, this, [this, index] { emit optionClicked(index); });
        layout()->addWidget(chip);
        chips_.push_back(chip);
    }
    // Runs once all the chips exist, because the share of each depends on all of them.
    fitChips(width());
    updateGeometry();
    // The new chips start unmarked, so the stored selection is applied again; an index past the
    // new end marks none.
    setSelectedIndex(selected_);
}

void SelectionChipGroup::setKeepsOneRow(bool keep) {
    keepsOneRow_ = keep;
    fitChips(width());
    updateGeometry();
}

namespace {
int gaps(size_t count, double spacing) {
    // Three chips with a spacing of 8 need 16 px. The test for zero keeps the unsigned count from
    // wrapping around in an empty group.
    return int(std::ceil(spacing * double(count > 0 ? count - 1 : 0)));
}
} // namespace

QSize SelectionChipGroup::sizeHint() const {
    if (!singleRow()) return QWidget::sizeHint();
    int w = gaps(chips_.size(), spacing_);
    for (const SelectionChip* chip : chips_)
        w += std::max(int(std::lround(chipWidth_)), chip->fittingWidth(1.0));
    // front() needs a chip, so singleRow() has to answer false for an empty group.
    return {w, chips_.front()->sizeHint().height()};
}

QSize SelectionChipGroup::minimumSizeHint() const {
    if (!singleRow()) return QWidget::minimumSizeHint();
    // Counts only the padding of each chip, which lets the row be squeezed further than its titles
    // would like.
    return {gaps(chips_.size(), spacing_) + int(chips_.size()) * int(2 * kPadX),
            chips_.front()->sizeHint().height()};
}

void SelectionChipGroup::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitChips(width());
}

void SelectionChipGroup::fitChips(int width) {
    // In the other styles the widths are left to the layout.
    if (style_ != LayoutStyle::compact) return;
    const int full = int(std::lround(chipWidth_));
    if (!singleRow()) {
        for (SelectionChip* chip : chips_)
            chip->setFixedWidth(full);
        return;
    }
    // Each chip its preferred width while the row has room; else each its smallest width, and
    // what the row has beyond that shared out in proportion to how much more each would take.
    std::vector<int> least, preferred;
    int leastSum = 0, moreSum = 0;
    for (const SelectionChip* chip : chips_) {
        least.push_back(chip->fittingWidth(0.8));
        preferred.push_back(std::max(full, chip->fittingWidth(1.0)));
        leastSum += least.back();
        moreSum += preferred.back() - least.back();
    }
    // What remains after the gaps and the smallest widths; negative when even those do not fit.
    // For example, with two chips, a gap of 8, smallest widths 50 and 70 and preferred widths 60
    // and 90, a row of 143 px has 15 to spare of the 30 wanted.
    const int spare = width - gaps(chips_.size(), spacing_) - leastSum;
    for (size_t i = 0; i < chips_.size(); ++i) {
        const int more = preferred[i] - least[i];
        const int even = (width - gaps(chips_.size(), spacing_)) / int(chips_.size());
        // In that example the chips get 50 + 5 and 70 + 10, which fills the row together with the
        // gap. At 158 px both reach their preferred width, and at 108 px they share the room
        // evenly at 50 each. Rounding down keeps the shares from exceeding the row, and the
        // division is reached only when moreSum is above zero.
        const int w = spare >= moreSum ? preferred[i]
                      : spare < 0      ? std::max(even, int(2 * kPadX))
                                       : least[i] + int(std::floor(double(spare) * more / moreSum));
        chips_[i]->setFixedWidth(w);
    }
}

void SelectionChipGroup::setSelectedIndex(std::optional<int> index) {
    // Kept for the next setOptions as well; without an index all the chips are unmarked.
    selected_ = index;
    for (size_t i = 0; i < chips_.size(); ++i)
        chips_[i]->setSelected(index && *index == int(i));
}

} // namespace zavoro::ui::kit
