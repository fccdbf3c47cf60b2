/*
 * Provides the building blocks of the settings pages: cards in a one or two column grid, titled
 * rows, switches bound to a stored value, permission chips and key caps. Colours come from a
 * ThemeManager passed by reference; widgets that depend on them recolour or repaint on
 * isDarkModeChanged, so that object has to outlive them. A toggle reaches its value through a read
 * and a write callback, while a permission row shows the status last given to setStatus(). Many
 * child widgets are created without a parent and get one, and thereby an owner, from the layout
 * they are added to.
 */
#include "ui/settings/SettingsBlocks.h"

#include "ui/kit/AppButton.h"
#include "ui/kit/Icons.h"
#include "ui/kit/Switch.h"
#include "ui/kit/ThemeManager.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace zavoro::ui::settings {

using ui::kit::SystemColor;
using ui::kit::TextStyle;

// The breakpoint itself already counts as wide: with a breakpoint of 700, a width of 700 gives 2
// columns and 699.5 gives 1.
int gridColumnCount(double width, double breakpoint) {
    return width >= breakpoint ? 2 : 1;
}

QColor permissionSymbolColor(services::PermissionStatus status) {
    switch (status) {
    case services::PermissionStatus::granted:
        return ui::kit::systemColor(SystemColor::green);
    case services::PermissionStatus::denied:
        return ui::kit::systemColor(SystemColor::red);
    case services::PermissionStatus::notDetermined:
        // Leaves the switch for the orange below. With no default label, a compiler that checks
        // switches over enums can point out a status added later.
        break;
    }
    return ui::kit::systemColor(SystemColor::orange);
}

// Hovering turns the label to the accent colour, and for granted and denied the 10 % fill as well;
// the symbol keeps the colour of its status. When the status is not determined the fill is accent
// in both states, so only the label reacts.
PermissionChipLook permissionChipLook(services::PermissionStatus status, bool hovered,
                                      const kit::ThemeColors& palette) {
    const QColor accent = palette.accentPrimary;
    switch (status) {
    case services::PermissionStatus::granted: {
        const QColor green = ui::kit::systemColor(SystemColor::green);
        return {QStringLiteral("checkmark.circle.fill"), QStringLiteral("Granted"), green,
                hovered ? accent : green, ui::kit::withOpacity(hovered ? accent : green, 0.1)};
    }
    case services::PermissionStatus::denied: {
        const QColor red = ui::kit::systemColor(SystemColor::red);
        return {QStringLiteral("xmark.circle.fill"), QStringLiteral("Open Settings"), red,
                hovered ? accent : red, ui::kit::withOpacity(hovered ? accent : red, 0.1)};
    }
    case services::PermissionStatus::notDetermined:
        break;
    }
    return {QStringLiteral("plus.circle.fill"), QStringLiteral("Allow"), accent,
            hovered ? accent : palette.textPrimary, ui::kit::withOpacity(accent, 0.1)};
}

// --- ThemedLabel, SymbolView -------------------------------------------------------------

ThemedLabel::ThemedLabel(kit::ThemeManager& theme, const QString& text, QFont font, Role role,
                         QWidget* parent)
    : QLabel(text, parent), theme_(theme), role_(role) {
    // QLabel guesses the format by default and would render text that looks like markup as rich
    // text.
    setTextFormat(Qt::PlainText);
    setFont(font);
    recolor();
    connect(&theme_, &kit::ThemeManager::isDarkModeChanged, this, &ThemedLabel::recolor);
}

void ThemedLabel::setRole(Role role) {
    role_ = role;
    recolor();
}

// role_ is a pointer to a member of ThemeColors, so each call looks the colour up afresh in the
// current theme and a label never holds on to a colour of the previous one. Starting from the
// label's own palette leaves the other palette roles as they were.
void ThemedLabel::recolor() {
    QPalette p = palette();
    p.setColor(QPalette::WindowText, theme_.colors().*role_);
    p.setColor(QPalette::Text, theme_.colors().*role_);
    setPalette(p);
}

SymbolView::SymbolView(QString symbol, double pixelSize, QColor color, QSize box, QWidget* parent)
    : QWidget(parent), symbol_(std::move(symbol)), pixelSize_(pixelSize), color_(std::move(color)) {
    setFixedSize(box);
    // Clicks and hover pass through to the widget below, so a symbol placed on a clickable parent
    // does not swallow them.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SymbolView::setColor(const QColor& color) {
    if (color_ == color) return;
    color_ = color;
    update();
}

void SymbolView::setSymbol(const QString& symbol) {
    if (symbol_ == symbol) return;
    symbol_ = symbol;
    update();
}

// Turns the symbol clockwise by this many degrees. The fixed box does not grow with it, so parts
// turned beyond the box are clipped.
void SymbolView::setRotation(double degrees) {
    rotation_ = degrees;
    update();
}

void SymbolView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (rotation_ != 0) {
        // Moves the origin to the middle, turns, and moves it back, so the symbol spins about its
        // centre and not the top left corner. In an 18 by 18 box both shifts are 9.
        p.translate(width() / 2.0, height() / 2.0);
        p.rotate(rotation_);
        p.translate(-width() / 2.0, -height() / 2.0);
    }
    ui::kit::icons::draw(p, QRectF(rect()), symbol_, pixelSize_, color_);
}

// --- header, grid, card ------------------------------------------------------------------

SectionHeader::SectionHeader(kit::ThemeManager& theme, const QString& title, const QString& subtitle,
                             QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* heading = new ThemedLabel(theme, title, ui::kit::font(TextStyle::title, QFont::Bold),
                                    &kit::ThemeColors::textPrimary);
    heading->setAccessibleName(title);
    column->addWidget(heading);
    column->addWidget(new ThemedLabel(theme, subtitle, ui::kit::font(TextStyle::subheadline),
                                      &kit::ThemeColors::textTertiary));
}

SettingsSectionGrid::SettingsSectionGrid(double breakpoint, double spacing, QWidget* parent)
    : QWidget(parent), grid_(new QGridLayout(this)), filler_(new QWidget(this)), breakpoint_(breakpoint) {
    QSizePolicy keep(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Layouts skip hidden widgets. With this flag the filler still counts in its cell while
    // hidden, and can hold the second column open beside a lone card.
    keep.setRetainSizeWhenHidden(true);
    filler_->setSizePolicy(keep);
    filler_->setFixedHeight(0);
    filler_->hide();
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setHorizontalSpacing(int(spacing));
    grid_->setVerticalSpacing(int(spacing));
    grid_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

// The grid becomes the card's parent and so its owner. Cards keep the order in which they were
// added, filling each row from left to right.
void SettingsSectionGrid::addCard(QWidget* card) {
    card->setParent(this);
    cards_.push_back(card);
    relayout();
}

void SettingsSectionGrid::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    containerWidth_ = event->size().width();
    // Cards move only when the width crosses the breakpoint; at other sizes the grid layout just
    // stretches the columns it has. The width is stored first because relayout() works from
    // containerWidth_.
    if (gridColumnCount(containerWidth_, breakpoint_) != columns_) relayout();
}

void SettingsSectionGrid::relayout() {
    columns_ = gridColumnCount(containerWidth_, breakpoint_);
    for (QWidget* card : cards_)
        grid_->removeWidget(card);
    // The filler has to leave as well, or it would still occupy row 0, column 1 when a second card
    // is placed there. Removing it while it is not in the grid does nothing.
    grid_->removeWidget(filler_);
    // Division gives the row and remainder the column: in two columns the card at index 3 lands in
    // row 1, column 1; in one column it lands in row 3, column 0.
    for (std::size_t i = 0; i < cards_.size(); ++i)
        grid_->addWidget(cards_[i], int(i) / columns_, int(i) % columns_, Qt::AlignTop);
    // A lone card takes one column's width, not the whole row's.
    if (columns_ == 2 && cards_.size() == 1) grid_->addWidget(filler_, 0, 1);
    // Stretch factors stay with the grid after its items are removed, so both columns are set each
    // time; going from two columns to one has to put the second back to 0.
    for (int c = 0; c < 2; ++c)
        grid_->setColumnStretch(c, c < columns_ ? 1 : 0);
}

SettingsCard::SettingsCard(kit::ThemeManager& theme, double spacing, QWidget* parent)
    : QWidget(parent), theme_(theme), body_(new QVBoxLayout(this)) {
    body_->setContentsMargins(24, 24, 24, 24);
    body_->setSpacing(int(spacing));
    body_->setAlignment(Qt::AlignTop);
    // The vertical Maximum policy makes the size hint the upper limit, so a card next to a taller
    // one, or on a tall page, is not stretched.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    connect(&theme_, &kit::ThemeManager::isDarkModeChanged, this, qOverload<>(&QWidget::update));
}

void SettingsCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const kit::ThemeColors& c = theme_.colors();
    // The 1 wide outline is centred on its path, so the path is inset by half of that. For a width
    // of 100 it runs from 0.5 to 99.5 and the stroke covers 0 to 100; without the inset its outer
    // half would be clipped.
    const QPainterPath shape =
        ui::kit::continuousRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16);
    p.fillPath(shape, c.backgroundSecondary);
    p.setPen(QPen(ui::kit::withOpacity(c.buttonOutline, 0.5), 1));
    p.drawPath(shape);
}

CardTitle::CardTitle(kit::ThemeManager& theme, const QString& icon, const QString& title, QWidget* parent)
    : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    auto* symbol = new SymbolView(icon, 14, theme.colors().accentPrimary, QSize(18, 18));
    // SymbolView stores a plain colour, not a role as ThemedLabel does, so it has to be given the
    // new accent on a theme change. With the symbol as context object, the connection ends when
    // the symbol is destroyed.
    connect(&theme, &kit::ThemeManager::isDarkModeChanged, symbol,
            [symbol, &theme] { symbol->setColor(theme.colors().accentPrimary); });
    row->addWidget(symbol);
    row->addWidget(
        new ThemedLabel(theme, title, ui::kit::font(TextStyle::headline), &kit::ThemeColors::textPrimary));
    row->addStretch(1);
}

// --- rows --------------------------------------------------------------------------------

SettingsRow::SettingsRow(kit::ThemeManager& theme, const QString& title, QWidget* content, QWidget* parent)
    : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new ThemedLabel(theme, title, ui::kit::font(TextStyle::subheadline),
                                   &kit::ThemeColors::textSecondary));
    row->addStretch(1);
    // A null content is allowed and leaves a row with just its title. Otherwise the row adopts the
    // widget and names it after the title for assistive tools, since the visible label is a
    // separate widget.
    if (content) {
        content->setAccessibleName(title);
        row->addWidget(content);
    }
}

SettingsToggle::SettingsToggle(kit::ThemeManager& theme, const QString& title, const QString& subtitle,
                               std::function<bool()> read, std::function<void(bool)> write, QWidget* parent)
    : QWidget(parent), read_(std::move(read)), write_(std::move(write)),
      switch_(new ui::kit::Switch(theme, theme.colors().accentPrimary)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(2);
    lines->addWidget(
        new ThemedLabel(theme, title, ui::kit::font(TextStyle::subheadline), &kit::ThemeColors::textPrimary));
    auto* second =
        new ThemedLabel(theme, subtitle, ui::kit::font(TextStyle::caption), &kit::ThemeColors::textTertiary);
    second->setWordWrap(true);
    lines->addWidget(second);
    row->addLayout(lines, 1);
    row->addWidget(switch_, 0, Qt::AlignVCenter);
    switch_->setAccessibleName(title);
    // Runs before the toggled signal is connected, so showing the initial value cannot reach the
    // write callback.
    refresh();
    switch_->finishAnimations();
    connect(switch_, &QAbstractButton::toggled, this, [this](bool on) {
        // Tells a user's click from a refresh. If the stored value changed to true elsewhere,
        // refresh() checks the switch, read_() already returns true and nothing is written back;
        // after a click read_() still returns the old value, so write_ is called. Without a read
        // callback, every toggle is written.
        if (read_ && read_() == on) return;
        if (write_) write_(on);
    });
}

// The row does not watch the stored value itself, so whoever changes it elsewhere has to call
// this. Without a read callback the switch stays as it is.
void SettingsToggle::refresh() {
    // The switch follows its own toggled signal; the handler writes nothing for the value read.
    if (read_) switch_->setChecked(read_());
}

PermissionRow::PermissionRow(kit::ThemeManager& theme, const QString& icon, const QString& title,
                             const QString& subtitle, std::function<void()> onOpenSettings, QWidget* parent)
    : QWidget(parent), theme_(theme), icon_(new SymbolView(icon, 16, QColor(), QSize(28, 20))),
      chip_(new ui::kit::AppButton(theme)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(12);
    row->addWidget(icon_);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(2);
    lines->addWidget(new ThemedLabel(theme, title, ui::kit::font(TextStyle::subheadline, QFont::Medium),
                                     &kit::ThemeColors::textPrimary));
    lines->addWidget(
        new ThemedLabel(theme, subtitle, ui::kit::font(TextStyle::caption), &kit::ThemeColors::textTertiary));
    row->addLayout(lines, 1);
    chip_->setButtonStyle(ui::kit::AppButtonStyle::secondary);
    chip_->setAccessibleName(title);
    chip_->setAttribute(Qt::WA_Hover);
    chip_->installEventFilter(this);
    chip_->setAction(std::move(onOpenSettings));
    row->addWidget(chip_);
    // The icon was created with an invalid colour and the chip without a label, so both need this
    // call before the first paint.
    restyle();
    connect(&theme_, &kit::ThemeManager::isDarkModeChanged, this, &PermissionRow::restyle);
}

void PermissionRow::setStatus(services::PermissionStatus status) {
    status_ = status;
    restyle();
}

bool PermissionRow::isHovered() const {
    return chip_->underMouse();
}

bool PermissionRow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == chip_ && (event->type() == QEvent::Enter || event->type() == QEvent::Leave))
        QMetaObject::invokeMethod(this, &PermissionRow::restyle, Qt::QueuedConnection);
    // The event is only observed here; passing on the base class's answer lets the chip still
    // receive it.
    return QWidget::eventFilter(watched, event);
}

// Rebuilds everything that depends on the status, the hover state or the theme, and is therefore
// called after a change to any of them.
void PermissionRow::restyle() {
    icon_->setColor(permissionSymbolColor(status_));
    const PermissionChipLook look = permissionChipLook(status_, isHovered(), theme_.colors());
    const QFont font = ui::kit::font(TextStyle::caption, QFont::Medium);
    const QFontMetricsF metrics(font);
    // Width is padding, symbol, gap, text and padding: a text 40 wide gives 10 + 12 + 4 + 40 + 10
    // = 76. Height is the taller of symbol and text line plus 6 on both sides, so a line of 15
    // gives 27. Rounding up keeps a fractional text width from being cut off.
    const QSize size(int(std::ceil(10 + 12 + 4 + metrics.horizontalAdvance(look.label) + 10)),
                     int(std::ceil(6 + std::max(12.0, metrics.height()) + 6)));
    // The painter callback runs after this method has returned, so it holds its own copies of the
    // look and the font.
    chip_->setCustomLabel(ui::kit::AppButton::CustomLabel{
        [look, font](QPainter& p, const QRectF& r) {
            p.setRenderHint(QPainter::Antialiasing);
            p.fillPath(ui::kit::continuousRoundedRect(r, 6), look.fill);
            const QRectF inner = r.adjusted(10, 6, -10, -6);
            ui::kit::icons::draw(p, QRectF(inner.left(), inner.top(), 12, inner.height()), look.symbol, 12,
                                 look.symbolColor);
            p.setFont(font);
            p.setPen(look.labelColor);
            // The 16 is the symbol's 12 plus the gap of 4, and has to agree with the width
            // computed above or the text no longer fits.
            p.drawText(inner.adjusted(16, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, look.label);
        },
        size});
    chip_->setToolTip(QString());
    update();
}

void PermissionRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(ui::kit::continuousRoundedRect(QRectF(rect()), 8),
               ui::kit::withOpacity(theme_.colors().backgroundSecondary, 0.5));
}

KeyCap::KeyCap(kit::ThemeManager& theme, const QString& key, QWidget* parent)
    : QWidget(parent), theme_(theme), key_(key) {
    setAccessibleName(key);
    connect(&theme_, &kit::ThemeManager::isDarkModeChanged, this, qOverload<>(&QWidget::update));
}

QSize KeyCap::sizeHint() const {
    const QFontMetricsF metrics(ui::kit::font(TextStyle::caption, QFont::Medium));
    // Short keys get a square cap and longer ones grow: a text 8 wide needs 20 and is raised to
    // 24, while one 30.2 wide needs 42.2 and becomes 43.
    return {std::max(24, int(std::ceil(metrics.horizontalAdvance(key_) + 12))), 24};
}

void KeyCap::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const kit::ThemeColors& c = theme_.colors();
    const QPainterPath shape =
        ui::kit::continuousRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6);
    p.fillPath(shape, c.backgroundTertiary);
    p.setPen(QPen(c.buttonOutline, 1));
    p.drawPath(shape);
    // Has to be the font sizeHint() measures with, or the key may not fit its cap.
    p.setFont(ui::kit::font(TextStyle::caption, QFont::Medium));
    p.setPen(c.textPrimary);
    p.drawText(rect(), Qt::AlignCenter, key_);
}

ShortcutRow::ShortcutRow(kit::ThemeManager& theme, const QString& action, const QStringList& keys,
                         QWidget* parent)
    : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new ThemedLabel(theme, action, ui::kit::font(TextStyle::subheadline),
                                   &kit::ThemeColors::textSecondary));
    row->addStretch(1);
    auto* caps = new QHBoxLayout;
    caps->setSpacing(4);
    for (const QString& key : keys)
        caps->addWidget(new KeyCap(theme, key));
    // The caps have no parent until now; adding their layout makes them children of this row, in
    // the order of the keys.
    row->addLayout(caps);
    // Gives the row a single spoken name, such as "Save: Ctrl+S" for the action Save with the keys
    // Ctrl and S.
    setAccessibleName(action + QStringLiteral(": ") + keys.join(QLatin1Char('+')));
}

// No key list is stored; it is read back from the KeyCap children, which follow the order given to
// the constructor.
QStringList ShortcutRow::keys() const {
    QStringList out;
    for (const KeyCap* cap : findChildren<KeyCap*>())
        out << cap->key();
    return out;
}

namespace {

// Keeps a widget's minimum height equal to what its layout needs at the current width, so chips
// that wrap onto more lines are not squeezed by the layout around them. It may be installed only
// on widgets that have a layout, since neither the cast nor layout() is checked.
class WrapHeight : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest) {
            auto* group = static_cast<QWidget*>(watched);
            const int need = group->layout()->heightForWidth(group->width());
            // A layout whose height does not depend on its width returns -1, which is ignored.
            // Setting the minimum can cause another resize and bring control back here; the
            // comparison ends that loop once the height matches. The minimum also drops again when
            // a wider group needs fewer lines.
            if (need > 0 && need != group->minimumHeight()) group->setMinimumHeight(need);
        }
        return false;
    }
};

} // namespace

ui::kit::SelectionChipGroup* settingsChipGroup(ui::kit::ThemeManager& theme,
                                               std::vector<ui::kit::SelectionChipGroup::Option> options) {
    auto* group =
        new ui::kit::SelectionChipGroup(theme, ui::kit::SelectionChipGroup::LayoutStyle::compact, 108, 8);
    group->setKeepsOneRow(true);
    group->setOptions(std::move(options));
    // Installing a filter does not transfer ownership, so the group is made its parent and deletes
    // it along with itself.
    group->installEventFilter(new WrapHeight(group));
    return group;
}

QWidget* dividerLine(ui::kit::ThemeManager& theme, double opacity) {
    auto* line = new QWidget;
    line->setFixedHeight(1);
    // A plain child widget does not paint its own background, so without this the palette colour
    // set below would not show.
    line->setAutoFillBackground(true);
    // Used for the first colouring and for each theme change. It captures the theme by reference
    // and the line by pointer; the line is also the connection's context, so the callback is not
    // run after the line is gone.
    const auto recolor = [line, &theme, opacity] {
        QPalette p = line->palette();
        p.setColor(QPalette::Window, ui::kit::withOpacity(theme.colors().buttonOutline, opacity));
        line->setPalette(p);
    };
    recolor();
    QObject::connect(&theme, &kit::ThemeManager::isDarkModeChanged, line, recolor);
    return line;
}

} // namespace zavoro::ui::settings
