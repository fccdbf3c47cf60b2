#pragma once
// The side panels' alerts: a window-modal message box that does not block the event loop, its
// texts always plain text (an error or a file name never becomes markup), with the buttons
// given in order; `done` hears the index of the button pressed (-1 when closed otherwise).

#include <QMessageBox>

#include <functional>
#include <vector>

namespace zavoro::ui::panels {

struct AlertButton {
    QString text;
    QMessageBox::ButtonRole role = QMessageBox::AcceptRole;
};

QMessageBox* showAlert(QWidget* parent, const QString& title, const QString& message,
                       std::vector<AlertButton> buttons, std::function<void(int)> done);

} // namespace zavoro::ui::panels
