#pragma once
// The one transient message (toast) that may float over the application's windows.
//
// At most one toast shows: a new one replaces the old one at once, and each removes itself
// after its own duration. A replaced toast's timer never removes its successor.

#include "core/Scheduler.h"

#include <QObject>
#include <QString>
#include <QUuid>

#include <memory>
#include <optional>

namespace zavoro::services {

class ToastManager : public QObject {
    Q_OBJECT
public:
    enum class ToastStyle { info, success, warning, error };
    Q_ENUM(ToastStyle)

    struct Toast {
        QUuid id; // fresh for every toast, also when the message repeats
        QString message;
        ToastStyle style = ToastStyle::info;
        double duration = 3.0; // seconds from showing to removal

        bool operator==(const Toast&) const = default;
    };

    // Removals are timed by Qt's timers, or by `scheduler` (which must outlive the manager's
    // pending removals; a test's own clock).
    explicit ToastManager(QObject* parent = nullptr);
    explicit ToastManager(core::Scheduler& scheduler, QObject* parent = nullptr);

    const std::optional<Toast>& currentToast() const { return currentToast_; }
    // Whether an automatic removal is pending.
    bool hasPendingDismiss() const { return pendingDismiss_.has_value(); }

    void show(const QString& message, ToastStyle style, double duration = 3.0);
    // Removes the current toast now; its timer stays pending and later changes nothing.
    void dismiss();
    // Stops the pending automatic removal, if any; the current toast stays until dismissed.
    void cancelPendingDismiss();

signals:
    void currentToastChanged();

private:
    void setCurrentToast(std::optional<Toast> toast);

    std::unique_ptr<core::TimerScheduler> ownScheduler_;
    core::Scheduler& scheduler_;
    std::optional<Toast> currentToast_;
    // The number of the toast whose removal is pending; a removal scheduled for another one
    // (replaced, or its removal stopped) finds a different number and changes nothing.
    std::optional<quint64> pendingDismiss_;
    quint64 shown_ = 0;
};

} // namespace zavoro::services
