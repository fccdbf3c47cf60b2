#pragma once
// Shows the toast manager's current toast over a window's content, at its top centre. It
// covers its parent and lets the mouse through; it follows the manager's changes.

#include "services/ToastManager.h"

#include <QWidget>

class QLabel;

namespace zavoro {

class ToastOverlay : public QWidget {
    Q_OBJECT
public:
    ToastOverlay(ToastManager& toasts, QWidget* parent);
    // The message on show, empty when none.
    QString shownMessage() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    ToastManager& toasts_;
    QLabel* label_;
};

} // namespace zavoro
