#pragma once
// The editor's timeline panel: the toolbar, the ruler row (a blank corner as wide as the
// headers, a divider, the ruler), and below them one vertical scroll area holding the track
// headers beside the sideways-scrolling rows. It fills the height the editor window gives it.

#include <QWidget>

class QScrollArea;

namespace zavoro::services {
class AppSettingsStore;
} // namespace zavoro::services
namespace zavoro::ui::kit {
class ThemeManager;
class FixedTooltipHost;
} // namespace zavoro::ui::kit
namespace zavoro::editor {
class EditorViewModel;
} // namespace zavoro::editor
namespace zavoro::editing {
class FileChooser;
} // namespace zavoro::editing
namespace zavoro::core {
class Scheduler;
} // namespace zavoro::core

namespace zavoro::ui::timeline {

class TimeRulerView;
class TimelineToolbar;
class TimelineTracksArea;
class TrackHeadersView;

// What the timeline uses besides the editor state; everything may be left out (no tooltips,
// thumbnails shown, no subtitle file dialogs).
struct TimelineServices {
    services::AppSettingsStore* settings = nullptr;
    ui::kit::FixedTooltipHost* tooltips = nullptr;
    core::Scheduler* tooltipScheduler = nullptr;
    editing::FileChooser* fileChooser = nullptr;
};

class EditorTimelineView : public QWidget {
    Q_OBJECT

public:
    EditorTimelineView(zavoro::editor::EditorViewModel& viewModel, kit::ThemeManager& theme,
                       TimelineServices services = {}, QWidget* parent = nullptr);

    TimelineToolbar* toolbar() const { return toolbar_; }
    TimeRulerView* ruler() const { return ruler_; }
    TrackHeadersView* headers() const { return headers_; }
    TimelineTracksArea* tracks() const { return tracks_; }
    QScrollArea* verticalScroll() const { return scroll_; }
    // The height that shows the toolbar, the ruler and every row, with half a row to spare
    // below the last.
    double heightForRows() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void refreshTracks();

    zavoro::editor::EditorViewModel& vm_;
    kit::ThemeManager& theme_;
    TimelineToolbar* toolbar_ = nullptr;
    TimeRulerView* ruler_ = nullptr;
    TrackHeadersView* headers_ = nullptr;
    TimelineTracksArea* tracks_ = nullptr;
    QScrollArea* scroll_ = nullptr;
};

} // namespace zavoro::ui::timeline
