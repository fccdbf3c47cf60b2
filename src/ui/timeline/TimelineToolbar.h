#pragma once
// The strip above the timeline's ruler: skip back, play or pause, skip forward, undo, redo, the
// playhead's time against the edit's length, the select and razor tools, snapping, and the
// zoom with its two steps around a slider. Every control reads and writes the editor state;
// the buttons carry the kit's delayed tooltips when a tooltip host is given.

#include <QWidget>

#include <memory>
#include <vector>

class QSlider;

namespace zavoro {
class ThemeManager;
namespace editor {
class EditorViewModel;
}
namespace speech {
class Scheduler;
}
namespace kit {
class AppButton;
class FixedTooltipHost;
class FixedTooltipTarget;
} // namespace kit
} // namespace zavoro

namespace zavoro::ui {

class TimelineToolbar : public QWidget {
    Q_OBJECT

public:
    // Without a host (or a scheduler) the buttons show no tooltips.
    TimelineToolbar(editor::EditorViewModel& viewModel, ThemeManager& theme, kit::FixedTooltipHost* tooltips,
                    speech::Scheduler* scheduler, QWidget* parent = nullptr);
    ~TimelineToolbar() override;

    // The controls by their tooltip id ("playback-toggle", "undo", "tool-razor", "zoom-in", ...).
    kit::AppButton* button(const QString& id) const;
    QSlider* zoomSlider() const { return slider_; }
    // The time read-out as shown: "00:01:15 / 00:02:00".
    QString timeText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Control;
    kit::AppButton* addButton(const QString& id, const QString& text, QSize size,
                              std::function<void(QPainter&, const QRectF&)> paint,
                              std::function<void()> action);
    void refresh(const char* property);

    editor::EditorViewModel& vm_;
    ThemeManager& theme_;
    kit::FixedTooltipHost* tooltips_;
    speech::Scheduler* scheduler_;
    std::vector<std::unique_ptr<Control>> controls_;
    QWidget* readout_ = nullptr;
    QSlider* slider_ = nullptr;
};

} // namespace zavoro::ui
