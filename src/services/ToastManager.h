#pragma once
// The one transient message (toast) that may float over the application's windows.
//
// At most one toast shows: a new one replaces the old one at once, and each removes itself
// after its own duration. A replaced toast's timer never removes its successor.

#include <QObject>
#include <QString>
#include <QTimer>
#include <QUuid>

#include <optional>

namespace zavoro {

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

    explicit ToastManager(QObject* parent = nullptr);

    const std::optional<Toast>& currentToast() const { return currentToast_; }
    // Whether an automatic removal is pending.
    bool hasPendingDismiss() const { return dismissTimer_.isActive(); }

    void show(const QString& message, ToastStyle style, double duration = 3.0);
    // Removes the current toast now; its timer stays pending and later changes nothing.
    void dismiss();
    // Stops the pending automatic removal, if any; the current toast stays until dismissed.
    void cancelPendingDismiss();

signals:
    void currentToastChanged();

private:
    void setCurrentToast(std::optional<Toast> toast);

    std::optional<Toast> currentToast_;
    QTimer dismissTimer_;
};

} // namespace zavoro
