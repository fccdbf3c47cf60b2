#pragma once
// What the last export run left for the export panel: the error line, whether a file was
// delivered and where. It lives with the editor view, so it outlasts the panel, which the
// run closes when it starts and opens again when it ends.

#include "export/ExportError.h"

#include <QObject>
#include <QString>

#include <optional>

namespace zavoro::ui {

class EditorExportOutcome : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    const std::optional<QString>& exportError() const { return error_; }
    bool exportSuccess() const { return success_; }
    const std::optional<QString>& exportedFilePath() const { return file_; }
    // What the delivered file left out (a camera, a sound) when the run reported it.
    const QStringList& omissions() const { return omissions_; }

    void setError(std::optional<QString> error);
    void setDelivered(QString path, QStringList omissions);
    // Back to idle: no error, no delivered file.
    void reset();

signals:
    void changed();

private:
    std::optional<QString> error_;
    bool success_ = false;
    std::optional<QString> file_;
    QStringList omissions_;
};

} // namespace zavoro::ui
