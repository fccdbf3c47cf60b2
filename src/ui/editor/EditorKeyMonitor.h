#pragma once
// The editor's keyboard commands while its view shows: an event filter on the application
// that sees every key press (and the shortcut check before it) ahead of the windows and the
// command menu. A key of the table consumes its press and runs its command; every other key,
// an auto-repeated press, any key while a text input has the focus, and any key while a pop-up
// (a menu) is open pass on unchanged.

#include <QObject>

#include <optional>

class QKeyEvent;

namespace zavoro::editor {
class EditorViewModel;
} // namespace zavoro::editor

namespace zavoro::ui::editor {

class EditorKeyMonitor : public QObject {
    Q_OBJECT
public:
    explicit EditorKeyMonitor(zavoro::editor::EditorViewModel& viewModel, QObject* parent = nullptr);
    ~EditorKeyMonitor() override;

    void setInstalled(bool installed);
    bool isInstalled() const { return installed_; }

    // Whether the focused widget takes typed text: a line or text edit, a spin box that is
    // not read-only, an editable combo box (or a widget inside one).
    static bool isTextInputFocused();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The X server repeats a held key as a release and a press at the same time. Qt marks the
    // pair as a repeat only when the press is already queued as it handles the release, which
    // a busy machine misses; a press at the very time of its key's last release is a repeat too.
    struct Release {
        quint32 scanCode = 0;
        int key = 0;
        quint64 time = 0;
    };
    bool isRepeat(const QKeyEvent& press) const;

    zavoro::editor::EditorViewModel& vm_;
    bool installed_ = false;
    std::optional<Release> lastRelease_;
};

} // namespace zavoro::ui::editor
