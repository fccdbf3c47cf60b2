#pragma once
// The editor's file chooser in the application: the desktop's save and open dialogs, and the
// question before an import adds to what a track holds.

#include "editing/SubtitleFiles.h"

#include <QPointer>
#include <QWidget>

namespace zavoro::ui::editor {

class DialogFileChooser final : public editing::FileChooser {
public:
    // The dialogs are modal over `parent` (may be null). An open dialog starts in `startFolder`;
    // empty leaves it to the toolkit (the process's working folder).
    explicit DialogFileChooser(QWidget* parent = nullptr, QString startFolder = {})
        : parent_(parent), startFolder_(std::move(startFolder)) {}
    const QString& startFolder() const { return startFolder_; }

    std::optional<QString> chooseSaveFile(const QString& title, const QString& proposedName,
                                          const QStringList& fileTypes) override;
    std::optional<QString> chooseOpenFile(const QString& title, const QStringList& fileTypes) override;
    // A message box with "Replace", "Keep Both" and "Cancel" (Escape), "Replace" the default.
    Keep askBeforeImporting(const QString& title, const QString& question) override;

private:
    QPointer<QWidget> parent_;
    QString startFolder_;
};

// The user's Documents folder where there is one, else the home folder: where a picker of the
// user's own files (a teleprompter script) opens.
QString documentsOrHome();

// "Files (*.srt *.vtt)" for the extensions "srt" and "vtt".
QString fileTypeFilter(const QStringList& fileTypes);

} // namespace zavoro::ui::editor
