#pragma once
// The editor's timeline panel: the toolbar, the ruler row (a blank corner as wide as the
// headers, a divider, the ruler), and below them one vertical scroll area holding the track
// headers beside the sideways-scrolling rows. It fills the height the editor window gives it.

#include <QWidget>

class QScrollArea;

namespace zavoro {
class AppSettingsStore;
class ThemeManager;
namespace editor {
class EditorViewModel;
}
namespace editing {
class FileChooser;
}
namespace core {
class Scheduler;
}
namespace kit {
class FixedTooltipHost;
}
} // namespace zavoro

namespace zavoro::ui {

class TimeRulerView;
class TimelineToolbar;
class TimelineTracksArea;
class TrackHeadersView;

// What the timeline uses besides the editor state; everything may be left out (no tooltips,
// thumbnails shown, no subtitle file dialogs).
struct TimelineServices {
    AppSettingsStore* settings = nullptr;
    kit::FixedTooltipHost* tooltips = nullptr;
    core::Scheduler* tooltipScheduler = nullptr;
    editing::FileChooser* fileChooser = nullptr;
};

class EditorTimelineView : public QWidget {
    Q_OBJECT

public:
    EditorTimelineView(editor::EditorViewModel& viewModel, ThemeManager& theme,
                       TimelineServices services = {}, QWidget* parent = nullptr);

    TimelineToolbar* toolbar() const { return toolbar_; }
    TimeRulerView* ruler() const { return ruler_; }
    TrackHeadersView* headers() const { return headers_; }
    TimelineTracksArea* tracks() const { return tracks_; }
    QScrollArea* verticalScroll() const { return scroll_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void refreshTracks();

    editor::EditorViewModel& vm_;
    ThemeManager& theme_;
    TimelineToolbar* toolbar_ = nullptr;
    TimeRulerView* ruler_ = nullptr;
    TrackHeadersView* headers_ = nullptr;
    TimelineTracksArea* tracks_ = nullptr;
    QScrollArea* scroll_ = nullptr;
};

} // namespace zavoro::ui
