#include "ui/kit/SelectionKeyHandler.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace zavoro::ui::kit {

SelectionKeyHandler::SelectionKeyHandler(bool useGlobalMonitor, QObject* parent)
    : QObject(parent), useGlobalMonitor_(useGlobalMonitor) {}

SelectionKeyHandler::~SelectionKeyHandler() {
    if (running_ && QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
}

void SelectionKeyHandler::start(std::function<void()> escape, std::function<void()> enter) {
    QMetaObject::invokeMethod(
        this,
        [this, escape = std::move(escape), enter = std::move(enter)]() mutable {
            if (running_) return;
            escapeAction_ = std::move(escape);
            enterAction_ = std::move(enter);
            install();
        },
        Qt::QueuedConnection);
}

void SelectionKeyHandler::stop() {
    QMetaObject::invokeMethod(
        this,
        [this] {
            remove();
            escapeAction_ = {};
            enterAction_ = {};
        },
        Qt::QueuedConnection);
}

void SelectionKeyHandler::install() {
    if (auto* app = QCoreApplication::instance()) app->installEventFilter(this);
    running_ = true;
}

void SelectionKeyHandler::remove() {
    if (running_)
        if (auto* app = QCoreApplication::instance()) app->removeEventFilter(this);
    running_ = false;
}

void SelectionKeyHandler::queueEscape() {
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The action runs at once; the removal that stop() queues follows on a later turn.
            stop();
            if (escapeAction_) {
                auto action = escapeAction_;
                action();
            }
        },
        Qt::QueuedConnection);
}

void SelectionKeyHandler::queueEnter() {
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (enterAction_) {
                auto action = enterAction_;
                action();
            }
        },
        Qt::QueuedConnection);
}

void SelectionKeyHandler::handleGlobalKey(int key) {
    if (!running_ || !useGlobalMonitor_) return;
    if (key == Qt::Key_Escape)
        queueEscape();
    else if (key == Qt::Key_Return && enterAction_)
        queueEnter();
}

bool SelectionKeyHandler::eventFilter(QObject* watched, QEvent* event) {
    const auto type = event->type();
    if (!running_ || (type != QEvent::KeyPress && type != QEvent::ShortcutOverride))
        return QObject::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    const bool handled = key == Qt::Key_Escape || (key == Qt::Key_Return && enterAction_);
    if (!handled) return QObject::eventFilter(watched, event);
    if (type == QEvent::ShortcutOverride) {
        // Keeps a shortcut on the same key from taking it before the key press arrives.
        event->accept();
        return true;
    }
    if (key == Qt::Key_Escape)
        queueEscape();
    else
        queueEnter();
    return true;
}

} // namespace zavoro::ui::kit
