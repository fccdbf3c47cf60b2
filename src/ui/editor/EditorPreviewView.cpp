#include "ui/editor/EditorPreviewView.h"

#include "editor/EditorViewModel.h"
#include "ui/editor/PreviewGeometry.h"
#include "ui/kit/Style.h"
#include "ui/kit/ThemeManager.h"
#include "ui/preview/PreviewView.h"

#include <QPainter>

namespace zavoro::ui {

EditorPreviewView::EditorPreviewView(editor::EditorViewModel& viewModel, ThemeManager& theme,
                                     preview::PreviewPlayer* player, QWidget* parent)
    : QWidget(parent), vm_(viewModel), theme_(theme), player_(player) {
    setObjectName(QStringLiteral("editorPreview"));
    picture_ = new PreviewView(this);
    picture_->setMinimumSize(0, 0);
    picture_->setPlayer(player);
    connect(&vm_, &editor::PropertyOwner::propertyChanged, this, [this](const char* name) {
        if (QLatin1String(name) == QLatin1String("outputAspectRatio")) relayout();
    });
    connect(&theme_, &ThemeManager::isDarkModeChanged, this, qOverload<>(&QWidget::update));
}

EditorPreviewView::~EditorPreviewView() = default;

QRect EditorPreviewView::previewArea() const {
    return fittedPreviewArea(rect(), vm_.outputAspectRatio()).toAlignedRect();
}

void EditorPreviewView::relayout() {
    picture_->setGeometry(previewArea());
    update();
}

void EditorPreviewView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

void EditorPreviewView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(previewArea()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(theme_.colors().buttonOutline, 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(kit::continuousRoundedRect(area, 8));
}

} // namespace zavoro::ui
