/*
 * Turns an export failure into the sentence shown for it and compares two failures. The kind
 * decides which field is read, so a message on a cancelled or media error is not shown.
 */
#include "export/ExportError.h"

#include <QFileInfo>

namespace zavoro::exporting {

QString ExportError::description() const {
    switch (kind) {
    case Case::writerFailed:
        return QStringLiteral("Writer failed: ") + message;
    case Case::readerFailed:
        return QStringLiteral("Reader failed: ") + message;
    case Case::exportFailed:
        return QStringLiteral("Export failed: ") + message;
    case Case::invalidVideoURL:
        return message.isEmpty() ? QStringLiteral("Invalid video URL") : message;
    case Case::cancelled:
        return QStringLiteral("Export was cancelled");
    case Case::media:
        return av ? av->description() : QStringLiteral("Export failed");
    }
    return {};
}

bool ExportError::operator==(const ExportError& o) const {
    if (kind != o.kind) return false;
    // Media errors are told apart by their sentence: their message is empty when made by the
    // factory, and comparing it would make them all equal.
    if (kind == Case::media) return description() == o.description();
    return message == o.message;
}

QString movedOrDeleted(const QString& path) {
    return QStringLiteral("“%1” was moved or deleted: %2").arg(QFileInfo(path).fileName(), path);
}

} // namespace zavoro::exporting
