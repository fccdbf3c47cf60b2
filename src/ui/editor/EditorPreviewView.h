#pragma once
// The editor's preview: the player's picture in a frame of the output's aspect ratio, fitted
// into the space offered, on black with rounded corners and a thin outline. Over the picture
// lie the on-canvas boxes and three passing looks: while the preview is rebuilt the picture
// freezes on a still of the frame shown when the rebuild began, under a shimmering veil;
// "Analyzing..." while an analysis runs; "Loading video..." until the video's size is known,
// or why it cannot load. That text is also the preview's accessible description.
// A right click opens "Preview Quality", the resolution the preview is rendered at.
//
// The still is the player's own current frame (shared, nothing decoded). The preview shows
// what the compositor renders, which is always standard range: a recording made in HDR is
// told (`isHDR`) but shown as rendered.

#include "ui/editor/PreviewFades.h"

#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

class QMenu;

namespace zavoro::ui::kit {
class ThemeManager;
} // namespace zavoro::ui::kit
namespace zavoro::editor {
class EditorViewModel;
} // namespace zavoro::editor
namespace zavoro::preview {
class PreviewPlayer;
} // namespace zavoro::preview
namespace zavoro::core {
class Scheduler;
} // namespace zavoro::core

namespace zavoro::ui::preview {
class PreviewView;
} // namespace zavoro::ui::preview

namespace zavoro::ui::editor {

class OverlayControlsLayer;

class EditorPreviewView : public QWidget {
    Q_OBJECT
public:
    // `player` may be none (no picture); `clock` gives seconds for the fades (none: a
    // monotonic clock).
    EditorPreviewView(zavoro::editor::EditorViewModel& viewModel, kit::ThemeManager& theme,
                      zavoro::preview::PreviewPlayer* player, core::Scheduler& scheduler,
                      std::function<double()> clock = {}, QWidget* parent = nullptr);
    ~EditorPreviewView() override;

    // The preview area: the output's aspect ratio fitted into the widget, centred.
    QRect previewArea() const;
    bool isHDR() const;
    const PreviewFades& fades() const { return fades_; }
    // The still shown while a rebuild runs (null before the first rebuild with a frame).
    const QImage& still() const { return still_; }
    OverlayControlsLayer* controls() const { return controls_; }
    preview::PreviewView* picture() const { return picture_; }
    // The "Preview Quality" menu as it opens now (the caller owns it).
    QMenu* makeQualityMenu(QWidget* parent);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    class Veils;
    void relayout();
    void rebuildingChanged();
    void describeLoading();
    void animate();

    zavoro::editor::EditorViewModel& vm_;
    kit::ThemeManager& theme_;
    QPointer<zavoro::preview::PreviewPlayer> player_;
    std::function<double()> clock_;
    PreviewFades fades_;
    QImage still_;
    bool rebuilding_ = false;
    preview::PreviewView* picture_ = nullptr;
    OverlayControlsLayer* controls_ = nullptr;
    Veils* veils_ = nullptr;
    QTimer frameTimer_;
};

} // namespace zavoro::ui::editor
