#pragma once
// The editor's keyboard commands as a table: which physical key (by its US position, from
// the X11 key code, else Qt's key) with Ctrl (the command key) and Shift does what. Backspace
// and Delete both delete the selection: Delete is the key Linux keyboards use for it.

#include <QtGlobal>

#include <optional>

namespace zavoro::editor {
class EditorViewModel;
} // namespace zavoro::editor

namespace zavoro::ui::editor {

enum class EditorKey { s, d, z, c, v, space, backspace, forwardDelete, escape, left, right };

enum class EditorCommand {
    togglePlayback,
    stepBack,
    stepForward,
    deleteSelection,
    copy,
    duplicate,
    paste,
    selectTool,
    razorTool,
    clearSelection,
    undo,
    redo,
    toggleSnapping,
};

// The key at that position: the X11 key code first (`scanCode`, 0 when unknown), else the
// Qt key; none for every other key.
std::optional<EditorKey> editorKeyFor(quint32 scanCode, int qtKey);
// The first command whose key and modifiers match; Option, Alt and the rest are not looked at.
std::optional<EditorCommand> editorCommandFor(EditorKey key, bool ctrl, bool shift);
// Runs the command on the editor state.
void runEditorCommand(zavoro::editor::EditorViewModel& viewModel, EditorCommand command);

} // namespace zavoro::ui::editor
