#pragma once
// The editor's undo and redo requests ("undoEditor", "redoEditor"), posted by the keyboard
// commands with nothing attached. Every open editor listens on the GUI thread and runs its own
// undo or redo; with no editor open, nothing happens.

#include <QObject>
#include <QString>

namespace zavoro::services {

class EditorCommands : public QObject {
    Q_OBJECT
public:
    static constexpr const char* undoName = "undoEditor";
    static constexpr const char* redoName = "redoEditor";

    using QObject::QObject;

    // Posts the request of that name; other names are ignored.
    void post(const QString& name);

signals:
    void undoEditor();
    void redoEditor();
};

} // namespace zavoro::services
