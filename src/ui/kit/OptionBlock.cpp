#include "ui/kit/OptionBlock.h"

#include "ui/kit/ThemeManager.h"

#include <QHBoxLayout>
#include <QPainter>

namespace zavoro::ui::kit {

OptionBlock::OptionBlock(QWidget* content, ThemeManager& theme, QWidget* parent)
    : QWidget(parent), content_(content), theme_(&theme) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    // Content that asks for width (a row with a switch at its trailing end) takes the whole
    // inside of the block; anything else keeps its own width at the leading edge.
    if (content_->sizePolicy().horizontalPolicy() & QSizePolicy::ExpandFlag) {
        layout->addWidget(content_, 1, Qt::AlignVCenter);
    } else {
        layout->addWidget(content_, 0, Qt::AlignLeading | Qt::AlignVCenter);
        layout->addStretch(1);
    }
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    connect(theme_, &ThemeManager::isDarkModeChanged, this, qOverload<>(&QWidget::update));
}

QColor OptionBlock::backgroundColor() const {
    return theme_->colors().backgroundTertiary;
}

void OptionBlock::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(backgroundColor());
    painter.drawRoundedRect(QRectF(rect()), 10, 10);
}

} // namespace zavoro::ui::kit
