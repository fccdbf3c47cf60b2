/*
 * Builds a message box on the heap, gives it its texts and buttons and opens it without waiting
 * for the answer, which arrives later through the callback.
 */
#include "ui/panels/PanelAlert.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>

namespace zavoro::ui::panels {

QMessageBox* showAlert(QWidget* parent, const QString& title, const QString& message,
                       std::vector<AlertButton> buttons, std::function<void(int)> done) {
    auto* box = new QMessageBox(parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(title);
    box->setTextFormat(Qt::PlainText);
    box->setText(title);
    box->setInformativeText(message);
    // QMessageBox's informative text follows the text's format only for Qt::RichText; both
    // labels are told plainly.
    for (QLabel* label : box->findChildren<QLabel*>())
        label->setTextFormat(Qt::PlainText);
    std::vector<QAbstractButton*> made;
    for (const AlertButton& b : buttons)
        made.push_back(box->addButton(b.text, b.role));
    QObject::connect(box, &QMessageBox::buttonClicked, box, [made, done](QAbstractButton* clicked) {
        // The buttons are matched by pointer, so the position in made is the index in the caller's
        // list even when two texts are alike.
        for (std::size_t i = 0; i < made.size(); ++i)
            if (made[i] == clicked) {
                if (done) done(int(i));
                return;
            }
        if (done) done(-1);
    });
    // open() returns at once and the box deletes itself on closing, so a kept pointer must not be
    // used after that.
    box->open();
    return box;
}

} // namespace zavoro::ui::panels
