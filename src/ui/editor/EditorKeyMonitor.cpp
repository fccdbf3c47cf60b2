/*
 * Catches key events on their way into the application and turns the editor's keys into commands.
 * A press goes through the repeat check, the lookup of its key and command, and the text-input
 * check before it runs on the view model. Releases are noted on the way, because the repeat check
 * compares a new press with the last one.
 */
#include "ui/editor/EditorKeyMonitor.h"

#include "ui/editor/EditorKeys.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace zavoro::ui::editor {

EditorKeyMonitor::EditorKeyMonitor(zavoro::editor::EditorViewModel& viewModel, QObject* parent)
    : QObject(parent), vm_(viewModel) {}

EditorKeyMonitor::~EditorKeyMonitor() {
    setInstalled(false);
}

void EditorKeyMonitor::setInstalled(bool installed) {
    // Asking for the current state again changes nothing, so the filter is never added twice.
    // Without an application object the call leaves installed_ as it was.
    if (installed == installed_ || !qApp) return;
    installed_ = installed;
    if (installed)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

bool EditorKeyMonitor::isTextInputFocused() {
    // Climbs from the focus widget to its window, so a plain child inside an input counts too. The
    // first input type met decides.
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget()) {
        if (auto* line = qobject_cast<QLineEdit*>(w)) return !line->isReadOnly();
        if (auto* text = qobject_cast<QTextEdit*>(w)) return !text->isReadOnly();
        if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) return !plain->isReadOnly();
        if (auto* spin = qobject_cast<QAbstractSpinBox*>(w)) return !spin->isReadOnly();
        if (auto* combo = qobject_cast<QComboBox*>(w)) return combo->isEditable();
        if (w->isWindow()) break;
    }
    return false;
}

bool EditorKeyMonitor::isRepeat(const QKeyEvent& press) const {
    if (press.isAutoRepeat()) return true;
    if (!lastRelease_ || lastRelease_->time != press.timestamp()) return false;
    // Scan code 0 means the platform gave none; the Qt keys are compared then.
    return press.nativeScanCode() != 0 ? lastRelease_->scanCode == press.nativeScanCode()
                                       : lastRelease_->key == press.key();
}

bool EditorKeyMonitor::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyRelease && watched->isWidgetType()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Auto-repeat releases are not stored, and no release is consumed, so widgets still get
        // theirs.
        if (!key->isAutoRepeat()) lastRelease_ = Release{key->nativeScanCode(), key->key(), key->timestamp()};
        return false;
    }
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride)
        return QObject::eventFilter(watched, event);
    // The window hands each press on to its focus widget: only presses to widgets count, so
    // a command runs once.
    if (!watched->isWidgetType()) return false;
    // An open pop-up menu takes every key first, Escape to close it among them.
    if (QApplication::activePopupWidget()) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (isRepeat(*key)) return false;
    const auto position = editorKeyFor(key->nativeScanCode(), key->key());
    if (!position) return false;
    const Qt::KeyboardModifiers mods = key->modifiers();
    const auto command =
        editorCommandFor(*position, mods.testFlag(Qt::ControlModifier), mods.testFlag(Qt::ShiftModifier));
    // Checked before either event type is handled, so Ctrl+C in an editable field stays with the
    // field.
    if (!command || isTextInputFocused()) return false;
    if (type == QEvent::ShortcutOverride) {
        // Keep the key from the menus' shortcuts: the press that follows runs the command.
        key->accept();
        return true;
    }
    // Reached by KeyPress only; running it for ShortcutOverride as well would run it twice per
    // stroke.
    runEditorCommand(vm_, *command);
    return true;
}

} // namespace zavoro::ui::editor
