/*
 * Keeps a click-through layer the size of its parent and mirrors the manager's current toast in
 * one label. The manager's signal leads to refresh(), which shows, fills and colours the label or
 * hides it; the parent's resize events arrive through an event filter. The parent must not be
 * null, since the constructor uses it at once.
 */
#include "ui/shell/ToastOverlay.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace zavoro {

namespace {
QString styleFor(ToastManager::ToastStyle style) {
    switch (style) {
    case ToastManager::ToastStyle::success: return QStringLiteral("#2e7d32");
    case ToastManager::ToastStyle::warning: return QStringLiteral("#b26a00");
    case ToastManager::ToastStyle::error: return QStringLiteral("#c62828");
    case ToastManager::ToastStyle::info: break;
    }
    return QStringLiteral("#37474f");
}
} // namespace

ToastOverlay::ToastOverlay(ToastManager& toasts, QWidget* parent)
    : QWidget(parent), toasts_(toasts), label_(new QLabel(this)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label_, 0, Qt::AlignHCenter | Qt::AlignTop);
    layout->addStretch(1);
    label_->setWordWrap(true);
    parent->installEventFilter(this);
    setGeometry(parent->rect());
    connect(&toasts_, &ToastManager::currentToastChanged, this, &ToastOverlay::refresh);
    // Picks up a toast that was already current before the connection was made.
    refresh();
}

QString ToastOverlay::shownMessage() const {
    // isVisibleTo() looks only at the label's own hidden state, so the message is reported even
    // while the window itself is hidden.
    return label_->isVisibleTo(this) ? label_->text() : QString();
}

bool ToastOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        raise();
    }
    return QWidget::eventFilter(watched, event);
}

void ToastOverlay::refresh() {
    const auto& toast = toasts_.currentToast();
    label_->setVisible(toast.has_value());
    // The old text stays in the hidden label, which is why shownMessage() checks visibility first.
    if (!toast) return;
    label_->setText(toast->message);
    label_->setStyleSheet(QStringLiteral("QLabel { color: white; background: %1; border-radius: 8px; padding: 6px 12px; }")
                              .arg(styleFor(toast->style)));
    raise();
}

} // namespace zavoro
