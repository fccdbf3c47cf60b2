#pragma once
// The editor's file chooser in the application: the desktop's save and open dialogs.

#include "editing/SubtitleFiles.h"

#include <QPointer>
#include <QWidget>

namespace zavoro::ui {

class DialogFileChooser final : public editing::FileChooser {
public:
    // The dialogs are modal over `parent` (may be null).
    explicit DialogFileChooser(QWidget* parent = nullptr) : parent_(parent) {}

    std::optional<QString> chooseSaveFile(const QString& title, const QString& proposedName,
                                          const QStringList& fileTypes) override;
    std::optional<QString> chooseOpenFile(const QString& title, const QStringList& fileTypes) override;

private:
    QPointer<QWidget> parent_;
};

// "Files (*.srt *.vtt)" for the extensions "srt" and "vtt".
QString fileTypeFilter(const QStringList& fileTypes);

} // namespace zavoro::ui
