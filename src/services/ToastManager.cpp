#include "services/ToastManager.h"

#include <QPointer>

#include <cmath>
#include <limits>

namespace zavoro::services {

namespace {
int toMilliseconds(double seconds) {
    if (!(seconds > 0)) return 0; // zero, negative or not a number: remove at the next turn
    const double ms = std::ceil(seconds * 1000.0);
    return ms >= std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(ms);
}
} // namespace

ToastManager::ToastManager(QObject* parent)
    : QObject(parent), ownScheduler_(std::make_unique<core::TimerScheduler>()), scheduler_(*ownScheduler_) {}

ToastManager::ToastManager(core::Scheduler& scheduler, QObject* parent)
    : QObject(parent), scheduler_(scheduler) {}

void ToastManager::show(const QString& message, ToastStyle style, double duration) {
    const quint64 number = ++shown_;
    pendingDismiss_ = number;
    setCurrentToast(Toast{QUuid::createUuid(), message, style, duration});
    scheduler_.schedule(toMilliseconds(duration) / 1000.0, [self = QPointer<ToastManager>(this), number] {
        if (!self || self->pendingDismiss_ != number) return;
        self->pendingDismiss_.reset();
        self->setCurrentToast(std::nullopt);
    });
}

void ToastManager::dismiss() {
    setCurrentToast(std::nullopt);
}

void ToastManager::cancelPendingDismiss() {
    pendingDismiss_.reset();
}

void ToastManager::setCurrentToast(std::optional<Toast> toast) {
    if (toast == currentToast_) return;
    currentToast_ = std::move(toast);
    emit currentToastChanged();
}

} // namespace zavoro::services
