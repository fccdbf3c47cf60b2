/*
 * Maps a key event to an editor command in two lookups and then carries the command out. The
 * event's scan code or Qt key gives a position, the position with Ctrl and Shift gives a command,
 * and the last function applies that command to the view model. The two lookups hold no state, so
 * they can be called in isolation.
 */
#include "ui/editor/EditorKeys.h"

#include "editor/EditorViewModel.h"

#include <algorithm>

namespace zavoro::ui::editor {

namespace {
// X11 key codes of the US layout's keys (evdev codes + 8).
struct KeyPosition {
    quint32 x11;
    int qt;
    EditorKey key;
};
// Each row must stay unique in both its key code and its Qt key, since the first match wins.
constexpr KeyPosition kPositions[] = {
    {39, Qt::Key_S, EditorKey::s},
    {40, Qt::Key_D, EditorKey::d},
    {52, Qt::Key_Z, EditorKey::z},
    {54, Qt::Key_C, EditorKey::c},
    {55, Qt::Key_V, EditorKey::v},
    {65, Qt::Key_Space, EditorKey::space},
    {22, Qt::Key_Backspace, EditorKey::backspace},
    {119, Qt::Key_Delete, EditorKey::forwardDelete},
    {9, Qt::Key_Escape, EditorKey::escape},
    {113, Qt::Key_Left, EditorKey::left},
    {114, Qt::Key_Right, EditorKey::right},
};
} // namespace

std::optional<EditorKey> editorKeyFor(quint32 scanCode, int qtKey) {
    // A known scan code settles the matter even when it isn't in the table: the Qt key is not
    // tried, so a letter that another layout puts elsewhere doesn't trigger a command. Code 39
    // gives s whatever character it types.
    if (scanCode != 0) {
        for (const KeyPosition& p : kPositions)
            if (p.x11 == scanCode) return p.key;
        return std::nullopt;
    }
    for (const KeyPosition& p : kPositions)
        if (p.qt == qtKey) return p.key;
    return std::nullopt;
}

std::optional<EditorCommand> editorCommandFor(EditorKey key, bool ctrl, bool shift) {
    switch (key) {
    case EditorKey::space:
        return EditorCommand::togglePlayback;
    case EditorKey::left:
        return EditorCommand::stepBack;
    case EditorKey::right:
        return EditorCommand::stepForward;
    case EditorKey::backspace:
    case EditorKey::forwardDelete:
        return EditorCommand::deleteSelection;
    case EditorKey::c:
        // Copy needs Ctrl without Shift; every other combination selects the razor.
        return ctrl && !shift ? EditorCommand::copy : EditorCommand::razorTool;
    case EditorKey::d:
        if (ctrl && !shift) return EditorCommand::duplicate;
        return std::nullopt;
    case EditorKey::v:
        return ctrl && !shift ? EditorCommand::paste : EditorCommand::selectTool;
    case EditorKey::escape:
        return EditorCommand::clearSelection;
    case EditorKey::z:
        // Z without Ctrl has no command, so its press passes on to the focused widget.
        if (!ctrl) return std::nullopt;
        return shift ? EditorCommand::redo : EditorCommand::undo;
    case EditorKey::s:
        // S acts with Shift alone; Ctrl+S and plain S are left to others.
        if (shift && !ctrl) return EditorCommand::toggleSnapping;
        return std::nullopt;
    }
    return std::nullopt;
}

void runEditorCommand(zavoro::editor::EditorViewModel& vm, EditorCommand command) {
    switch (command) {
    case EditorCommand::togglePlayback:
        if (vm.playbackState() == zavoro::timeline::PlaybackState::playing)
            vm.pause();
        else
            vm.play();
        break;
    case EditorCommand::stepBack:
        // Times are in seconds and never go below zero: from 0.4 the step lands on 0, not -0.6.
        vm.seek(std::max(vm.currentTime() - 1.0, 0.0));
        break;
    case EditorCommand::stepForward: {
        // Bounded by the edit's end as the ruler shows it; a playhead already past it stays.
        const double now = vm.currentTime();
        // With an end at 10, a playhead at 9.5 goes to 10. One at 12 stays at 12, because the
        // outer max keeps a forward step from moving back.
        vm.seek(std::max(now, std::min(now + 1.0, vm.timelineDuration())));
        break;
    }
    case EditorCommand::deleteSelection:
        vm.deleteSelectedClips();
        break;
    case EditorCommand::copy:
        vm.copySelection();
        break;
    case EditorCommand::duplicate:
        vm.duplicateSelection();
        break;
    case EditorCommand::paste:
        vm.pasteClipboard();
        break;
    case EditorCommand::selectTool:
        vm.razorModeEnabled.set(false);
        break;
    case EditorCommand::razorTool:
        vm.razorModeEnabled.set(true);
        break;
    case EditorCommand::clearSelection:
        vm.clearSelection();
        break;
    case EditorCommand::undo:
        vm.undo();
        break;
    case EditorCommand::redo:
        vm.redo();
        break;
    case EditorCommand::toggleSnapping:
        vm.autoSnapEnabled.set(!vm.autoSnapEnabled());
        break;
    }
}

} // namespace zavoro::ui::editor
