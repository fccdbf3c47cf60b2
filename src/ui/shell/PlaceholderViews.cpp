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

SelfieRecordingPlaceholder::SelfieRecordingPlaceholder(QWidget* parent) : QWidget(parent, Qt::Window) {
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(QStringLiteral("Selfie Recording"));
    resize(640, 480);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(note(QStringLiteral("Camera-only recording (placeholder)"), this));
}

} // namespace zavoro
