#include "ui/editor/DialogFileChooser.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace zavoro::ui::editor {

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
    const QString path =
        QFileDialog::getOpenFileName(parent_, title, startFolder_, fileTypeFilter(fileTypes));
    if (path.isEmpty()) return std::nullopt;
    return path;
}

QString documentsOrHome() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir()) return documents;
    return QDir::homePath();
}

} // namespace zavoro::ui::editor
