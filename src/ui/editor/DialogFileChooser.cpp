/*
 * Answers the editor's file questions with Qt's modal dialogs, each call blocking until the user
 * has decided. A cancelled dialog comes back as no value or as Keep::cancel, so callers need not
 * test for empty paths.
 */
#include "ui/editor/DialogFileChooser.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>

namespace zavoro::ui::editor {

// Extensions are given without the dot, which is added here. An empty list gives "Files ()".
QString fileTypeFilter(const QStringList& fileTypes) {
    QStringList patterns;
    for (const QString& type : fileTypes)
        patterns << QStringLiteral("*.") + type;
    return QStringLiteral("Files (%1)").arg(patterns.join(QLatin1Char(' ')));
}

std::optional<QString> DialogFileChooser::chooseSaveFile(const QString& title, const QString& proposedName,
                                                         const QStringList& fileTypes) {
    // The dialog may make new folders; the caller corrects the extension.
    const QString path =
        QFileDialog::getSaveFileName(parent_, title, proposedName, fileTypeFilter(fileTypes));
    if (path.isEmpty()) return std::nullopt;
    return path;
}

std::optional<QString> DialogFileChooser::chooseOpenFile(const QString& title, const QStringList& fileTypes) {
    // The parent is held in a QPointer, so once that widget is destroyed the dialog opens without
    // a parent.
    const QString path =
        QFileDialog::getOpenFileName(parent_, title, startFolder_, fileTypeFilter(fileTypes));
    if (path.isEmpty()) return std::nullopt;
    return path;
}

editing::FileChooser::Keep DialogFileChooser::askBeforeImporting(const QString& title,
                                                                 const QString& question) {
    QMessageBox box(QMessageBox::Question, title, question, QMessageBox::NoButton, parent_);
    // Replace and Keep Both share the accept role, so the role cannot tell them apart; the clicked
    // button is compared by pointer instead.
    QPushButton* replace = box.addButton(QStringLiteral("Replace"), QMessageBox::AcceptRole);
    QPushButton* both = box.addButton(QStringLiteral("Keep Both"), QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    box.setDefaultButton(replace);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == replace) return Keep::replace;
    if (box.clickedButton() == both) return Keep::keepBoth;
    return Keep::cancel;
}

QString documentsOrHome() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Qt may name a Documents folder that does not exist, hence the test on disk.
    if (!documents.isEmpty() && QFileInfo(documents).isDir()) return documents;
    return QDir::homePath();
}

} // namespace zavoro::ui::editor
