#include "ui/editor/EditorExportOutcome.h"

namespace zavoro::ui {

void EditorExportOutcome::setError(std::optional<QString> error) {
    error_ = std::move(error);
    emit changed();
}

void EditorExportOutcome::setDelivered(QString path, QStringList omissions) {
    success_ = true;
    file_ = std::move(path);
    omissions_ = std::move(omissions);
    emit changed();
}

void EditorExportOutcome::reset() {
    error_.reset();
    success_ = false;
    file_.reset();
    omissions_.clear();
    emit changed();
}

} // namespace zavoro::ui
