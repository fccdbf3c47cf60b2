#pragma once
// The strip above the timeline's ruler: skip back, play or pause, skip forward, undo, redo, the
// playhead's time against the edit's length, the select and razor tools, snapping, and the
// zoom with its two steps around a slider. Every control reads and writes the editor state;
// the buttons carry the kit's delayed tooltips when a tooltip host is given. A strip too
// narrow for all of them folds the zoom, then snapping, then the tools, then undo and redo
// into the menu of a trailing "More timeline controls" button, so nothing overlaps and the
// read-out is never cut.

#include <QWidget>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QMenu;
class QSlider;

namespace zavoro::ui::kit {
class ThemeManager;
class AppButton;
class FixedTooltipHost;
class FixedTooltipTarget;
} // namespace zavoro::ui::kit
namespace zavoro::editor {
class EditorViewModel;
} // namespace zavoro::editor
namespace zavoro::core {
class Scheduler;
} // namespace zavoro::core

namespace zavoro::ui::timeline {

class TimelineToolbar : public QWidget {
    Q_OBJECT

public:
    // Without a host (or a scheduler) the buttons show no tooltips.
    TimelineToolbar(zavoro::editor::EditorViewModel& viewModel, kit::ThemeManager& theme,
                    ui::kit::FixedTooltipHost* tooltips, core::Scheduler* scheduler,
                    QWidget* parent = nullptr);
    ~TimelineToolbar() override;

    // The controls by their tooltip id ("playback-toggle", "undo", "tool-razor", "zoom-in", ...).
    ui::kit::AppButton* button(const QString& id) const;
    QSlider* zoomSlider() const { return slider_; }
    // The time read-out as shown: "00:01+15f / 00:02+00f" (minutes, seconds, frame).
    QString timeText() const;
    QWidget* readout() const { return readout_; }
    // How many groups are folded into the menu now (0 … 4), and that menu filled for them.
    int foldedGroupCount() const { return folded_; }
    QMenu* moreMenu();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Control;
    ui::kit::AppButton* addButton(const QString& id, const QString& text, QSize size,
                                  std::function<void(QPainter&, const QRectF&)> paint,
                                  std::function<void()> action);
    void refresh(const char* property);
    void refold();
    void showMoreMenu();

    zavoro::editor::EditorViewModel& vm_;
    kit::ThemeManager& theme_;
    ui::kit::FixedTooltipHost* tooltips_;
    core::Scheduler* scheduler_;
    std::vector<std::unique_ptr<Control>> controls_;
    QWidget* readout_ = nullptr;
    QSlider* slider_ = nullptr;
    std::vector<std::pair<QWidget*, int>> foldable_; // in folding order, with the spacing before each
    ui::kit::AppButton* more_ = nullptr;
    QMenu* moreMenu_ = nullptr;
    int folded_ = 0;
    int readoutWidth_ = 0; // the read-out's width when the groups were last folded
};

} // namespace zavoro::ui::timeline
