/*
 * Builds four plain widgets from stock Qt parts that report what the user does through signals
 * alone. The bar forwards its two button clicks, while the overlay turns a mouse press or Escape
 * into one signal and then closes itself. The overlay and the camera bubble paint their own
 * content on translucent windows; the other two show child widgets. The overlay and the selfie
 * window delete themselves on close, so a caller must not keep a bare pointer to them past that.
 */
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
    // The stretch of 1 gives the label the spare width and so keeps the two buttons at the ends.
    layout->addWidget(note(QStringLiteral("Recording bar (placeholder)"), this), 1);
    layout->addWidget(record);
    connect(close, &QPushButton::clicked, this, &FloatingBarPlaceholder::closeRequested);
    connect(record, &QPushButton::clicked, this, &FloatingBarPlaceholder::recordRequested);
    setAutoFillBackground(true);
}

SelectionOverlayPlaceholder::SelectionOverlayPlaceholder(const QString& what, const QRect& area, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), what_(what) {
    // Deletion on close goes through the event loop, so a handler may still return normally after
    // calling close().
    setAttribute(Qt::WA_DeleteOnClose);
    // Without this, closing the overlay as the last visible window could end the application.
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
    // The signal goes out before close(), so directly connected receivers still find the overlay
    // open.
    emit cancelled();
    close();
}

// Reacts to the press, not the release, and to every mouse button alike.
void SelectionOverlayPlaceholder::mousePressEvent(QMouseEvent*) {
    emit chosen();
    close();
}

void SelectionOverlayPlaceholder::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, 90));
    p.setPen(QPen(QColor(255, 255, 255), 3));
    // In a window 100 wide the lines run at x 1 and 98, so the 3-wide pen centred on them stays
    // inside the window.
    p.drawRect(rect().adjusted(1, 1, -2, -2));
    p.drawText(rect(), Qt::AlignCenter,
               what_ + QStringLiteral("\n(placeholder: a click chooses, Escape cancels)"));
}

SelfieRecordingPlaceholder::SelfieRecordingPlaceholder(QWidget* parent) : QWidget(parent, Qt::Window) {
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(QStringLiteral("Selfie Recording"));
    resize(640, 480);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(note(QStringLiteral("Camera-only recording (placeholder)"), this));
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
