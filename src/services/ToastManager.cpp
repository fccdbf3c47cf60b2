#include "services/ToastManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zavoro {

namespace {
int toMilliseconds(double seconds) {
    if (!(seconds > 0)) return 0; // zero, negative or not a number: remove at the next turn
    const double ms = std::ceil(seconds * 1000.0);
    return ms >= std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(ms);
}
} // namespace

ToastManager::ToastManager(QObject* parent) : QObject(parent) {
    dismissTimer_.setSingleShot(true);
    dismissTimer_.setTimerType(Qt::PreciseTimer);
    connect(&dismissTimer_, &QTimer::timeout, this, [this] { setCurrentToast(std::nullopt); });
}

void ToastManager::show(const QString& message, ToastStyle style, double duration) {
    dismissTimer_.stop();
    setCurrentToast(Toast{QUuid::createUuid(), message, style, duration});
    dismissTimer_.start(toMilliseconds(duration));
}

void ToastManager::dismiss() {
    setCurrentToast(std::nullopt);
}

void ToastManager::cancelPendingDismiss() {
    dismissTimer_.stop();
}

void ToastManager::setCurrentToast(std::optional<Toast> toast) {
    if (toast == currentToast_) return;
    currentToast_ = std::move(toast);
    emit currentToastChanged();
}

} // namespace zavoro
