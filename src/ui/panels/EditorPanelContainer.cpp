/*
 * Stacks a header row, a one-pixel divider and a scroll area in a fixed-width column and puts the
 * caller's content inside the scrolled body. The constructor lays everything out first and then
 * calls applyTheme(), which reaches into the finished widgets. A dark mode change runs
 * applyTheme() again to rewrite the palettes and the scroll bar's style sheet, while the
 * background and the painted button labels read the theme each time they are drawn. An empty
 * header action leaves its button pointer null.
 */
#include "ui/panels/EditorPanelContainer.h"

#include "ui/kit/AppButton.h"
#include "ui/kit/Icons.h"
#include "ui/kit/Style.h"
#include "ui/kit/ThemeManager.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

namespace zavoro::ui::panels {

namespace {

// A plain label painted by the caller, sized to its text.
ui::kit::AppButton::CustomLabel textLabel(ui::kit::ThemeManager& theme, QString text) {
    // The pen colour is read from the theme inside the paint function, so a repaint after a theme
    // change picks up the new accent; the theme has to outlive the button for that. The measured
    // size is rounded up, for example 31.2 to 32, so the text does not lose a fraction of a pixel.
    const QFont f = ui::kit::font(ui::kit::TextStyle::caption, QFont::Medium);
    const QSizeF size = QFontMetricsF(f).size(Qt::TextSingleLine, text);
    return {[&theme, text, f](QPainter& p, const QRectF& r) {
                p.setFont(f);
                p.setPen(theme.colors().accentPrimary);
                p.drawText(r, Qt::AlignCenter, text);
            },
            QSize(int(std::ceil(size.width())), int(std::ceil(size.height())))};
}

ui::kit::AppButton::CustomLabel symbolLabel(ui::kit::ThemeManager& theme) {
    return {[&theme](QPainter& p, const QRectF& r) {
                ui::kit::icons::draw(p, r, u"xmark", 14, theme.colors().textSecondary);
            },
            QSize(16, 16)};
}

ui::kit::AppButton* headerButton(ui::kit::ThemeManager& theme, ui::kit::AppButton::CustomLabel label,
                                 std::function<void()> action, const QString& name, QWidget* parent) {
    auto* button = new ui::kit::AppButton(theme, parent);
    button->setButtonStyle(ui::kit::AppButtonStyle::secondary);
    button->setButtonSize(ui::kit::AppButtonSize::regular);
    button->setCustomLabel(std::move(label));
    button->setAction(std::move(action));
    // The label is painted by a function, so the button gets its name for assistive technology
    // separately.
    button->setAccessibleName(name);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

EditorPanelContainer::EditorPanelContainer(kit::ThemeManager& theme, QString title,
                                           std::function<void()> onReset, std::function<void()> onClose,
                                           QWidget* content, QWidget* parent)
    : QWidget(parent), theme_(theme), title_(std::move(title)), header_(new QWidget(this)),
      divider_(new QWidget(this)), scroll_(new QScrollArea(this)), content_(content) {
    setFixedWidth(kWidth);
    setAccessibleName(title_);

    auto* row = new QHBoxLayout(header_);
    row->setContentsMargins(16, 14, 16, 10);
    row->setSpacing(8);
    auto* titleLabel = new QLabel(title_, header_);
    titleLabel->setTextFormat(Qt::PlainText);
    titleLabel->setFont(ui::kit::font(ui::kit::TextStyle::subheadline, QFont::DemiBold));
    titleLabel->setObjectName(QStringLiteral("panelTitle"));
    row->addWidget(titleLabel);
    row->addStretch(1);
    if (onReset) {
        reset_ = headerButton(theme_, textLabel(theme_, QStringLiteral("Reset")), std::move(onReset),
                              QStringLiteral("Reset"), header_);
        row->addWidget(reset_);
    }
    if (onClose) {
        close_ =
            headerButton(theme_, symbolLabel(theme_), std::move(onClose), QStringLiteral("Close"), header_);
        // With the row spacing at 8 the difference is 0, so nothing is added and the row's own
        // spacing separates the buttons. A spacing of 5 would add the missing 3.
        row->addSpacing(8 - row->spacing() > 0 ? 8 - row->spacing() : 0);
        row->addWidget(close_);
    }

    divider_->setFixedHeight(1);

    // The body starts without a parent: setWidget() hands it to the scroll area and addWidget()
    // makes the content its child, so both are deleted with the panel. The closing stretch keeps
    // short content at the top.
    auto* body = new QWidget;
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(16, 16, 16, 16);
    bodyLayout->setSpacing(0);
    if (content_) bodyLayout->addWidget(content_);
    bodyLayout->addStretch(1);
    scroll_->setWidget(body);
    // The body follows the viewport's width, so the content has 280 - 16 - 16 = 248 to fit in,
    // less while the vertical bar takes room. With the horizontal bar off, wider content gets no
    // bar to reach its rest.
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll_->verticalScrollBar()->setAccessibleName(QStringLiteral("Scroll the %1 panel").arg(title_));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(header_);
    column->addWidget(divider_);
    column->addWidget(scroll_, 1);

    applyTheme();
    connect(&theme_, &kit::ThemeManager::isDarkModeChanged, this, [this] { applyTheme(); });
}

// Uses the size hint rather than the current height, so the answer does not depend on the panel
// having been laid out or shown.
int EditorPanelContainer::headerHeight() const {
    return header_->sizeHint().height();
}

void EditorPanelContainer::applyTheme() {
    const kit::ThemeColors& c = theme_.colors();
    // The title label is not kept as a member; it is found by the object name set in the
    // constructor, and the two strings must stay equal for the title to be coloured.
    if (auto* title = header_->findChild<QLabel*>(QStringLiteral("panelTitle"))) {
        QPalette pal = title->palette();
        pal.setColor(QPalette::WindowText, c.textPrimary);
        title->setPalette(pal);
    }
    divider_->setAutoFillBackground(true);
    QPalette line = divider_->palette();
    line.setColor(QPalette::Window, c.buttonOutline);
    divider_->setPalette(line);
    // setWidget() turns automatic filling on for the body, so this has to run after it to turn
    // filling off again and let the colour from paintEvent() show through.
    for (QWidget* w : {static_cast<QWidget*>(scroll_), scroll_->viewport(), scroll_->widget()}) {
        QPalette pal = w->palette();
        pal.setColor(QPalette::Window, c.backgroundSecondary);
        pal.setColor(QPalette::Base, c.backgroundSecondary);
        w->setPalette(pal);
        w->setAutoFillBackground(false);
    }
    // A thin overlay-like bar: no arrows, a rounded thumb in the tertiary text colour.
    scroll_->verticalScrollBar()->setStyleSheet(
        QStringLiteral("QScrollBar:vertical{background:transparent;width:8px;margin:2px 2px 2px 0;}"
                       "QScrollBar::handle:vertical{background:%1;border-radius:3px;min-height:24px;}"
                       "QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical{height:0;}"
                       "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{background:transparent;}")
            .arg(c.textTertiary.name()));
    update();
}

void EditorPanelContainer::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), theme_.colors().backgroundSecondary);
}

} // namespace zavoro::ui::panels
