#include "ui/shell/PlaceholderViews.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace zavoro {

namespace {
QLabel* note(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}
} // namespace

FloatingBarPlaceholder::FloatingBarPlaceholder(QWidget* parent) : QWidget(parent) {
    setFixedSize(400, 60);
    setObjectName(QStringLiteral("floatingBar"));
    auto* layout = new QHBoxLayout(this);
    auto* close = new QPushButton(QStringLiteral("×"), this);
    close->setObjectName(QStringLiteral("closeButton"));
    close->setToolTip(QStringLiteral("Close"));
    auto* record = new QPushButton(QStringLiteral("Record display"), this);
    record->setObjectName(QStringLiteral("recordButton"));
    layout->addWidget(close);
    layout->addWidget(note(QStringLiteral("Recording bar (placeholder)"), this), 1);
    layout->addWidget(record);
    connect(close, &QPushButton::clicked, this, &FloatingBarPlaceholder::closeRequested);
    connect(record, &QPushButton::clicked, this, &FloatingBarPlaceholder::recordRequested);
    setAutoFillBackground(true);
}

OnboardingPlaceholder::OnboardingPlaceholder(QWidget* parent) : QWidget(parent) {
    setFixedSize(340, 500);
    setObjectName(QStringLiteral("onboarding"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(note(QStringLiteral("Zavoro needs access to the screen to record it.\n\n"
                                          "(Permissions view placeholder)"),
                           this),
                      1);
    auto* next = new QPushButton(QStringLiteral("Continue"), this);
    layout->addWidget(next);
    connect(next, &QPushButton::clicked, this, &OnboardingPlaceholder::continueRequested);
    setAutoFillBackground(true);
}

WorkspacePlaceholder::WorkspacePlaceholder(WorkspaceRouter& router, QWidget* parent)
    : QWidget(parent), router_(router), label_(note({}, this)) {
    setMinimumSize(900, 600);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label_);
    connect(&router_, &WorkspaceRouter::objectWillChange, this, &WorkspacePlaceholder::refresh,
            Qt::QueuedConnection);
    refresh();
}

QString WorkspacePlaceholder::shownTab() const {
    return rawValue(router_.selectedTab());
}

void WorkspacePlaceholder::refresh() {
    label_->setText(QStringLiteral("%1\n\n(Workspace placeholder: library, editor and settings come later)")
                        .arg(shownTab()));
}

SelectionOverlayPlaceholder::SelectionOverlayPlaceholder(const QString& what, const QRect& area, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), what_(what) {
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_QuitOnClose, false);
    setAttribute(Qt::WA_TranslucentBackground);
    setGeometry(area);
    setFocusPolicy(Qt::StrongFocus);
}

void SelectionOverlayPlaceholder::keyPressEvent(QKeyEvent* event) {
    if (event->key() != Qt::Key_Escape) {
        QWidget::keyPressEvent(event);
        return;
    }
    emit cancelled();
    close();
}

void SelectionOverlayPlaceholder::mousePressEvent(QMouseEvent*) {
    emit chosen();
    close();
}

void SelectionOverlayPlaceholder::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, 90));
    p.setPen(QPen(QColor(255, 255, 255), 3));
    p.drawRect(rect().adjusted(1, 1, -2, -2));
    p.drawText(rect(), Qt::AlignCenter,
               what_ + QStringLiteral("\n(placeholder: a click chooses, Escape cancels)"));
}

CameraBubblePlaceholder::CameraBubblePlaceholder(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(QStringLiteral("Camera"));
    setFixedSize(200, 200);
}

void CameraBubblePlaceholder::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(40, 40, 40));
    p.setPen(Qt::NoPen);
    p.drawEllipse(rect().adjusted(2, 2, -2, -2));
    p.setPen(Qt::white);
    p.drawText(rect(), Qt::AlignCenter, QStringLiteral("Camera\n(placeholder)"));
}

} // namespace zavoro
