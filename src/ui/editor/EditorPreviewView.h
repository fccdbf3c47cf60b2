#pragma once
// The editor's preview: the player's picture in a frame of the output's aspect ratio, fitted
// into the space offered, with rounded corners and a thin outline.

#include <QPointer>
#include <QWidget>

namespace zavoro {
class ThemeManager;
namespace editor {
class EditorViewModel;
}
namespace preview {
class PreviewPlayer;
}
} // namespace zavoro

namespace zavoro::ui {

class PreviewView;

class EditorPreviewView : public QWidget {
    Q_OBJECT
public:
    // `player` may be none (no picture).
    EditorPreviewView(editor::EditorViewModel& viewModel, ThemeManager& theme, preview::PreviewPlayer* player,
                      QWidget* parent = nullptr);
    ~EditorPreviewView() override;

    // The preview area: the output's aspect ratio fitted into the widget, centred.
    QRect previewArea() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void relayout();

    editor::EditorViewModel& vm_;
    ThemeManager& theme_;
    QPointer<preview::PreviewPlayer> player_;
    PreviewView* picture_ = nullptr;
};

} // namespace zavoro::ui
